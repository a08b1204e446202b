#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// A field definition of the site, system or custom. The card configuration decides from
// `id`, `schema.type` and `schema.items` whether a field can be shown on a card.
struct JiraField
{
    // The type of the field's values as the service describes it.
    struct FieldSchema
    {
        QString type;
        std::optional<QString> items; // element type of list values
        std::optional<QString> system;
        std::optional<QString> custom; // the custom field type key
        std::optional<qint64> customId;

        static FieldSchema fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const FieldSchema &) const = default;
    };

    QString id;
    QString name;
    bool custom = false;
    std::optional<bool> searchable;
    std::optional<bool> navigable;
    std::optional<bool> orderable;
    std::optional<FieldSchema> schema;
    std::optional<QList<QString>> clauseNames;

    static JiraField fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraField &) const = default;
};

} // namespace quillmere
