#pragma once

#include "JiraStatus.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace quillmere {

// One issue type of a project with the statuses its issues can take; the project statuses
// call answers with an array of them, from which the board builds its fallback columns.
struct JiraIssueTypeStatuses
{
    QString id;
    QString name;
    QList<JiraStatus> statuses;

    static JiraIssueTypeStatuses fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
