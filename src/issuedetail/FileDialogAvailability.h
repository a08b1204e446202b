#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Whether Qt's own file dialog, which stands in when the desktop offers none, can be made. Qt
// crashes opening it when it cannot be loaded (a QML module it needs is missing), so the attachment
// picker asks first. It loads the dialog exactly as Qt does: the same file, through the same engine
// and so through the same style and file selectors.
class FileDialogAvailability : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FileDialogAvailability(QQmlEngine *engine);
    static FileDialogAvailability *create(QQmlEngine *engine, QJSEngine *);

    // True when the dialog can be shown; otherwise the reason goes to the log.
    Q_INVOKABLE bool canShow() const;

private:
    QPointer<QQmlEngine> m_engine;
};

} // namespace quillmere
