/*
 * Converts a board's layout between JSON and a tree of small structs. The configuration holds the
 * column settings, these hold the columns, and each column holds its statuses; every level has its
 * own fromJson and toJson, which work on that level's keys alone. Members read with decode are
 * written with set, and those read with decodeIfPresent with setIfPresent, so a new member needs a
 * matching line in both directions.
 */
#include "JiraAgileBoardConfiguration.h"

#include "JsonWriter.h"

namespace quillmere {

using Configuration = JiraAgileBoardConfiguration;

Configuration::ColumnStatus Configuration::ColumnStatus::fromJson(const JsonReader &json)
{
    return {.id = json.decode<QString>("id")};
}

QJsonValue Configuration::ColumnStatus::toJson() const
{
    return JsonObjectWriter().set("id", id);
}

Configuration::Column Configuration::Column::fromJson(const JsonReader &json)
{
    // The name is required because Column::id() returns it. The limits are separate optionals, so
    // a column may have either one, both or neither.
    return {
        .name = json.decode<QString>("name"),
        .statuses = json.decode<QList<ColumnStatus>>("statuses"),
        .min = json.decodeIfPresent<qint64>("min"),
        .max = json.decodeIfPresent<qint64>("max"),
    };
}

QJsonValue Configuration::Column::toJson() const
{
    return JsonObjectWriter()
        .set("name", name)
        .set("statuses", statuses)
        .setIfPresent("min", min)
        .setIfPresent("max", max);
}

Configuration::ColumnConfig Configuration::ColumnConfig::fromJson(const JsonReader &json)
{
    // The columns stay in a list, in the order read, since that order is the layout. The
    // constraint type passes through as text.
    return {
        .columns = json.decode<QList<Column>>("columns"),
        .constraintType = json.decodeIfPresent<QString>("constraintType"),
    };
}

QJsonValue Configuration::ColumnConfig::toJson() const
{
    return JsonObjectWriter().set("columns", columns).setIfPresent("constraintType", constraintType);
}

Configuration::SubQuery Configuration::SubQuery::fromJson(const JsonReader &json)
{
    // An object without a query still gives a SubQuery, which does not equal the empty optional
    // that the configuration holds when subQuery is absent.
    return {.query = json.decodeIfPresent<QString>("query")};
}

QJsonValue Configuration::SubQuery::toJson() const
{
    return JsonObjectWriter().setIfPresent("query", query);
}

Configuration::EstimationField Configuration::EstimationField::fromJson(const JsonReader &json)
{
    return {
        .fieldId = json.decodeIfPresent<QString>("fieldId"),
        .displayName = json.decodeIfPresent<QString>("displayName"),
    };
}

QJsonValue Configuration::EstimationField::toJson() const
{
    return JsonObjectWriter().setIfPresent("fieldId", fieldId).setIfPresent("displayName", displayName);
}

Configuration::EstimationConfig Configuration::EstimationConfig::fromJson(const JsonReader &json)
{
    // Optional at two levels: the estimation may name a type without a field, and the field may
    // lack its id or its display name.
    return {
        .type = json.decodeIfPresent<QString>("type"),
        .field = json.decodeIfPresent<EstimationField>("field"),
    };
}

QJsonValue Configuration::EstimationConfig::toJson() const
{
    return JsonObjectWriter().setIfPresent("type", type).setIfPresent("field", field);
}

Configuration::RankingConfig Configuration::RankingConfig::fromJson(const JsonReader &json)
{
    return {.rankCustomFieldId = json.decodeIfPresent<qint64>("rankCustomFieldId")};
}

QJsonValue Configuration::RankingConfig::toJson() const
{
    return JsonObjectWriter().setIfPresent("rankCustomFieldId", rankCustomFieldId);
}

Configuration Configuration::fromJson(const JsonReader &json)
{
    // The id and the column settings are required, so a configuration without columnConfig is not
    // accepted; the name and the other three parts may be absent.
    return {
        .id = json.decode<qint64>("id"),
        .name = json.decodeIfPresent<QString>("name"),
        .columnConfig = json.decode<ColumnConfig>("columnConfig"),
        .subQuery = json.decodeIfPresent<SubQuery>("subQuery"),
        .estimation = json.decodeIfPresent<EstimationConfig>("estimation"),
        .ranking = json.decodeIfPresent<RankingConfig>("ranking"),
    };
}

QJsonValue Configuration::toJson() const
{
    return JsonObjectWriter()
        .set("id", id)
        .setIfPresent("name", name)
        .set("columnConfig", columnConfig)
        .setIfPresent("subQuery", subQuery)
        .setIfPresent("estimation", estimation)
        .setIfPresent("ranking", ranking);
}

} // namespace quillmere
