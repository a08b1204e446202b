#include "WebEngineEditorPage.h"

#include "HeldInput.h"

#include <QCoroSignal>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTimer>

#include <memory>
#include <utility>

namespace quillmere {

using namespace Qt::StringLiterals;

WebEngineEditorPage::WebEngineEditorPage(QObject *parent)
    : EditorPage(parent)
{
}

WebEngineEditorPage::~WebEngineEditorPage()
{
    failWaiting(u"The editor page was closed"_s);
}

void WebEngineEditorPage::end()
{
    m_ended = true;
    failWaiting(u"The editor page was given up"_s);
}

void WebEngineEditorPage::failWaiting(const QString &why)
{
    // No answer comes any more. The waiting scripts fail, from the event loop: their callers may
    // be going away together with this page.
    for (const QPointer<PendingEvaluation> &pending : std::exchange(m_pending, {})) {
        if (!pending)
            continue;
        pending->result = Result {false, {}, why};
        QMetaObject::invokeMethod(
            pending, [pending = pending.data()] { emit pending->done(); }, Qt::QueuedConnection);
    }
}

void WebEngineEditorPage::setInWindow(bool inWindow)
{
    if (m_inWindow == inWindow)
        return;
    m_inWindow = inWindow;
    emit inWindowChanged();
}

void WebEngineEditorPage::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (m_view)
        connect(m_view, &QQuickItem::windowChanged, this, &WebEngineEditorPage::watchWindow);
    watchWindow(m_view ? m_view->window() : nullptr);
    emit viewChanged();
}

void WebEngineEditorPage::watchWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool WebEngineEditorPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || (event->type() != QEvent::KeyPress && event->type() != QEvent::InputMethod)
        || !viewHasFocus())
        return false;
    quint64 keyNumber = 0;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Enter is the application's, whether the page answers or not.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            emit sendAsked();
            return true;
        }
        keyNumber = countGiven(*key);
    }
    const QString spelt = typedText(event);
    if (!spelt.isEmpty())
        emit userTyped(spelt, keyNumber);
    return false;
}

quint64 WebEngineEditorPage::countGiven(const QKeyEvent &key)
{
    // The page counts every key it is given but the application's mark after them.
    return key.key() == Qt::Key_F24 ? 0 : ++m_keysGiven;
}

bool WebEngineEditorPage::viewHasFocus() const
{
    const QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    return m_view && focused && (focused == m_view || m_view->isAncestorOf(focused));
}

QString WebEngineEditorPage::typedText(QEvent *event) const
{
    if (event->type() == QEvent::InputMethod) {
        // A commit of lines goes in as the paste it is.
        const QString text = HeldInput::pasted(static_cast<QInputMethodEvent *>(event)->commitString());
        return text.contains(HeldInput::enter) ? HeldInput::pasteMark + text + HeldInput::pasteMark : text;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    return HeldInput::spelling(key->key(), key->modifiers(), key->text());
}

QQuickItem *WebEngineEditorPage::inputItem() const
{
    // The view is a focus scope whose focus is the item that hands keys to the page, also while
    // the window's focus is elsewhere. It is not asked what it is: the web engine's library has
    // no run-time type information, which the undefined-behaviour checks cannot follow.
    return m_view ? m_view->scopedFocusItem() : nullptr;
}

bool WebEngineEditorPage::sendInput(const QEvent &event)
{
    QQuickItem *item = m_ended ? nullptr : inputItem();
    if (!item)
        return false;
    if (event.type() != QEvent::KeyPress) {
        std::unique_ptr<QEvent> copy(event.clone());
        QCoreApplication::sendEvent(item, copy.get());
        return true;
    }
    // As the window delivers a key: the view first says whether the key is its own over any
    // shortcut (an editing chord goes with an edit command so), then takes the press, then the
    // release.
    const auto &key = static_cast<const QKeyEvent &>(event);
    countGiven(key);
    for (const QEvent::Type type : {QEvent::ShortcutOverride, QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent step(type, key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                       key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count(), key.device());
        QCoreApplication::sendEvent(item, &step);
    }
    return true;
}

QString WebEngineEditorPage::wrapped(const QString &script)
{
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray {script}).toJson(QJsonDocument::Compact));
    return u"(function () { try { var __v = (0, eval)(%1[0]); "
           "return { ok: true, value: __v === undefined ? null : __v }; } "
           "catch (e) { return { ok: false, error: String(e) }; } })()"_s.arg(literal);
}

EditorPage::Result WebEngineEditorPage::resultOf(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    if (!map.contains(u"ok"_s))
        return {false, {}, u"The page did not answer"_s};
    if (!map.value(u"ok"_s).toBool())
        return {false, {}, map.value(u"error"_s).toString()};
    return {true, map.value(u"value"_s), {}};
}

QCoro::Task<EditorPage::Result> WebEngineEditorPage::evaluate(QString script)
{
    if (m_ended)
        co_return Result {false, {}, u"The editor page was given up"_s};
    const int requestId = ++m_nextRequest;
    // Not the page's: the answer's wake-up goes through it, and an answer that came just before
    // the page closed still reaches this call. This call deletes it.
    auto *pending = new PendingEvaluation;
    m_pending.insert(requestId, pending);
    emit evaluationRequested(requestId, wrapped(script));
    if (!pending->result)
        co_await qCoro(pending, &PendingEvaluation::done);
    // Only `pending` is used from here on: the page may be gone.
    const Result result = *pending->result;
    pending->deleteLater();
    co_return result;
}

void WebEngineEditorPage::complete(int requestId, const QVariant &answer)
{
    if (m_answerDelay.count() > 0)
        QTimer::singleShot(m_answerDelay, this,
                           [this, requestId, answer] { this->answer(requestId, answer); });
    else
        this->answer(requestId, answer);
}

void WebEngineEditorPage::answer(int requestId, const QVariant &answer)
{
    const QPointer<PendingEvaluation> pending = m_pending.take(requestId);
    if (!pending)
        return;
    pending->result = resultOf(answer);
    emit pending->done();
}

} // namespace quillmere
