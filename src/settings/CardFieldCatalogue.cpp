/*
 * Narrows a site's fields to those a card can show and splits them into the chosen ones and the
 * search candidates. offeredFields filters and sorts, and its result is meant as the `available`
 * list of chosenFields and candidateFields. No state is kept here: the chosen ids come in with
 * each call and copies go out.
 */
#include "CardFieldCatalogue.h"

#include "JiraFieldKeySets.h"

#include <QCollator>

#include <algorithm>

namespace quillmere::CardFieldCatalogue {

bool isOffered(const JiraField &field)
{
    if (excludedFieldIds().contains(field.id) || standardFieldIds().contains(field.id) || !field.schema)
        return false;
    const JiraField::FieldSchema &schema = *field.schema;
    // An excluded element type rules a field out even when its outer type is supported. Without
    // items the type itself is tested twice.
    if (excludedSchemaTypes().contains(schema.type)
        || excludedSchemaTypes().contains(schema.items.value_or(schema.type)))
        return false;
    return supportedSchemaTypes().contains(schema.type);
}

QList<JiraField> offeredFields(const QList<JiraField> &fields)
{
    QList<JiraField> offered;
    std::copy_if(fields.cbegin(), fields.cend(), std::back_inserter(offered), isOffered);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(offered.begin(), offered.end(), [&](const JiraField &a, const JiraField &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return offered;
}

QList<JiraField> chosenFields(const QList<JiraField> &available, const QStringList &chosenIds)
{
    QList<JiraField> chosen;
    // Looping over the ids, not the fields, keeps the order of choice; an id listed twice gives
    // its field twice.
    for (const QString &id : chosenIds) {
        const auto found = std::find_if(available.cbegin(), available.cend(),
                                        [&](const JiraField &field) { return field.id == id; });
        if (found != available.cend())
            chosen.append(*found);
    }
    return chosen;
}

QList<JiraField> candidateFields(const QList<JiraField> &available, const QStringList &chosenIds,
                                 const QString &searchText)
{
    const QString query = searchText.trimmed();
    QList<JiraField> candidates;
    for (const JiraField &field : available) {
        if (chosenIds.contains(field.id))
            continue;
        if (query.isEmpty() || field.name.contains(query, Qt::CaseInsensitive))
            candidates.append(field);
    }
    return candidates;
}

QString schemaSummary(const JiraField::FieldSchema &schema)
{
    QString summary = schema.items ? QLatin1Char('[') + *schema.items + QLatin1Char(']') : schema.type;
    if (schema.custom) {
        // Only the piece after the last colon is kept: type "number" with custom "a.b:float" gives
        // "number (float)". A text of nothing but colons adds nothing.
        const QStringList pieces = schema.custom->split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            summary += QStringLiteral(" (") + pieces.last() + QLatin1Char(')');
    }
    return summary;
}

} // namespace quillmere::CardFieldCatalogue
