#pragma once

// Comments written one after the other in ORB-8's box: the first one typed into its ready page,
// and the next one typed while Jira's answer to it is held (holdTheCommentAnswer).
#include "TakeoverTestCase.h"
#include "TestBounds.h"

#include <QtQuickTest/quicktest.h>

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
};

} // namespace quillmere
