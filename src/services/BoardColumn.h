#pragma once

#include "JiraIssue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere {

// One column of the board as the board service fills it: the configured column, the statuses
// it maps and the issues in them.
struct BoardColumn
{
    QString id; // the configured column's name
    QString name;
    QStringList statusIds; // distinct, in no particular order: users only test membership
    QList<JiraIssue> issues;
    std::optional<qint64> minLimit;
    std::optional<qint64> maxLimit;

    bool operator==(const BoardColumn &) const = default;
};

} // namespace quillmere
