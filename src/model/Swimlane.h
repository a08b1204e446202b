#pragma once

#include "JiraIssue.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmere {

// One lane of one column, as the board logic groups the column's issues. Never coded as JSON.
struct Swimlane
{
    QString id; // the lane's identity in its column; collapsed lanes are remembered by it
    QString name; // the header text; may be empty
    QList<JiraIssue> issues; // in display order
    std::optional<QString> color; // an epic's colour key, for an epic's lane

    bool operator==(const Swimlane &) const = default;
};

} // namespace quillmere
