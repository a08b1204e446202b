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
    // The application gave up on the page: scripts waiting for it fail, and it is given and
    // asked nothing more.
    virtual void end() { }
    // How many keys the page has been given, as it counts them in its answers
    // (window.__quillmereKeys): once an answer counts that many, it holds what they did.
    virtual quint64 keysGiven() const { return 0; }

signals:
    // What the user typed or pasted into the page, as it reached the page's view, spelt as
    // HeldInput spells held keys: the page tells its edit only later. A key comes with its
    // number among the keys given to the page, as the page counts them in its answers
    // (window.__quillmereKeys); an input method's commit with 0.
    void userTyped(const QString &spelt, quint64 key = 0);
};

} // namespace quillmere
