#pragma once

#include "ADFDocument.h"
#include "JiraUser.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// The page of work logs embedded in an issue's fields.
struct JiraWorklogContainer
{
    struct Worklog
    {
        QString id;
        std::optional<JiraUser> author;
        std::optional<JiraUser> updateAuthor;
        // The comment arrives as a document or, from the agile API, as plain text; neither
        // form, nor a malformed document, fails the work log (and with it the whole issue).
        std::optional<ADFDocument> comment;
        std::optional<QString> commentPlain; // never written back
        std::optional<QString> created;
        std::optional<QString> updated;
        std::optional<QString> started;
        std::optional<QString> timeSpent;
        std::optional<qint64> timeSpentSeconds;

        static Worklog fromJson(const JsonReader &json);
        QJsonValue toJson() const;
        bool operator==(const Worklog &) const = default;
    };

    std::optional<QList<Worklog>> worklogs;
    std::optional<qint64> maxResults;
    std::optional<qint64> total;
    std::optional<qint64> startAt;

    static JiraWorklogContainer fromJson(const JsonReader &json);
    QJsonValue toJson() const;
    bool operator==(const JiraWorklogContainer &) const = default;
};

} // namespace quillmere
