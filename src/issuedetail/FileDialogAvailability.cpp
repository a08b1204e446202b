/*
 * Tells whether Qt's fallback file dialog can be made by loading its QML file in the given engine
 * without creating an object from it. The QML engine gets its singleton through create(), and each
 * canShow() call builds a new component.
 */
#include "FileDialogAvailability.h"

#include "IssueDetailLog.h"

#include <QQmlComponent>

namespace quillmere {

FileDialogAvailability::FileDialogAvailability(QQmlEngine *engine)
    : m_engine(engine)
{
}

FileDialogAvailability *FileDialogAvailability::create(QQmlEngine *engine, QJSEngine *)
{
    return new FileDialogAvailability(engine);
}

bool FileDialogAvailability::canShow() const
{
    // Held by a QPointer, so it is also null once the engine has been destroyed.
    if (!m_engine)
        return false;
    // The file Qt's FileDialog loads when there is no dialog of the desktop's.
    const QQmlComponent dialog(
        m_engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/FileDialog.qml")));
    if (dialog.isReady())
        return true;
    qCWarning(lcIssueDetailViewModel).noquote()
        << "The file dialog cannot be loaded:" << dialog.errorString();
    return false;
}

} // namespace quillmere
