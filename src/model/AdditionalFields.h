#pragma once

#include "AnyCodableValue.h"

#include <QJsonObject>

namespace quillmere {

// The fields of an issue's "fields" object that JiraIssueFields keeps raw by id: every non-null
// field outside excludedFieldIds() and standardFieldIds(), custom fields above all.
AnyCodableValue::Object captureAdditionalFields(const QJsonObject &fields);

} // namespace quillmere
