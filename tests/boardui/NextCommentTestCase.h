#pragma once

// Comments written one after the other in ORB-8's box: the first one typed into its ready page,
// Jira's answer to it held until the test lets it go, and the next one typed meanwhile.
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QtQuickTest/quicktest.h>

#include <optional>

namespace quillmere {

class NextCommentTestCase : public TakeoverTestCase
{
protected:
    static QQuickItem *commentBox(const DemoSession &session)
    {
        return shownOnceMade(session, QStringLiteral("commentEditorView"));
    }

    // Opens ORB-8's comment box with a click on `opener` (its placeholder, or Reply on its first
    // comment) and types the first comment into its ready page; the box, or null.
    static QQuickItem *typeTheFirstComment(const DemoSession &session,
                                           const QString &opener = QStringLiteral("commentPlaceholder"))
    {
        openIssue(session, QStringLiteral("ORB-8"));
        clickShown(session, opener);
        QQuickItem *editor = commentBox(session);
        if (!editor)
            return nullptr;
        if (!QTest::qWaitFor([editor] { return pageSettled(editor); }, testBound(30000)))
            return nullptr;
        press(session.window(), QStringLiteral("Erster Kommentar"));
        return editor;
    }

    // Jira acts on ORB-8's next comment at once, or answers `status`, having acted first only when
    // `actFirst`; its answer waits until the test lets it go.
    static void holdTheCommentAnswer(DemoSession &session, std::optional<int> status = std::nullopt,
                                     bool actFirst = false)
    {
        FakeJiraServer::Fault held;
        held.held = true;
        held.status = status;
        held.actFirst = actFirst;
        session.server.injectFault("POST",
                                   session.site.platformPattern(QStringLiteral("issue/ORB-8/comment")), held);
    }
};

} // namespace quillmere
