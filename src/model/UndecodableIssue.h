#pragma once

#include "JiraIssue.h"
#include "JsonReader.h"

#include <QList>
#include <QString>

namespace quillmere {

// An issue of a page that the model could not read: left out so that the rest still shows.
struct UndecodableIssue
{
    QString key; // empty when the issue has no readable key
    QString reason; // the decoding failure, with its coding path

    bool operator==(const UndecodableIssue &) const = default;
};

// The issues of a page's array. An element that does not decode is left out and noted in
// `undecodable`; an array that is not an array still fails.
QList<JiraIssue> decodeIssuesLeavingOutFailures(const JsonReader &issues,
                                                QList<UndecodableIssue> &undecodable);

} // namespace quillmere
