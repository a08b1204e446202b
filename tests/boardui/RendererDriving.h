#pragma once

// An editor's page as a busy or broken machine leaves it: its renderer stopped or ended, and what
// its box shows and says once the page is given up on.
#include "QuickItemSearch.h"
#include "TestBounds.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <utility>

namespace quillmere {

// The process that runs the box's page; 0 when there is none.
inline pid_t rendererOf(QQuickItem *box)
{
    QQuickItem *view = box->findChild<QQuickItem *>(QStringLiteral("editorWebView"));
    return view ? pid_t(view->property("renderProcessPid").toLongLong()) : 0;
}

// The renderer of the box's page stops, as one starved by a busy machine does, until
// goOn(); it goes on at the latest when this goes.
class StoppedRenderer
{
public:
    explicit StoppedRenderer(QQuickItem *box)
    {
        // A page just made may not have told its renderer yet on a busy machine.
        if (QTest::qWaitFor([&] { return rendererOf(box) > 0; }, testBound(10000)))
            m_pid = rendererOf(box);
        if (m_pid > 0 && ::kill(m_pid, SIGSTOP) != 0)
            m_pid = 0;
    }
    ~StoppedRenderer() { goOn(); }
    bool isStopped() const { return m_pid > 0; }
    void goOn()
    {
        if (m_pid > 0)
            ::kill(std::exchange(m_pid, 0), SIGCONT);
    }

private:
    pid_t m_pid = 0;
};

// The renderer of the box's page ends, as one that crashed does.
inline void closePage(QQuickItem *box)
{
    QQuickItem *view = box->findChild<QQuickItem *>(QStringLiteral("editorWebView"));
    QVERIFY(view);
    const qint64 pid = rendererOf(box);
    QVERIFY(pid > 0);
    const QMetaObject *type = view->metaObject();
    QByteArray signal;
    for (int index = 0; index < type->methodCount() && signal.isEmpty(); ++index) {
        if (type->method(index).name() == "renderProcessTerminated")
            signal = QByteArray::number(QSIGNAL_CODE) + type->method(index).methodSignature();
    }
    QSignalSpy ended(view, signal.constData());
    QVERIFY(ended.isValid());
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), testBound(10000));
}

// The text the box shows once its page is gone, with the notice that says so; empty when it
// does not show both.
inline QString keptShown(QQuickItem *box)
{
    QQuickItem *notice = nullptr;
    QQuickItem *held = box->findChild<QQuickItem *>(QStringLiteral("heldKeys"));
    const bool shown = QTest::qWaitFor(
        [&] {
            notice = box->findChild<QQuickItem *>(QStringLiteral("editorInputNotice"));
            return notice && notice->isVisible() && held && held->isVisible();
        },
        testBound(30000));
    return shown ? held->property("text").toString() : QString();
}

// What the notice under the box reads.
inline QString noticeShown(QQuickItem *box)
{
    QQuickItem *notice = box->findChild<QQuickItem *>(QStringLiteral("editorInputNotice"));
    QQuickItem *text =
        notice ? findItem(notice, [](QQuickItem *item) { return item->inherits("QQuickText"); }) : nullptr;
    return text && text->isVisible() ? text->property("text").toString() : QString();
}

} // namespace quillmere
