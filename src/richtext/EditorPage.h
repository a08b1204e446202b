#pragma once

#include <QCoroTask>
#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// What the editor bridge needs of the web view that shows the editor page: script evaluation
// that reports failures, and whether the view is in a window. The web engine's view is one;
// tests use a page of their own.
class EditorPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("An editor page is a web view adapter or a test page")

public:
    struct Result
    {
        bool ok = false;
        QVariant value; // the script's value when ok
        QString error; // why it failed otherwise
    };

    using QObject::QObject;

    virtual QCoro::Task<Result> evaluate(QString script) = 0;
    virtual bool isInWindow() const = 0;
    // Gives the page one event of the user's input as its view takes it from the window: a key,
    // with its release, or an input method's commit. False when there is no view to take it.
    virtual bool sendInput(const QEvent &event)
    {
        Q_UNUSED(event);
        return false;
    }

signals:
    // Text the user typed or pasted into the page, as it reached the page's view: the page
    // tells its edit only later.
    void userTyped(const QString &text);
};

} // namespace quillmere
