#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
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
};
