/*
 * Reads an allowed value from JSON, writes it back, and compares and hashes it. Reading turns a
 * numeric id into text, so a value that came with the id 7 goes out with "7". Equality and hash
 * pass their texts through the same canonical() step and cover the same members, which keeps equal
 * values on equal hashes: a member added to one has to be added to the other.
 */
#include "AllowedValue.h"

#include "JsonWriter.h"

#include <QHashFunctions>

namespace quillmere {

namespace {

std::optional<QString> canonical(const std::optional<QString> &text)
{
    // An absent text stays absent, so it does not equal an empty one.
    if (!text)
        return std::nullopt;
    return text->normalized(QString::NormalizationForm_C);
}

QString canonical(const QString &text)
{
    // An "é" stored as U+00E9 and one stored as U+0065 U+0301 both come out as U+00E9.
    return text.normalized(QString::NormalizationForm_C);
}

// Presence marker first, so that an absent member and a present default differ.
template<typename T>
size_t hashOptional(const std::optional<T> &member, size_t seed)
{
    // For a bool member, absent mixes in just false, while a present false mixes in true and then
    // false.
    return member ? qHashMulti(seed, true, *member) : qHashMulti(seed, false);
}

} // namespace

AllowedValue AllowedValue::fromJson(const JsonReader &json)
{
    AllowedValue allowed;
    // Taken from the raw object, so that its type can be tested before anything is decoded.
    const QJsonValue id = json.object().value(QLatin1String("id"));
    if (id.isString()) {
        allowed.id = id.toString();
    } else {
        std::optional<qint64> number;
        if (id.isDouble()) {
            try {
                // A DecodingError from here is dropped: the number stays empty and the ID fails
                // below with the same reason as a boolean or null one.
                number = json.member("id").toInt64();
            } catch (const DecodingError &) {
            }
        }
        if (!number) {
            const char *reason = "ID must be string or number";
            // A missing ID is reported against the object, an unusable one against the member
            // itself. The code after this relies on fail() not returning, since there is no number
            // to dereference.
            if (id.isUndefined())
                json.fail(DecodingError::Kind::DataCorrupted, QLatin1String(reason));
            json.member("id").fail(DecodingError::Kind::DataCorrupted, QLatin1String(reason));
        }
        allowed.id = QString::number(*number);
    }
    allowed.name = json.decodeIfPresent<QString>("name");
    allowed.value = json.decodeIfPresent<QString>("value");
    allowed.description = json.decodeIfPresent<QString>("description");
    allowed.iconUrl = json.decodeIfPresent<QString>("iconUrl");
    allowed.avatarId = json.decodeIfPresent<qint64>("avatarId");
    allowed.subtask = json.decodeIfPresent<bool>("subtask");
    allowed.statusColor = json.decodeIfPresent<QString>("statusColor");
    allowed.released = json.decodeIfPresent<bool>("released");
    allowed.archived = json.decodeIfPresent<bool>("archived");
    return allowed;
}

QJsonValue AllowedValue::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .setIfPresent("name", name)
        .setIfPresent("value", value)
        .setIfPresent("description", description)
        .setIfPresent("iconUrl", iconUrl)
        .setIfPresent("avatarId", avatarId)
        .setIfPresent("subtask", subtask)
        .setIfPresent("statusColor", statusColor)
        .setIfPresent("released", released)
        .setIfPresent("archived", archived);
}

bool AllowedValue::operator==(const AllowedValue &other) const
{
    return canonical(id) == canonical(other.id) && canonical(name) == canonical(other.name)
        && canonical(value) == canonical(other.value)
        && canonical(description) == canonical(other.description)
        && canonical(iconUrl) == canonical(other.iconUrl) && avatarId == other.avatarId
        && subtask == other.subtask && canonical(statusColor) == canonical(other.statusColor)
        && released == other.released && archived == other.archived;
}

size_t qHash(const AllowedValue &value, size_t seed)
{
    // Each result seeds the next step, so the order of the members is part of the hash.
    seed = qHashMulti(seed, canonical(value.id));
    seed = hashOptional(canonical(value.name), seed);
    seed = hashOptional(canonical(value.value), seed);
    seed = hashOptional(canonical(value.description), seed);
    seed = hashOptional(canonical(value.iconUrl), seed);
    seed = hashOptional(value.avatarId, seed);
    seed = hashOptional(value.subtask, seed);
    seed = hashOptional(canonical(value.statusColor), seed);
    seed = hashOptional(value.released, seed);
    return hashOptional(value.archived, seed);
}

} // namespace quillmere
