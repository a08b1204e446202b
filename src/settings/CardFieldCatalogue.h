#pragma once

#include "JiraField.h"

#include <QList>
#include <QStringList>

namespace quillmere {

// Which of the site's fields a card can show, and how the card configuration lists them.
namespace CardFieldCatalogue {

// At most this many search results are listed.
inline constexpr qsizetype resultLimit = 50;

// A field with a schema a card can draw, and not one of the card's standard fields.
bool isOffered(const JiraField &field);
// The offered fields, sorted by name (localised, case-insensitive; ties keep the site's order).
QList<JiraField> offeredFields(const QList<JiraField> &fields);
// For each chosen id in order, the first offered field with that id; unknown ids are left out.
QList<JiraField> chosenFields(const QList<JiraField> &available, const QStringList &chosenIds);
// The fields not chosen whose names contain the search text, trimmed (case-insensitive).
QList<JiraField> candidateFields(const QList<JiraField> &available, const QStringList &chosenIds,
                                 const QString &searchText);
// "number (float)", "[option]": the type or "[items]", and the custom type's short name.
QString schemaSummary(const JiraField::FieldSchema &schema);

} // namespace CardFieldCatalogue
} // namespace quillmere
