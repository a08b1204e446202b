#pragma once

#include <QSet>
#include <QString>

namespace quillmere {

// Fixed sets of field ids and schema types shared by the issue decoder and the card-field
// chooser, so that every field the chooser offers is one an issue keeps in additionalFields.

// Never captured into additionalFields, never offered as a card field.
const QSet<QString> &excludedFieldIds();
// The standard card fields: never captured, never offered as an extra field.
const QSet<QString> &standardFieldIds();
// Schema types a card can show.
const QSet<QString> &supportedSchemaTypes();
// Schema (and array item) types a card never shows.
const QSet<QString> &excludedSchemaTypes();
// The keys of the typed issue fields: an additional field under one of them is not written.
const QSet<QString> &typedFieldKeys();

} // namespace quillmere
