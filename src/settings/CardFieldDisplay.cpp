/*
 * Turns the JSON values of an issue's additional fields into what a card draws.
 * additionalFieldEntries pairs each chosen id's value with the field's definition;
 * cardFieldDisplay then switches on the JSON type and hands arrays and objects to their own
 * overloads. A nullopt travels back up to mean that nothing is shown, and the entry is dropped.
 * The field's id decides whether a number is a duration, its schema type whether a string is a
 * date.
 */
#include "CardFieldDisplay.h"

#include "JiraDateTime.h"
#include "ShownName.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace quillmere {

using namespace Qt::StringLiterals;

namespace {

// A calendar date as the service writes it: exactly four, two and two digits.
QDate parseDate(const QString &text)
{
    // Built on the first call and kept for later ones. It checks the shape only: "2024-02-30"
    // passes, and fromString then returns an invalid date.
    static const QRegularExpression shape(u"^\\d{4}-\\d{2}-\\d{2}$"_s);
    if (!shape.match(text).hasMatch())
        return {};
    return QDate::fromString(text, u"yyyy-MM-dd"_s);
}

std::optional<QString> stringMember(const AnyCodableValue::Object &object, const QString &key)
{
    const auto found = object.constFind(key);
    // A missing key and a member that is not a string both give nullopt, so callers cannot tell
    // them apart.
    return found == object.cend() ? std::nullopt : found->stringValue();
}

// The first of `keys` whose member is a string, an empty one included.
std::optional<QString> firstStringMember(const AnyCodableValue::Object &object,
                                         std::initializer_list<QString> keys)
{
    for (const QString &key : keys) {
        if (auto text = stringMember(object, key))
            return text;
    }
    return std::nullopt;
}

// A whole number of a double, when it has one that fits 64 bits; nothing for NaN and infinity.
std::optional<qint64> wholeNumber(double value)
{
    // 2^63 is exactly representable; every double below it in magnitude converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value))
        return std::nullopt;
    const double truncated = std::trunc(value);
    // The bounds differ because -2^63 fits a qint64 and 2^63 does not. Converting a double outside
    // the range is undefined behaviour, so this test has to come before the cast.
    if (truncated >= limit || truncated < -limit)
        return std::nullopt;
    return qint64(truncated);
}

QString kindName(CardFieldDisplay::Kind kind)
{
    // There is no default label, so a compiler can warn when a new kind is not handled here.
    switch (kind) {
    case CardFieldDisplay::Kind::Flag:
        return u"flag"_s;
    case CardFieldDisplay::Kind::User:
        return u"user"_s;
    case CardFieldDisplay::Kind::Text:
        break;
    }
    return u"text"_s;
}

} // namespace

// An absent avatar becomes an empty string, so the map has the same six keys for every kind.
QVariantMap CardFieldEntry::toVariant() const
{
    return {
        {u"id"_s, field.id},
        {u"name"_s, shownName(field.name)},
        {u"kind"_s, kindName(display.kind)},
        {u"text"_s, shownName(display.text)},
        {u"flag"_s, display.flag},
        {u"avatarURL"_s, display.avatarURL.value_or(QString())},
    };
}

// Ids added here must be lower case, since cardFieldDisplay lower-cases the field's id before the
// lookup.
const QSet<QString> &timeTrackingFieldIds()
{
    static const QSet<QString> ids {
        u"timeoriginalestimate"_s,          u"timeestimate"_s,          u"timespent"_s,
        u"aggregatetimeoriginalestimate"_s, u"aggregatetimeestimate"_s, u"aggregatetimespent"_s,
    };
    return ids;
}

QString formatDateValue(const QString &text, const std::optional<QString> &schemaType)
{
    QDate date;
    if (schemaType == u"date"_s) {
        date = parseDate(text);
    } else if (schemaType == u"datetime"_s) {
        // The day is taken after the conversion to local time: 23:30 UTC on 1 March shows as Mar 2
        // in a zone two hours ahead.
        if (const auto instant = parseJiraDateTime(text))
            date = instant->toLocalTime().date();
    }
    // Other schema types, a missing type and texts that failed to parse all end here with an
    // invalid date.
    if (!date.isValid())
        return text;
    return QLocale().toString(date, u"MMM d"_s);
}

std::optional<QString> timeTrackingText(const AnyCodableValue::Object &object)
{
    const auto estimate = stringMember(object, u"originalEstimate"_s);
    const auto remaining = stringMember(object, u"remainingEstimate"_s);
    const auto spent = stringMember(object, u"timeSpent"_s);
    if (!estimate && !remaining && !spent)
        return std::nullopt;

    QStringList parts;
    if (estimate)
        parts.append(*estimate + u" est"_s);
    // A remaining time equal to the estimate would only repeat it: "2d" and "2d" with nothing
    // spent gives "2d est".
    if (remaining && (!estimate || *remaining != *estimate))
        parts.append(*remaining + u" left"_s);
    if (spent)
        parts.append(*spent + u" spent"_s);
    return parts.join(u" \u00B7 "_s);
}

std::optional<CardFieldDisplay> cardFieldDisplay(const AnyCodableValue::Object &object)
{
    if (const auto timeTracking = timeTrackingText(object))
        return CardFieldDisplay::makeText(*timeTracking);
    if (object.isEmpty())
        return std::nullopt;
    // A display name marks a user, so it is tested before the general members; a user that also
    // has a "name" would otherwise become plain text. The avatar is optional and its absence does
    // not stop the user from showing.
    if (const auto name = stringMember(object, u"displayName"_s)) {
        std::optional<QString> avatar;
        if (const auto urls = object.constFind(u"avatarUrls"_s); urls != object.cend()) {
            if (const AnyCodableValue::Object *sizes = urls->objectValue())
                avatar = stringMember(*sizes, u"48x48"_s);
        }
        return CardFieldDisplay::makeUser(*name, avatar);
    }
    if (const auto text = firstStringMember(object, {u"value"_s, u"name"_s, u"key"_s}))
        return CardFieldDisplay::makeText(*text);
    return std::nullopt;
}

std::optional<CardFieldDisplay> cardFieldDisplay(const AnyCodableValue::Array &array)
{
    QStringList texts;
    for (const AnyCodableValue &element : array) {
        if (const AnyCodableValue::Object *object = element.objectValue()) {
            // Users inside an array become plain text as well, so "displayName" is one of the keys
            // here. Objects with none of the four keys are skipped and do not count towards "+N".
            if (auto text = firstStringMember(*object, {u"value"_s, u"name"_s, u"displayName"_s, u"key"_s}))
                texts.append(*text);
        } else if (const auto text = element.stringValue(); text && !text->isEmpty()) {
            texts.append(*text);
        }
    }
    if (texts.isEmpty())
        return std::nullopt;
    // Four texts A, B, C and D give "A, B +2".
    QString shown = texts.mid(0, 2).join(u", "_s);
    if (texts.size() > 2)
        shown += u" +"_s + QString::number(texts.size() - 2);
    return CardFieldDisplay::makeText(shown);
}

QString formatDuration(qint64 seconds)
{
    if (seconds <= 0)
        return u"0m"_s;
    if (seconds < 60)
        return u"<1m"_s;
    const qint64 minutes = seconds / 60;
    // A week is 5 * 8 * 3600 = 144000 seconds, or 2400 minutes, and a day 480 minutes. For 212640
    // seconds there are 3544 minutes: 1 week, 1144 / 480 = 2 days, 184 / 60 = 3 hours and 4
    // minutes, so "1w 2d 3h 4m". Seconds beyond the last full minute are dropped.
    const qint64 weeks = seconds / 144000;
    const qint64 days = (minutes % 2400) / 480;
    const qint64 hours = (minutes % 480) / 60;
    const qint64 rest = minutes % 60;

    QStringList parts;
    for (const auto &[count, unit] : {std::pair {weeks, u'w'}, {days, u'd'}, {hours, u'h'}, {rest, u'm'}}) {
        if (count != 0)
            parts.append(QString::number(count) + QChar(unit));
    }
    // At least one part exists, because anything under 60 seconds has already returned.
    return parts.join(u' ');
}

std::optional<CardFieldDisplay> cardFieldDisplay(const AnyCodableValue &value, const JiraField &field)
{
    const bool isDuration = timeTrackingFieldIds().contains(field.id.toLower());
    switch (value.type()) {
    case AnyCodableValue::Type::Bool:
        return CardFieldDisplay::makeFlag(*value.boolValue());
    case AnyCodableValue::Type::Int: {
        const qint64 number = *value.intValue();
        return CardFieldDisplay::makeText(isDuration ? formatDuration(number) : QString::number(number));
    }
    case AnyCodableValue::Type::Double: {
        const double number = *value.doubleValue();
        const std::optional<qint64> whole = wholeNumber(number);
        // A fractional duration loses its fraction: 90.7 becomes 90 seconds and shows as "1m". NaN
        // and infinity need no test of their own before this, as wholeNumber gives nothing for
        // them.
        if (isDuration)
            return whole ? std::optional(CardFieldDisplay::makeText(formatDuration(*whole))) : std::nullopt;
        if (!std::isfinite(number))
            return std::nullopt;
        // 3.0 shows as "3" and 3.14 as "3.1". A whole value too large for 64 bits, such as 1e300,
        // shows nothing.
        if (number == std::trunc(number))
            return whole ? std::optional(CardFieldDisplay::makeText(QString::number(*whole))) : std::nullopt;
        // One decimal with a point, whatever the locale.
        return CardFieldDisplay::makeText(QString::asprintf("%.1f", number));
    }
    case AnyCodableValue::Type::String: {
        const std::optional<QString> schemaType =
            field.schema ? std::optional(field.schema->type) : std::nullopt;
        const QString shown = formatDateValue(*value.stringValue(), schemaType);
        // Trimming serves the blank test only; the text itself is shown with its spaces.
        if (shown.trimmed().isEmpty())
            return std::nullopt;
        return CardFieldDisplay::makeText(shown);
    }
    case AnyCodableValue::Type::Array:
        return cardFieldDisplay(*value.arrayValue());
    case AnyCodableValue::Type::Object:
        return cardFieldDisplay(*value.objectValue());
    case AnyCodableValue::Type::Null:
        break;
    }
    return std::nullopt;
}

QList<CardFieldEntry> additionalFieldEntries(const AnyCodableValue::Object &additionalFields,
                                             const QStringList &fieldIds,
                                             const QHash<QString, JiraField> &definitions)
{
    QList<CardFieldEntry> entries;
    for (const QString &id : fieldIds) {
        const auto value = additionalFields.constFind(id);
        if (value == additionalFields.cend())
            continue;
        const auto definition = definitions.constFind(id);
        if (definition == definitions.cend())
            continue;
        if (auto display = cardFieldDisplay(*value, *definition))
            entries.append({*definition, std::move(*display)});
    }
    return entries;
}

} // namespace quillmere
