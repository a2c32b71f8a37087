/*
 * Builds JSON text by appending to one string, with a stack holding one flag per open bracket.
 * Keys, values and opening brackets first go through beginValue, which decides on the comma and
 * the line break from that stack and from whether a key was just written. Calls must therefore
 * nest properly: each key is followed by one value, each opening by its closing, and take() comes
 * after the last closing.
 */
#include "core/model/JsonTextWriter.h"

#include "core/model/JsonCoding.h"

#include <bit>
#include <charconv>

JsonTextWriter::JsonTextWriter(bool pretty) : m_pretty(pretty) { }

void JsonTextWriter::newLine(std::size_t depth)
{
    m_text += '\n';
    m_text.append(depth * 2, ' ');
}

// A value right after its key, or at the top level, needs no separator. Otherwise the first
// element clears the flag and later ones get a comma: 1 and 2 in a compact array give [1,2].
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

// The name is copied without escaping, so it must hold no quote, backslash or control character.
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

// Needs an open bracket. The stack is popped before the line break so that the bracket lines up
// with the line that opened it; an empty array or object stays on one line as [] or {}.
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
    // The longest number, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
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
    constexpr std::size_t keptNumbers = 8;
    // By its bits: 0.0 and -0.0 are written apart.
    const auto bits = std::bit_cast<std::uint64_t>(number);
    for (const auto& [keptBits, text] : m_numbers) {
        if (keptBits == bits) {
            m_text += text;
            return;
        }
    }
    // The library's own shortest form, "1.0" for one.
    std::string text = JsonCoding::OrderedJson(number).dump();
    m_text += text;
    // Only the first eight distinct numbers are kept, which bounds the search above; later ones
    // are formatted each time.
    if (m_numbers.size() < keptNumbers) {
        m_numbers.emplace_back(bits, std::move(text));
    }
}

void JsonTextWriter::value(const QUuid& id)
{
    beginValue();
    // Hexadecimal digits and dashes: nothing to escape.
    QByteArray text = id.toByteArray(QUuid::WithoutBraces).toUpper();
    m_text += '"';
    m_text.append(text.constData(), static_cast<std::size_t>(text.size()));
    m_text += '"';
}

void JsonTextWriter::value(const QStringList& texts)
{
    beginArray();
    for (const QString& text : texts) {
        value(text);
    }
    endArray();
}

// Escapes as the library does: quote, backslash and the control characters, nothing else. The
// text is encoded into a buffer kept for the next string, and copied in runs between escapes.
void JsonTextWriter::appendString(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    m_utf8.resize(static_cast<std::size_t>(m_encoder.requiredSpace(text.size())));
    // The buffer is sized for the worst case, so the text ends at the returned pointer and not at
    // the buffer's size.
    const char* const end = m_encoder.appendToBuffer(m_utf8.data(), text);
    m_text += '"';
    const char* run = m_utf8.data();
    for (const char* at = run; at != end; ++at) {
        // Unsigned, so that the bytes of multi-byte characters, 0x80 and up, are not taken for
        // control characters.
        const auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        m_text.append(run, at);
        run = at + 1;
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
            m_text += "\\u00";
            m_text += hex[byte >> 4];
            m_text += hex[byte & 0xF];
        }
    }
    m_text.append(run, end);
    m_text += '"';
}

// Clears only the text; open brackets and kept numbers stay as they are.
QByteArray JsonTextWriter::take()
{
    QByteArray bytes(m_text.data(), static_cast<qsizetype>(m_text.size()));
    m_text.clear();
    return bytes;
}
