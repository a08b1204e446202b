#pragma once

#include "ADFDocument.h"
#include "JiraUser.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// A comment of an issue. Its text is kept in the shape it came in: `body` when the service
// sent an ADF document, `bodyPlain` when it sent a plain string; at most one of them.
struct JiraComment
{
    struct Visibility
    {
        QString type;
        QString value;
        std::optional<QString> identifier;

        static Visibility fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const Visibility &) const = default;
    };

    QString id;
    std::optional<JiraUser> author;
    std::optional<JiraUser> updateAuthor;
    std::optional<ADFDocument> body;
    std::optional<QString> bodyPlain; // never written back
    std::optional<QString> created;
    std::optional<QString> updated;
    std::optional<Visibility> visibility;
    std::optional<QString> renderedBody;

    static JiraComment fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraComment &) const = default;
};

} // namespace quillmere
