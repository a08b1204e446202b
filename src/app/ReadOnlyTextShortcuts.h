#pragma once

#include <QObject>

namespace quillmere {

// Lets the windows' shortcuts through a read-only text that holds the keyboard: Qt's TextEdit
// claims every shortcut while it has the focus unless it is editable, so a click into an issue's
// text would leave Ctrl+R, Escape and the menus dead. The text keeps the keys it uses itself:
// copying, selecting all and moving its selection.
class ReadOnlyTextShortcuts : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;
};

} // namespace quillmere
