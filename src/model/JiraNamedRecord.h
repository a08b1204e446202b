#pragma once

#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// The shape an issue's resolution and its components share: an id, a name and an optional
// description. The tag keeps the two apart as types.
template<typename Tag>
struct JiraNamedRecord
{
    QString id;
    QString name;
    std::optional<QString> description;

    static JiraNamedRecord fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraNamedRecord &) const = default;
};

struct JiraResolutionTag;
struct JiraComponentTag;
using JiraResolution = JiraNamedRecord<JiraResolutionTag>;
using JiraComponent = JiraNamedRecord<JiraComponentTag>;

extern template struct JiraNamedRecord<JiraResolutionTag>;
extern template struct JiraNamedRecord<JiraComponentTag>;

} // namespace quillmere
