#pragma once

#include "JiraField.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmere {

// What cards show beyond their issue's own fields: the board's estimation field (read when an
// issue has no story points) and the additional fields the user chose, with the site's
// definitions that name and format them.
struct CardPresentation
{
    std::optional<QString> estimationFieldId;
    QStringList extraFieldIds;
    QHash<QString, JiraField> fieldDefinitions;

    bool operator==(const CardPresentation &) const = default;
};

} // namespace quillmere
