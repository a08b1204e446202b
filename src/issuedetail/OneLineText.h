#pragma once

#include <QString>
#include <QValidator>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// The text of a one-line field, as it is shown and sent: each line break in it (pasted with a
// line copied from a mail, say), with the blanks around it, becomes one space, and those at its
// start and end go. Jira refuses a summary that holds a line break. Blanks typed without a
// line break stay as typed. `cursor`, when given, is moved along with the text before it.
QString oneLineText(const QString &text, qsizetype *cursor = nullptr);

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
