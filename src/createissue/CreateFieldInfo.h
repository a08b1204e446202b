#pragma once

#include <QJsonValue>
#include <QString>

namespace quillmere {

// How the create form edits one further field of the create metadata.
enum class CreateFieldControl {
    text,
    number,
    date,
    user,
    singleSelect,
    multiSelect,
    labelsLike,
    parent,
    unsupported,
};

// The name the sheet switches on: "text", "singleSelect", …
QString controlName(CreateFieldControl control);

// One further field of the create form, beside the standard ones.
struct CreateFieldInfo
{
    QString id; // the create-metadata key
    QString name;
    bool required = false;
    CreateFieldControl control = CreateFieldControl::unsupported;

    // {"id", "name", "required", "control"} for the sheet.
    QJsonValue toJson() const;
    bool operator==(const CreateFieldInfo &) const = default;
};

} // namespace quillmere
