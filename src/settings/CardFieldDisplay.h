#pragma once

#include "AnyCodableValue.h"
#include "JiraField.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace quillmere {

// How one additional field's value shows on a card: a short text, a yes/no mark or a user.
struct CardFieldDisplay
{
    enum class Kind { Text, Flag, User };

    Kind kind = Kind::Text;
    QString text; // Text: the text; User: the user's name
    bool flag = false; // Flag only
    std::optional<QString> avatarURL; // User only

    static CardFieldDisplay makeText(const QString &text) { return {Kind::Text, text, false, std::nullopt}; }
    static CardFieldDisplay makeFlag(bool value) { return {Kind::Flag, {}, value, std::nullopt}; }
    static CardFieldDisplay makeUser(const QString &name, const std::optional<QString> &avatarURL)
    {
        return {Kind::User, name, false, avatarURL};
    }

    bool operator==(const CardFieldDisplay &) const = default;
};

// One line of a card's additional fields: the field and what its value shows as.
struct CardFieldEntry
{
    JiraField field;
    CardFieldDisplay display;

    // {"id", "name", "kind" ("text", "flag" or "user"), "text", "flag", "avatarURL"} for the card,
    // the name and the text as shown (see ShownName.h).
    QVariantMap toVariant() const;
};

// The field ids (lower case) whose numbers are durations in seconds.
const QSet<QString> &timeTrackingFieldIds();

// A "date" or "datetime" text as "MMM d" in the user's locale (the day in the local time zone);
// any other type, or a text that does not parse, comes back unchanged.
QString formatDateValue(const QString &text, const std::optional<QString> &schemaType);

// "2d est · 1d left · 1d spent" from a time-tracking object; nothing without any of the three.
std::optional<QString> timeTrackingText(const AnyCodableValue::Object &object);

std::optional<CardFieldDisplay> cardFieldDisplay(const AnyCodableValue::Object &object);
// Always a text when present: the first two names, then " +N" for the rest.
std::optional<CardFieldDisplay> cardFieldDisplay(const AnyCodableValue::Array &array);

// Weeks of 5 days of 8 hours, days, hours and minutes, each only when not zero: "1w 2d 3h 4m".
// Nothing or less is "0m"; a positive time under a minute is "<1m".
QString formatDuration(qint64 seconds);

// What the value of `field` shows as; nothing when it shows nothing (null, blank text, a number
// that has no whole-number text, an array or object without a usable member).
std::optional<CardFieldDisplay> cardFieldDisplay(const AnyCodableValue &value, const JiraField &field);

// The card's lines for the chosen field ids, in their order: an id the issue has no value for,
// or the site no definition of, is left out.
QList<CardFieldEntry> additionalFieldEntries(const AnyCodableValue::Object &additionalFields,
                                             const QStringList &fieldIds,
                                             const QHash<QString, JiraField> &definitions);

} // namespace quillmere
