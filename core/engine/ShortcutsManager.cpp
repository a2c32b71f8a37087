/*
 * Runs the shortcuts tool as a child process, once with "list" to discover names and once with
 * "run" for each shortcut. Discovery waits for the tool, decodes its output, splits it into names
 * and stores them before signalling. A run only starts the tool, and its callback prints the
 * outcome and calls the completion. A list of shortcuts is a chain in which runFrom starts one
 * name and the completion of that run calls runFrom for the next.
 */
#include "core/engine/ShortcutsManager.h"

#include "core/model/BlankTrimming.h"
#include "core/support/Console.h"
#include "platform/ChildProcesses.h"
#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringView>

#include <optional>
#include <utility>

using Console::printLine;

namespace {

// Nothing for bytes that are not UTF-8, a sequence cut short at the end included. A leading
// byte-order mark stays in the text, as the tool wrote it.
std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut short at the end count as an error, where the decoder would
    // otherwise keep it for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The decoding happens on the conversion to QString, so hasError tells something only after
    // this line. Holding the result in an auto variable would move the decoding past the check.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

bool isLineBreak(QChar c)
{
    const char16_t code = c.unicode();
    // Line feed, vertical tab, form feed and carriage return, then next line, line separator and
    // paragraph separator. BlankTrimming leaves all of these in place, so they have to be split
    // off here.
    return (code >= 0x000A && code <= 0x000D) || code == 0x0085 || code == 0x2028 || code == 0x2029;
}

// One name a line; a CR LF gives an empty line between its two breaks, dropped like any other.
QList<ShortcutInfo> shortcutsListed(const QString& text)
{
    QList<ShortcutInfo> found;
    qsizetype start = 0;
    // Runs one step past the last character so that a last line without a break is still taken.
    // For "a\nb" the slices are (0, 1) at i = 1 and (2, 1) at i = 3. The size test comes first, so
    // text[i] is not read at the end.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i])) {
            continue;
        }
        const QString name = BlankTrimming::trimmed(QStringView(text).sliced(start, i - start));
        if (!name.isEmpty()) {
            found.append(ShortcutInfo{name, name});
        }
        start = i + 1;
    }
    return found;
}

// The output is what executeShortcut captured, the tool's standard error. Status 1 with "no such
// name" ends in "failed with status 1: no such name". "Unknown error" stands in only for bytes
// that are not UTF-8; empty output leaves nothing after the colon.
QString outcomeLine(const QString& name, const ChildProcesses::Exit& result)
{
    if (result.status == 0) {
        return QStringLiteral("   ✅ Shortcut '") + name + QStringLiteral("' executed successfully");
    }
    // Untrimmed: a line break at its end shows as an empty line.
    const QString errorText = decodeUtf8(result.output).value_or(QStringLiteral("Unknown error"));
    return QStringLiteral("   ❌ Shortcut '") + name + QStringLiteral("' failed with status ")
        + QString::number(result.status) + QStringLiteral(": ") + errorText;
}

} // namespace

ShortcutsManager::ShortcutsManager(QString toolPath, ChildProcesses& processes, MainQueue& queue, QObject* parent)
    : QObject(parent), m_toolPath(std::move(toolPath)), m_processes(processes), m_queue(queue)
{ }

QString ShortcutsManager::shippedToolPath()
{
    // Needs the QCoreApplication to exist already, since the folder is taken from it.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dorvanquist-shortcuts");
}

QList<ShortcutInfo> ShortcutsManager::discoverShortcuts()
{
    printLine(QStringLiteral("🔍 [ShortcutsManager] Discovering shortcuts..."));
    QString error;
    const std::optional<ChildProcesses::Exit> exit =
        m_processes.run(m_toolPath, {QStringLiteral("list")}, ChildProcesses::Output::captureStandardOutput, &error);
    // This return and the one after decoding leave m_shortcuts as it was, so after a failure
    // shortcuts() still gives the earlier list although the call returns an empty one.
    if (!exit) {
        printLine(QStringLiteral("   ❌ Failed to run shortcuts command: ") + error);
        return {};
    }
    // Whatever the tool listed is used, whatever its status.
    const std::optional<QString> text = decodeUtf8(exit->output);
    if (!text) {
        printLine(QStringLiteral("   ❌ Failed to decode shortcuts output"));
        return {};
    }
    const QList<ShortcutInfo> found = shortcutsListed(*text);
    // Stored before the signal, so that a slot reading shortcuts() gets the new list.
    m_shortcuts = found;
    Q_EMIT shortcutsChanged();
    printLine(QStringLiteral("   ✅ Found ") + QString::number(found.size()) + QStringLiteral(" shortcuts"));
    for (const ShortcutInfo& shortcut : found) {
        printLine(QStringLiteral("      - ") + shortcut.name);
    }
    return found;
}

// The callback captures copies of name and finished and not this, so reporting the outcome does
// not depend on the manager still being there.
void ShortcutsManager::executeShortcut(const QString& name, std::function<void(bool succeeded)> finished)
{
    printLine(QStringLiteral("\u26A1\uFE0F [ShortcutsManager] Executing shortcut: '") + name + u'\'');
    // A shortcut may run for as long as it likes; nothing waits for it on the main thread.
    const std::optional<QString> error = m_processes.start(m_toolPath,
                                                           {QStringLiteral("run"), name},
                                                           ChildProcesses::Output::captureStandardError,
                                                           [name, finished](const ChildProcesses::Exit& exit) {
                                                               printLine(outcomeLine(name, exit));
                                                               if (finished) {
                                                                   finished(exit.status == 0);
                                                               }
                                                           });
    if (error) {
        printLine(QStringLiteral("   ❌ Failed to start shortcut process: ") + *error);
        // Queued so that finished is not called before executeShortcut returns. The callback above
        // has its own copy, so this one can be moved.
        m_queue.async([finished = std::move(finished)] {
            if (finished) {
                finished(false);
            }
        });
    }
}

void ShortcutsManager::runShortcuts(const QStringList& names, const QString& reason, std::function<void()> finished)
{
    if (names.isEmpty()) {
        // An empty list still reports its end, through the queue, so that the caller's completion
        // never runs inside the call.
        finishLater(std::move(finished));
        return;
    }
    printLine(QStringLiteral("   🎯 Running ") + QString::number(names.size()) + QStringLiteral(" shortcut(s) because ")
              + reason);
    runFrom(names, 0, std::move(finished));
}

// Handles one index and returns; the completion brings in the next. Two names print "[1/2]" at
// index 0 and "[2/2]" at index 1, and index 2 ends the list. Since runShortcuts keeps empty lists
// away, the end is reached only from a completion.
void ShortcutsManager::runFrom(const QStringList& names, qsizetype index, std::function<void()> finished)
{
    if (index == names.size()) {
        printLine(QStringLiteral("   ✅ Finished running ") + QString::number(names.size())
                  + QStringLiteral(" shortcut(s)"));
        if (finished) {
            finished();
        }
        return;
    }
    printLine(QStringLiteral("      [") + QString::number(index + 1) + u'/' + QString::number(names.size())
              + QStringLiteral("] Executing '") + names.at(index) + QStringLiteral("'..."));
    // Expires when the manager is destroyed and m_lifetime goes with it. The completion must test
    // it before using this; once it has expired, the remaining names are not started and finished
    // is not called.
    std::weak_ptr<char> alive = m_lifetime;
    // The unnamed bool is the outcome, ignored so that a failed shortcut does not stop the list.
    // Without mutable, the captured finished would be const and std::move would copy it.
    executeShortcut(names.at(index), [this, alive, names, index, finished = std::move(finished)](bool) mutable {
        if (!alive.expired()) {
            runFrom(names, index + 1, std::move(finished));
        }
    });
}

void ShortcutsManager::runRuleShortcuts(const ShortcutConfiguration& configuration,
                                        bool isConnected,
                                        const QString& ruleName,
                                        std::function<void()> finished)
{
    const QStringList& names = isConnected ? configuration.shortcutsOnConnect : configuration.shortcutsOnDisconnect;
    // A rule named "Desk" gives "Desk connected", which runShortcuts prints after "because".
    const QString reason = ruleName + (isConnected ? QStringLiteral(" connected") : QStringLiteral(" disconnected"));
    runShortcuts(names, reason, std::move(finished));
}

void ShortcutsManager::finishLater(std::function<void()> finished)
{
    // An empty function must not reach the queue, where calling it would throw.
    if (finished) {
        m_queue.async(std::move(finished));
    }
}
