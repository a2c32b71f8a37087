/*
 * Moves values between JSON and the records' fields, judging each value strictly on the way in. A
 * reader points at one JSON object, and its typed reads share a single flag: the first bad member
 * clears it and no later read sets it again, so a returned placeholder means nothing until ok()
 * has been asked. Integers pass through one range check whichever way the parser stored them. On
 * the way out, text is either dumped from an ordered document or written by a JsonTextWriter and,
 * where a document is wanted, parsed back.
 */
#include "core/model/JsonCoding.h"

#include <cmath>
#include <limits>

namespace JsonCoding {

// The reader keeps only a pointer, so the value must outlive it.
ObjectReader::ObjectReader(const Json& value)
{
    if (value.is_object()) {
        m_object = &value;
    } else {
        m_ok = false;
    }
}

// Leaves the flag alone, so a caller can probe for a member without failing the object. With no
// object behind the reader, each lookup finds nothing.
const Json* ObjectReader::member(const char* key) const
{
    if (!m_object) {
        return nullptr;
    }
    const auto found = m_object->find(key);
    if (found == m_object->end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

// Null counts as absent here, because member() already treats the two alike.
const Json* ObjectReader::required(const char* key)
{
    const Json* value = member(key);
    if (!value) {
        m_ok = false;
    }
    return value;
}

namespace {

QString stringOf(const Json& value)
{
    const auto& text = value.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A JSON number that is a whole number within the range; 5 and 5.0 are, 5.5 is not.
std::optional<qint64> wholeNumber(const Json& value, qint64 minimum, qint64 maximum)
{
    // The library reports unsigned numbers as integers too, so both tests are needed to pick out
    // the signed ones.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto number = value.get<std::int64_t>();
        if (number < minimum || number > maximum) {
            return std::nullopt;
        }
        return number;
    }
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Compared as unsigned, since a number above the signed range would turn negative if cast
        // first: 18446744073709551615 would become -1. This needs a maximum that is not negative.
        if (number > static_cast<std::uint64_t>(maximum)) {
            return std::nullopt;
        }
        const auto signedNumber = static_cast<qint64>(number);
        return signedNumber < minimum ? std::nullopt : std::optional<qint64>(signedNumber);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 is the first double beyond the signed 64-bit range. -2^63 is excluded as well: the
        // parser keeps an integer text below the range, such as -9223372036854775809, as a double
        // that rounds to exactly -2^63, while -2^63 written as an integer never arrives here.
        constexpr double limit = 9223372036854775808.0;
        if (!std::isfinite(number) || std::trunc(number) != number || number <= -limit || number >= limit) {
            return std::nullopt;
        }
        // The cast is defined only because the test above has kept the number strictly between
        // -2^63 and 2^63.
        const auto whole = static_cast<qint64>(number);
        if (whole < minimum || whole > maximum) {
            return std::nullopt;
        }
        return whole;
    }
    return std::nullopt;
}

} // namespace

QString ObjectReader::requiredString(const char* key)
{
    const Json* value = required(key);
    if (!value) {
        return {};
    }
    if (!value->is_string()) {
        m_ok = false;
        return {};
    }
    return stringOf(*value);
}

// Nothing comes back both for an absent member and for one of the wrong kind; only the second
// clears the flag.
std::optional<QString> ObjectReader::optionalStringValue(const char* key)
{
    const Json* value = member(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        m_ok = false;
        return std::nullopt;
    }
    return stringOf(*value);
}

QString ObjectReader::optionalString(const char* key, const QString& fallback)
{
    return optionalStringValue(key).value_or(fallback);
}

std::optional<qint64> ObjectReader::requiredInteger(const char* key, qint64 minimum, qint64 maximum)
{
    const Json* value = required(key);
    if (!value) {
        return std::nullopt;
    }
    std::optional<qint64> number = wholeNumber(*value, minimum, maximum);
    if (!number) {
        m_ok = false;
    }
    return number;
}

// A failed read gives 0, which a stored 0 also gives; ok() tells them apart.
qint64 ObjectReader::requiredInt64(const char* key)
{
    return requiredInteger(key, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()).value_or(0);
}

bool ObjectReader::requiredBool(const char* key)
{
    const Json* value = required(key);
    if (!value) {
        return false;
    }
    if (!value->is_boolean()) {
        m_ok = false;
        return false;
    }
    return value->get<bool>();
}

// The fallback stands in for an absent or null member without failing the object. A member of
// another kind, such as the text "true", also yields the fallback but fails it.
bool ObjectReader::optionalBool(const char* key, bool fallback)
{
    const Json* value = member(key);
    if (!value) {
        return fallback;
    }
    if (!value->is_boolean()) {
        m_ok = false;
        return fallback;
    }
    return value->get<bool>();
}

double ObjectReader::optionalDouble(const char* key, double fallback)
{
    const Json* value = member(key);
    if (!value) {
        return fallback;
    }
    // JSON holds no infinity or not-a-number; a value that is one did not come from a rule file.
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
        m_ok = false;
        return fallback;
    }
    return value->get<double>();
}

QStringList ObjectReader::requiredStringList(const char* key)
{
    const Json* value = required(key);
    if (!value) {
        return {};
    }
    if (!value->is_array()) {
        m_ok = false;
        return {};
    }
    QStringList list;
    list.reserve(static_cast<qsizetype>(value->size()));
    for (const Json& element : *value) {
        if (!element.is_string()) {
            // One element that is not a string discards the whole list, so a caller never gets a
            // shortened one.
            m_ok = false;
            return {};
        }
        list.append(stringOf(element));
    }
    return list;
}

QUuid ObjectReader::requiredUuid(const char* key)
{
    const QString text = requiredString(key);
    // The flag is shared, so a failure in an earlier read also ends here with a null id, even if
    // this member is good.
    if (!m_ok) {
        return {};
    }
    std::optional<QUuid> uuid = uuidFromCanonicalText(text);
    if (!uuid) {
        m_ok = false;
        return {};
    }
    return *uuid;
}

std::optional<QUuid> uuidFromCanonicalText(const QString& text)
{
    // Length and shape are checked first because QUuid::fromString accepts other spellings too,
    // such as one in braces.
    if (text.size() != 36) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        // Places 8, 13, 18 and 23 must hold a hyphen and the other places a hexadecimal digit.
        if (hyphenPlace ? c != u'-' : !hexDigit) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

std::string toStdString(const QString& text)
{
    return text.toStdString();
}

OrderedJson stringList(const QStringList& list)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    OrderedJson array = OrderedJson::array();
    for (const QString& element : list) {
        array.push_back(toStdString(element));
    }
    return array;
}

std::optional<Json> parse(const QByteArray& bytes)
{
    // No exceptions: text that is not JSON, or holds invalid UTF-8, gives a discarded value.
    Json document = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (document.is_discarded()) {
        return std::nullopt;
    }
    return document;
}

// Gives a document the same content and member order as the direct writer, by running the writer
// and parsing its text.
OrderedJson documentOf(const std::function<void(JsonTextWriter&)>& write)
{
    // Compact, since the text is parsed at once and its layout is lost.
    JsonTextWriter writer(false);
    write(writer);
    const QByteArray text = writer.take();
    // Text cut short by a record that could not be written gives a discarded value.
    return OrderedJson::parse(text.constBegin(), text.constEnd(), nullptr, false);
}

bool isWellFormed(const QByteArray& bytes)
{
    return Json::accept(bytes.constBegin(), bytes.constEnd());
}

std::optional<QByteArray> serialise(const OrderedJson& value, Layout layout, QString* error)
{
    try {
        // dump throws when a string is not valid UTF-8; the catch below turns that into an empty
        // result, with the library's message in error when the caller passed one.
        const std::string text = layout == Layout::Pretty ? value.dump(2) : value.dump();
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const nlohmann::json::exception& exception) {
        if (error) {
            *error = QString::fromUtf8(exception.what());
        }
        return std::nullopt;
    }
}

} // namespace JsonCoding
