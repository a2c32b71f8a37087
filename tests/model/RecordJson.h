#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QStringList>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cstddef>

// Helpers the record suites share for building stored JSON texts and looking at written ones.
namespace RecordJson {

// The record text with one member removed and, unless rawValue is null, put back holding
// rawValue verbatim, so numbers reach the parser exactly as written here.
inline QByteArray withMember(const QByteArray& record, const char* key, const QByteArray& rawValue)
{
    nlohmann::json object = nlohmann::json::parse(record.toStdString());
    object.erase(key);
    QByteArray text = QByteArray::fromStdString(object.dump());
    if (rawValue.isNull()) {
        return text;
    }
    text.chop(1);
    return text + ",\"" + key + "\":" + rawValue + '}';
}

inline QByteArray listOf(const QByteArrayList& records)
{
    return '[' + records.join(',') + ']';
}

inline QStringList keysOf(const nlohmann::ordered_json& object)
{
    QStringList keys;
    for (const auto& item : object.items()) {
        keys.append(QString::fromStdString(item.key()));
    }
    return keys;
}

// One row of a table of stored records that differ from a readable one in a single member.
struct MemberCase
{
    const char* name;
    const char* key;
    const char* value; // null: the member is absent
    bool readable;
};

template<std::size_t Count>
inline void addMemberCases(const MemberCase (&cases)[Count])
{
    for (const MemberCase& row : cases) {
        QTest::newRow(row.name) << QByteArray(row.key) << QByteArray(row.value) << row.readable;
    }
}

inline void addMemberColumns()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("readable");
}

} // namespace RecordJson
