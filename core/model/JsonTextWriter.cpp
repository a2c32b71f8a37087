#include "core/model/JsonTextWriter.h"

#include "core/model/JsonCoding.h"

#include <charconv>

JsonTextWriter::JsonTextWriter(bool pretty) : m_pretty(pretty) { }

void JsonTextWriter::newLine(std::size_t depth)
{
    m_text += '\n';
    m_text.append(depth * 2, ' ');
}

void JsonTextWriter::beginValue()
{
    if (m_afterKey || m_empty.empty()) {
        m_afterKey = false;
        return;
    }
    if (!m_empty.back()) {
        m_text += ',';
    }
    m_empty.back() = false;
    if (m_pretty) {
        newLine(m_empty.size());
    }
}

void JsonTextWriter::key(const char* name)
{
    beginValue();
    m_text += '"';
    m_text += name;
    m_text += m_pretty ? "\": " : "\":";
    m_afterKey = true;
}

void JsonTextWriter::open(char bracket)
{
    beginValue();
    m_text += bracket;
    m_empty.push_back(true);
}

void JsonTextWriter::close(char bracket)
{
    const bool empty = m_empty.back();
    m_empty.pop_back();
    if (m_pretty && !empty) {
        newLine(m_empty.size());
    }
    m_text += bracket;
}

void JsonTextWriter::beginObject()
{
    open('{');
}

void JsonTextWriter::endObject()
{
    close('}');
}

void JsonTextWriter::beginArray()
{
    open('[');
}

void JsonTextWriter::endArray()
{
    close(']');
}

void JsonTextWriter::value(const QString& text)
{
    beginValue();
    appendString(text);
}

void JsonTextWriter::value(qint64 number)
{
    beginValue();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    m_text.append(digits, end);
}

void JsonTextWriter::value(bool flag)
{
    beginValue();
    m_text += flag ? "true" : "false";
}

void JsonTextWriter::value(double number)
{
    beginValue();
    // The library's own shortest form, "1.0" for one.
    m_text += JsonCoding::OrderedJson(number).dump();
}

void JsonTextWriter::value(const QStringList& texts)
{
    beginArray();
    for (const QString& text : texts) {
        value(text);
    }
    endArray();
}

// Escapes as the library does: quote, backslash and the control characters, nothing else.
void JsonTextWriter::appendString(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    m_text += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            m_text += "\\\"";
            break;
        case '\\':
            m_text += "\\\\";
            break;
        case '\b':
            m_text += "\\b";
            break;
        case '\f':
            m_text += "\\f";
            break;
        case '\n':
            m_text += "\\n";
            break;
        case '\r':
            m_text += "\\r";
            break;
        case '\t':
            m_text += "\\t";
            break;
        default:
            if (byte < 0x20) {
                m_text += "\\u00";
                m_text += hex[byte >> 4];
                m_text += hex[byte & 0xF];
            } else {
                m_text += c;
            }
        }
    }
    m_text += '"';
}

QByteArray JsonTextWriter::take()
{
    QByteArray bytes(m_text.data(), static_cast<qsizetype>(m_text.size()));
    m_text.clear();
    return bytes;
}
