#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

namespace quillmere {

// Body of performing a workflow transition: {"transition": {"id": "31"}}.
struct TransitionRequest
{
    struct TransitionId
    {
        QString id; // always written as a JSON string

        static TransitionId fromJson(const JsonReader &json);
        QJsonValue toJson() const;
    };

    TransitionId transition;

    static TransitionRequest fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
