#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes JSON text straight from values, without building a document first: the text is the one
// the JSON library writes for the same document, pretty-printed with two spaces or compact.
class JsonTextWriter
{
public:
    explicit JsonTextWriter(bool pretty);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the object being written.
    void key(const char* name);

    void value(const QString& text);
    void value(qint64 number);
    void value(bool flag);
    // A finite number.
    void value(double number);
    // The id as the rule files write it: upper-case, without braces.
    void value(const QUuid& id);
    void value(const QStringList& texts);

    QByteArray take();

private:
    void beginValue();
    void open(char bracket);
    void close(char bracket);
    void newLine(std::size_t depth);
    void appendString(const QString& text);

    bool m_pretty;
    std::string m_text;
    // For each open object or array, whether it has no element yet.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
    // Stateless: a lone surrogate at the end of one string is not carried into the next.
    // The text of the last few numbers written: rules mostly share a handful of timeouts, and
    // the library's shortest form takes a document of its own to write.
    std::vector<std::pair<std::uint64_t, std::string>> m_numbers;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::string m_utf8;
};
