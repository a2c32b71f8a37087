// Load and save of a USB rule file of 10,000 rules, each with three shortcuts in each list: the
// load against the floor of reading the same file's bytes and parsing them into a JSON value, the
// save against the floor of writing the same bytes to a new file, flushing it to the disk and
// renaming it over the old one.

#include "core/model/JsonCoding.h"

#include "bench/BenchReporter.h"
#include "tests/support/TemporaryStorage.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace {

// Four benchmarks share one fixture, built on first use, whose constructor saves the generated
// rules so that the file exists before it is read. The write floor puts back the very bytes it
// read, so the file keeps its content whichever benchmarks run and in whatever order. The main
// function then divides the load and save times by those of their floors.
constexpr int ruleCount = 10000;

QList<DeviceAppBinding> makeRules()
{
    QList<DeviceAppBinding> rules;
    rules.reserve(ruleCount);
    for (int i = 0; i < ruleCount; ++i) {
        DeviceAppBinding rule;
        rule.id = QUuid::createUuid();
        rule.deviceVendorID = 0x0FD9;
        rule.deviceProductID = i;
        rule.deviceName = QStringLiteral("Stream Deck %1").arg(i);
        rule.appBundleIdentifier = QStringLiteral("org.example.App%1").arg(i);
        rule.appName = QStringLiteral("Example App %1").arg(i);
        rule.appPath = QStringLiteral("/usr/share/applications/org.example.App%1.desktop").arg(i);
        // The two remainders mix the flags in a pattern that repeats every six rules: rule 3 is
        // disabled with force quit allowed, rule 4 enabled without it.
        rule.isEnabled = i % 2 == 0;
        rule.killOnDisconnect = true;
        rule.launchOnConnect = true;
        rule.forceQuitAllowed = i % 3 == 0;
        rule.forceQuitTimeout = 2.5;
        for (int s = 0; s < 3; ++s) {
            rule.shortcuts.shortcutsOnConnect.append(QStringLiteral("Connect shortcut %1-%2").arg(i).arg(s));
            rule.shortcuts.shortcutsOnDisconnect.append(QStringLiteral("Disconnect shortcut %1-%2").arg(i).arg(s));
        }
        rules.append(rule);
    }
    return rules;
}

struct Fixture : TemporaryStorage
{
    // Built after the base class, so persistence is ready and the rules are filled in by the time
    // the constructor's body saves them.
    QList<DeviceAppBinding> rules = makeRules();

    Fixture() { persistence.saveBindings(rules); }
    QString filePath() const { return persistence.storageDirectory() + QStringLiteral("/bindings.json"); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_LoadRuleFile(benchmark::State& state)
{
    // Fetched ahead of the loop, so that building and saving the rules on first use stays out of
    // the measured time.
    Fixture& f = fixture();
    for (auto _ : state) {
        QList<DeviceAppBinding> loaded = f.persistence.loadBindings();
        // A load that came back short would pass for a fast one. The error also keeps the run out
        // of the reporter's map, and the loop must be left by hand after it.
        if (loaded.size() != ruleCount) {
            state.SkipWithError("the load did not give every rule");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}

void BM_SaveRuleFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        f.persistence.saveBindings(f.rules);
    }
}

void BM_ReadAndParseFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString path = f.filePath();
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the rule file");
            break;
        }
        std::optional<JsonCoding::Json> document = JsonCoding::parse(file.readAll());
        benchmark::DoNotOptimize(document);
    }
}

void BM_WriteFsyncRenameFloor(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray path = QFile::encodeName(f.filePath());
    // A sibling of the rule file, since a rename cannot cross file systems.
    const QByteArray temporary = path + ".floor";
    QFile file(f.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the rule file");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        // The steps stop at the first failure, and the flush precedes the rename so that the final
        // name never points to bytes not yet flushed.
        const bool done = descriptor >= 0 && ::write(descriptor, bytes.constData(), bytes.size()) == bytes.size()
            && ::fsync(descriptor) == 0 && ::close(descriptor) == 0
            && ::rename(temporary.constData(), path.constData()) == 0;
        if (!done) {
            state.SkipWithError("cannot write the rule file");
            break;
        }
    }
}

// The reporter stores times in the benchmark's own unit, nanoseconds by default; without this a 40
// ms load would be printed as 40000000.
BENCHMARK(BM_LoadRuleFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveRuleFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndParseFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFsyncRenameFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::map<std::string, double> milliseconds = runBenchmarks(argc, argv);
    // A benchmark that was filtered out or failed has no entry, so the lookup gives 0; the checks
    // below then leave out the ratio instead of dividing by zero.
    const double load = milliseconds["BM_LoadRuleFile"];
    const double save = milliseconds["BM_SaveRuleFile"];
    const double floor = milliseconds["BM_ReadAndParseFloor"];
    const double writeFloor = milliseconds["BM_WriteFsyncRenameFloor"];
    // When the command line selects no benchmark, this call is what creates the file, so its size
    // can still be printed.
    const qint64 bytes = QFileInfo(fixture().filePath()).size();
    std::printf("rule file: %d rules, %lld bytes\n", ruleCount, static_cast<long long>(bytes));
    std::printf("load: %.2f ms, read and parse floor: %.2f ms\n", load, floor);
    if (floor > 0) {
        std::printf("load / floor: %.2f\n", load / floor);
    }
    std::printf("save: %.2f ms, write+fsync+rename floor: %.2f ms\n", save, writeFloor);
    if (writeFloor > 0) {
        std::printf("save / floor: %.2f\n", save / writeFloor);
    }
    benchmark::Shutdown();
    return 0;
}
