#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// How an agile board is laid out: its columns, left to right, each with the statuses whose
// issues it shows. Column names are the columns' identity on the board. The board service
// builds one itself, a column per project status, when the agile API cannot be used.
struct JiraAgileBoardConfiguration
{
    struct ColumnStatus
    {
        QString id; // a workflow status id, matched against the issues' status ids

        static ColumnStatus fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const ColumnStatus &) const = default;
    };

    struct Column
    {
        QString name;
        QList<ColumnStatus> statuses;
        std::optional<qint64> min;
        std::optional<qint64> max;

        const QString &id() const { return name; }

        static Column fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const Column &) const = default;
    };

    struct ColumnConfig
    {
        QList<Column> columns;
        std::optional<QString> constraintType; // carried, not interpreted

        static ColumnConfig fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const ColumnConfig &) const = default;
    };

    struct SubQuery
    {
        std::optional<QString> query;

        static SubQuery fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const SubQuery &) const = default;
    };

    struct EstimationField
    {
        std::optional<QString> fieldId;
        std::optional<QString> displayName;

        static EstimationField fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const EstimationField &) const = default;
    };

    struct EstimationConfig
    {
        std::optional<QString> type;
        std::optional<EstimationField> field;

        static EstimationConfig fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const EstimationConfig &) const = default;
    };

    struct RankingConfig
    {
        std::optional<qint64> rankCustomFieldId;

        static RankingConfig fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const RankingConfig &) const = default;
    };

    qint64 id = 0;
    std::optional<QString> name;
    ColumnConfig columnConfig;
    std::optional<SubQuery> subQuery;
    std::optional<EstimationConfig> estimation;
    std::optional<RankingConfig> ranking;

    static JiraAgileBoardConfiguration fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraAgileBoardConfiguration &) const = default;
};

} // namespace quillmere
