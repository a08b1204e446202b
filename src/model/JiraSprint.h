#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// An agile sprint as held in an issue's sprint field. Dates stay the service's text.
struct JiraSprint
{
    qint64 id = 0;
    QString name;
    std::optional<QString> state;
    std::optional<qint64> boardId;
    std::optional<QString> goal;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> completeDate;

    static JiraSprint fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraSprint &) const = default;
};

} // namespace quillmere
