#pragma once

#include "JiraUser.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// A file attached to an issue. `content` and `thumbnail` stay text until the authorised
// download turns them into addresses.
struct JiraAttachment
{
    QString id;
    QString filename;
    std::optional<QString> mimeType;
    std::optional<qint64> size;
    std::optional<JiraUser> author;
    std::optional<QString> created;
    std::optional<QString> content;
    std::optional<QString> thumbnail;

    static JiraAttachment fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraAttachment &) const = default;
};

} // namespace quillmere
