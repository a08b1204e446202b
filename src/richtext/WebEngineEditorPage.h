#pragma once

#include "EditorPage.h"

#include <QHash>
#include <QPointer>
#include <QQuickItem>

#include <chrono>
#include <optional>

namespace quillmere {

// One script waiting for its answer, which may come before anyone waits for it.
class PendingEvaluation : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    std::optional<EditorPage::Result> result;

signals:
    void done();
};

// The editor page inside a WebEngineView. The view's QML runs each script it is asked for with
// runJavaScript and hands the answer back through complete(); scripts run wrapped, so an
// exception in the page comes back as a failure instead of an undefined value. What the user
// types into the view that shows the page is told as it comes (userTyped). The base is named in
// full so that QML's type registration knows it is an EditorPage.
class WebEngineEditorPage : public quillmere::EditorPage
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool inWindow READ isInWindow WRITE setInWindow NOTIFY inWindowChanged)
    // The web view that shows the page.
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)

public:
    explicit WebEngineEditorPage(QObject *parent = nullptr);
    ~WebEngineEditorPage() override;

    QCoro::Task<Result> evaluate(QString script) override;
    bool isInWindow() const override { return m_inWindow; }
    bool sendInput(const QEvent &event) override;
    quint64 keysGiven() const override { return m_keysGiven; }
    void setInWindow(bool inWindow);
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

    // The wrapped form of a script: evaluates to {ok, value} or {ok: false, error}.
    static QString wrapped(const QString &script);
    // The answer of a wrapped script as runJavaScript gives it.
    static Result resultOf(const QVariant &answer);

    Q_INVOKABLE void complete(int requestId, const QVariant &answer);
    // No script is answered any more, and no key given: the renderer ended, or the application
    // gave up on the page.
    void end() override;
    // Holds the page's answers back by `delay`, as a busy machine does: the tests' slow page.
    void setAnswerDelay(std::chrono::milliseconds delay) { m_answerDelay = delay; }

signals:
    void evaluationRequested(int requestId, const QString &script);
    // Ctrl+Enter was pressed in the page: the application sends, as its button does, and the
    // page never sees it.
    void sendAsked();
    void inWindowChanged();
    void viewChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    // Counts `key` among the keys given to the page, as its script counts them: its number, or 0
    // for the mark after them, which is not counted.
    quint64 countGiven(const QKeyEvent &key);
    // Whether the view takes the window's keys now.
    bool viewHasFocus() const;
    // What `event` of the view's window puts into the page, spelt as held keys are.
    QString typedText(QEvent *event) const;
    void answer(int requestId, const QVariant &answer);
    void failWaiting(const QString &why);
    // The item inside the view that takes its keys and hands them to the page.
    QQuickItem *inputItem() const;

    QHash<int, QPointer<PendingEvaluation>> m_pending;
    int m_nextRequest = 0;
    std::chrono::milliseconds m_answerDelay {0};
    bool m_ended = false;
    // Keys given to the page, from the window or by sendInput(), as its script counts them.
    quint64 m_keysGiven = 0;
    bool m_inWindow = false;
    QPointer<QQuickItem> m_view;
    // The window whose keys are watched: they reach the page after its filters.
    QPointer<QQuickWindow> m_window;
};

} // namespace quillmere
