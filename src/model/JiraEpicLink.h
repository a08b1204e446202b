#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// An issue's epic as the agile API sends it; the board groups cards into epic lanes by it.
struct JiraEpicLink
{
    struct EpicColor
    {
        std::optional<QString> key; // "color_4", "ghx-label-4"

        static EpicColor fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const EpicColor &) const = default;
    };

    // The agile API sends the id as a number, other sources as a string: kept as text either way.
    std::optional<QString> id;
    std::optional<QString> key;
    std::optional<QString> name;
    std::optional<QString> summary;
    std::optional<EpicColor> color;

    static JiraEpicLink fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraEpicLink &) const = default;
};

} // namespace quillmere
