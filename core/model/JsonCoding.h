#pragma once

#include "core/model/JsonTextWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

// The JSON form of the records. Writing uses ordered objects so members come out in the order
// the records list them; reading is strict about kinds and finds members by name.
namespace JsonCoding {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

enum class Layout { Pretty, Compact };

// Reads the members of one JSON object. Every read that finds a required member absent or
// null, or a member of the wrong kind, marks the whole object unreadable; callers read all
// members and then ask ok(). A value that is not an object is unreadable from the start.
class ObjectReader
{
public:
    explicit ObjectReader(const Json& value);

    bool ok() const { return m_ok; }
    // The member, or null when it is absent or JSON null.
    const Json* member(const char* key) const;

    QString requiredString(const char* key);
    QString optionalString(const char* key, const QString& fallback);
    qint64 requiredInt64(const char* key);
    std::optional<qint64> requiredInteger(const char* key, qint64 minimum, qint64 maximum);
    bool requiredBool(const char* key);
    bool optionalBool(const char* key, bool fallback);
    double optionalDouble(const char* key, double fallback);
    QStringList requiredStringList(const char* key);
    QUuid requiredUuid(const char* key);
    std::optional<QString> optionalStringValue(const char* key);

    void fail() { m_ok = false; }

private:
    const Json* required(const char* key);

    const Json* m_object = nullptr;
    bool m_ok = true;
};

// The canonical 8-4-4-4-12 text of a UUID, in either letter case; anything else gives nothing.
std::optional<QUuid> uuidFromCanonicalText(const QString& text);

std::string toStdString(const QString& text);
OrderedJson stringList(const QStringList& list);

// Parses JSON text; nothing when it is not valid JSON.
std::optional<Json> parse(const QByteArray& bytes);
// Whether the text is valid JSON, found without building its value.
bool isWellFormed(const QByteArray& bytes);
// Serialises; nothing, and the reason, when the value holds something JSON cannot carry.
std::optional<QByteArray> serialise(const OrderedJson& value, Layout layout, QString* error = nullptr);

// A list of records is a JSON array read all or nothing: one unreadable element makes the
// whole list unreadable.
template<typename Record>
std::optional<QList<Record>> decodeList(const QByteArray& bytes)
{
    const std::optional<Json> document = parse(bytes);
    if (!document || !document->is_array()) {
        return std::nullopt;
    }
    QList<Record> records;
    records.reserve(static_cast<qsizetype>(document->size()));
    for (const Json& element : *document) {
        std::optional<Record> record = Record::fromJson(element);
        if (!record) {
            return std::nullopt;
        }
        records.append(std::move(*record));
    }
    return records;
}

// Encodes records as a JSON array in list order, written as text straight from the records;
// fails when a record cannot be written.
template<typename Record>
std::optional<QByteArray> encodeList(const QList<Record>& records, Layout layout, QString* error = nullptr)
{
    JsonTextWriter writer(layout == Layout::Pretty);
    writer.beginArray();
    for (const Record& record : records) {
        if (!record.write(writer, error)) {
            return std::nullopt;
        }
    }
    writer.endArray();
    return writer.take();
}

// The document of what a writer wrote.
OrderedJson documentOf(const std::function<void(JsonTextWriter&)>& write);

} // namespace JsonCoding
