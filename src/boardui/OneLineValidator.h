#pragma once

#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Keeps a text field to one line as it is typed and pasted into (see oneLineText): the field
// shows what its owner is handed and sends.
class OneLineValidator : public QValidator
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};

} // namespace quillmere
