#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// The application-wide menu commands that reach the main view: "Refresh Board" and
// "Focus Search" are signals (a main view that is not on screen simply does not hear them),
// "New Issue" raises the flag the main view shows its create-issue sheet for and lowers again
// when the sheet closes.
class AppCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showCreateIssueSheet READ showCreateIssueSheet WRITE setShowCreateIssueSheet NOTIFY
                   showCreateIssueSheetChanged)

public:
    using QObject::QObject;

    bool showCreateIssueSheet() const { return m_showCreateIssueSheet; }
    void setShowCreateIssueSheet(bool show);

signals:
    void refreshBoard();
    void focusSearch();
    void showCreateIssueSheetChanged();

private:
    bool m_showCreateIssueSheet = false;
};

} // namespace quillmere
