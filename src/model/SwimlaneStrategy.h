#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// How the cards of every column are grouped into lanes. `Story` and `Custom` group like `None`.
enum class SwimlaneStrategy { None, Epic, Assignee, ParentChild, Story, Custom };

// "none", "epic", "assignee", "parentChild", "story", "custom"
QString rawValue(SwimlaneStrategy strategy);
// Exact, case-sensitive match of a raw value; anything else gives nothing.
std::optional<SwimlaneStrategy> swimlaneStrategyFromRawValue(const QString &raw);

QJsonValue toJsonValue(SwimlaneStrategy strategy);

inline size_t qHash(SwimlaneStrategy strategy, size_t seed = 0)
{
    return qHash(rawValue(strategy), seed);
}

// A JSON string holding a raw value; any other string is corrupted data.
template<>
struct JsonCoding<SwimlaneStrategy>
{
    static SwimlaneStrategy decode(const JsonReader &json);
};

} // namespace quillmere
