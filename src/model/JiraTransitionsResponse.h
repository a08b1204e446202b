#pragma once

#include "JiraTransition.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>

namespace quillmere {

// The transitions available to an issue, in the service's order.
struct JiraTransitionsResponse
{
    QList<JiraTransition> transitions;

    static JiraTransitionsResponse fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
