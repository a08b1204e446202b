#include "AppState.h"
#include "AuthState.h"
#include "BoardViewModel.h"
#include "CloudSite.h"
#include "DemoSession.h"
#include "FakeJiraServer.h"
#include "HeldAnswers.h"
#include "IssueDetailViewModel.h"
#include "MainViewModel.h"
#include "OAuthManager.h"
#include "PanelDriving.h"
#include "PendingAttachmentListModel.h"
#include "QuitDriving.h"
#include "RankMove.h"
#include "RelookSchedule.h"
#include "TaskOutcome.h"
#include "TestBounds.h"
#include "WebEngineStartup.h"
#include "WriteBodies.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickStyle>
#include <QTest>

#include <optional>

using namespace quillmere;

// Sign Out while a change is on its way to Jira, in the whole application worked with the mouse:
// it asks first, as quitting does, naming the change; the user waits, and is signed out once the
// change is settled (or stays, told, when it was not made), or signs out now and loses it.
class TestSignOutQuestion : public QObject
{
    Q_OBJECT

private:
    static inline const QString key = QStringLiteral("ORB-14");
    static inline const QString typed = QStringLiteral("Renamed while Jira was away");

    static bool signedOut(const DemoSession &session)
    {
        return session.app().appState()->authManager()->authState().kind() == AuthState::Kind::LoggedOut;
    }

    static QQuickWindow *signOutQuestion(const DemoSession &session)
    {
        return session.window()->findChild<QQuickWindow *>(QStringLiteral("signOutConfirmation"));
    }

    static QString signOutQuestionText(const DemoSession &session)
    {
        return propertyOf(findItemByName(signOutQuestion(session)->contentItem(),
                                         QStringLiteral("quitConfirmationMessage")),
                          "text")
            .toString();
    }

    // ORB-14's summary saved from its panel; Jira makes it first or not (`made`), the gateway's
    // answer is lost, and nothing can be read after it: the outcome is not known.
    static void saveLosingTheAnswer(DemoSession &session, bool made)
    {
        openOnTheBoard(session, key);
        if (QTest::currentTestFailed())
            return;
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        QVERIFY(main);
        const QString write = session.site.platformPattern(QStringLiteral("issue/%1").arg(key));
        session.server.injectFault("PUT", write, {.status = made ? 504 : 502, .actFirst = made});
        session.server.injectFault("PUT", write, {.status = 503}, 100);
        failReadsOnceWritten(session, "PUT");
        const auto saved = test::capture(
            main->issueDetailViewModel()->saveField(QStringLiteral("summary"), AnyCodableValue(typed)));
        QTRY_VERIFY_WITH_TIMEOUT(saved.isReady(), testBound(30000));
        QVERIFY(shownText(session, QStringLiteral("saveErrorText")).contains("not known"));
    }

    static QQuickWindow *settingsWindow(const DemoSession &session)
    {
        return session.window()->findChild<QQuickWindow *>(QStringLiteral("settingsWindow"));
    }

    // The settings' Account tab, in the window the toolbar's button opens unless it is open.
    static void showAccountSettings(const DemoSession &session)
    {
        if (!settingsWindow(session) || !settingsWindow(session)->isVisible())
            click(session, QStringLiteral("settingsButton"));
        QQuickWindow *settings = settingsWindow(session);
        QVERIFY(settings);
        QTRY_VERIFY(settings->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QQuickItem *tab = nullptr;
        QTRY_VERIFY((tab = findItem(settings->contentItem(), [](QQuickItem *item) {
                         return item->objectName() == u"tab:Account" && item->isVisible();
                     })));
        clickItem(settings, tab);
    }

    // Sign Out clicked where `from` says: the toolbar's button, or the settings' Account tab's.
    static void clickSignOut(const DemoSession &session, const QString &from)
    {
        if (from == u"toolbar") {
            click(session, QStringLiteral("signOutButton"));
            return;
        }
        showAccountSettings(session);
        if (QTest::currentTestFailed())
            return;
        QQuickWindow *settings = settingsWindow(session);
        QQuickItem *button = nullptr;
        QTRY_VERIFY((button = findItem(settings->contentItem(), [](QQuickItem *item) {
                         return item->objectName() == u"signOutButton" && item->isVisible()
                             && item->width() > 0;
                     })));
        clickItem(settings, button);
    }

    static void choose(const DemoSession &session, const QString &button)
    {
        QQuickItem *item = findItemByName(signOutQuestion(session)->contentItem(), button);
        QVERIFY(item);
        clickItem(signOutQuestion(session), item);
    }

    // A write of `kind` to ORB-14 (ORB for a create) whose answer the gateway loses after Jira made
    // it, while every read fails after it: the session keeps the write to read back, and holds it.
    static void loseTheAnswer(DemoSession &session, const QString &kind)
    {
        openOnTheBoard(session, key);
        if (QTest::currentTestFailed())
            return;
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        QVERIFY(main);
        IssueDetailViewModel &detail = *main->issueDetailViewModel();
        QTRY_VERIFY(detail.issue());
        const bool isMove = kind == u"move";
        const bool isEdit = kind == u"panel change";
        const QByteArray method = isEdit || isMove ? "PUT" : "POST";
        const QString write = isMove ? session.site.agilePattern(QStringLiteral("issue/rank"))
            : isEdit                 ? session.site.platformPattern(QStringLiteral("issue/%1").arg(key))
            : kind == u"create"      ? session.site.platformPattern(QStringLiteral("issue"))
            : kind == u"upload"
            ? session.site.platformPattern(QStringLiteral("issue/%1/attachments").arg(key))
            : session.site.platformPattern(QStringLiteral("issue/%1/comment").arg(key));
        session.server.injectFault(method, write, {.status = 504, .actFirst = true}, 2);
        failReadsOnceWritten(session, method);

        std::optional<QCoro::Task<test::Outcome<void>>> change;
        std::optional<QCoro::Task<test::Outcome<bool>>> posted;
        std::optional<QCoro::Task<test::Outcome<CreateIssueResponse>>> create;
        if (isMove) {
            session.board()->moveIssue(key, MoveDirection::Bottom);
        } else if (isEdit) {
            change = test::capture(detail.saveField(QStringLiteral("summary"), AnyCodableValue(typed)));
        } else if (kind == u"comment") {
            posted = test::capture(
                detail.addCommentTo(key, textDocument(QStringLiteral("Posted as Jira went away"))));
        } else if (kind == u"upload") {
            PendingAttachment file;
            file.filename = QStringLiteral("sent-as-jira-went-away.txt");
            file.data = UploadData(QByteArray("Sent as the gateway failed"));
            detail.pendingAttachments()->append(file);
            change = test::capture(detail.uploadAttachments());
        } else {
            create = test::capture(session.app().appState()->issueService().createIssue(
                QStringLiteral("ORB"), newTask(QStringLiteral("Made as Jira went away"))));
        }
        QTRY_VERIFY_WITH_TIMEOUT((change && change->isReady()) || (posted && posted->isReady())
                                     || (create && create->isReady())
                                     || session.board()->moveOutcomeUnknown(),
                                 testBound(30000));
        QVERIFY(session.app().appState()->changesInFlight() > 0);
        if (!isMove)
            return;
        // The board says the move is not confirmed; the user takes note.
        QQuickItem *ok = nullptr;
        QTRY_VERIFY((ok = findItem(session.window()->contentItem(), [](QQuickItem *item) {
                         return item->isVisible() && item->property("text").toString() == u"OK"
                             && item->inherits("QQuickAbstractButton");
                     })));
        clickItem(session.window(), ok);
        QTRY_VERIFY(!ok->isVisible());
    }

    // Whether `request` looks for what a write of the session that ended made: ORB-14 read, or the
    // issues the user created searched.
    static bool looksForTheEndedWrite(const FakeJiraServer::Request &request)
    {
        return request.path.contains(key)
            || (request.path.endsWith(u"search/jql")
                && (request.queryValue(QStringLiteral("jql")) + QString::fromUtf8(request.body))
                       .contains(u"currentUser()"));
    }

    // The sign-in screen's button, and a browser that consents at once and hands the callback
    // over, up to the list of the account's sites.
    static void openSitePicker(DemoSession &session, QNetworkAccessManager &browser)
    {
        // The sample's sites, without the avatars of hosts that cannot be reached from here.
        QFile listed(QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR "/site.json"));
        QVERIFY(listed.open(QIODevice::ReadOnly));
        QJsonArray sites;
        for (const QJsonValue &site : QJsonDocument::fromJson(listed.readAll()).array()) {
            QJsonObject reachable = site.toObject();
            reachable.remove(QStringLiteral("avatarUrl"));
            sites.append(reachable);
        }
        session.identity.setSites(sites);
        OAuthManager *manager = session.app().appState()->authManager();
        session.app().setUrlOpener([&browser, manager](const QUrl &url) {
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            QNetworkReply *reply = browser.get(request);
            QObject::connect(reply, &QNetworkReply::finished, manager, [reply, manager] {
                reply->deleteLater();
                manager->handleCallbackURL(QUrl::fromEncoded(reply->rawHeader("Location")));
            });
            return true;
        });
        click(session, QStringLiteral("connectButton"));
        QTRY_VERIFY_WITH_TIMEOUT(shown(session, QStringLiteral("siteSelectionView")), testBound(20000));
    }

    static void signInTo(DemoSession &session, QNetworkAccessManager &browser, const QString &site)
    {
        openSitePicker(session, browser);
        if (QTest::currentTestFailed())
            return;
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findItem(session.window()->contentItem(), [&](QQuickItem *item) {
                         return item->objectName() == u"siteRow" && item->isVisible()
                             && item->property("site").value<CloudSite>().name == site;
                     })));
        clickItem(session.window(), row);
        QTRY_VERIFY(shown(session, QStringLiteral("mainView")));
    }

    // Ctrl+Q in the main window quits at once, with nothing to ask about.
    static void quitsAtOnce(const DemoSession &session)
    {
        session.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(leaving(session) || question(session)->isVisible());
        QVERIFY2(!question(session)->isVisible(), qPrintable(questionText(session)));
    }

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }

    void signOutAsksFirst_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("waits");
        QTest::addColumn<bool>("made");
        QTest::newRow("toolbar, sign out now") << "toolbar" << false << false;
        QTest::newRow("toolbar, wait, made") << "toolbar" << true << true;
        QTest::newRow("settings, wait, not made") << "settings" << true << false;
    }

    // The question names the change and says signing out now may lose it. "Sign Out Now" signs
    // out at once. "Wait and Sign Out", and Jira answers again: made, the user is signed out; not
    // made, the user stays signed in, the question goes, and the panel says so.
    void signOutAsksFirst()
    {
        QFETCH(QString, from);
        QFETCH(bool, waits);
        QFETCH(bool, made);
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        saveLosingTheAnswer(session, made);
        if (QTest::currentTestFailed())
            return;

        clickSignOut(session, from);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY((signOutQuestion(session) && signOutQuestion(session)->isVisible())
                    || signedOut(session));
        QVERIFY2(!signedOut(session), "signed out without asking");
        const QString asked = signOutQuestionText(session);
        QVERIFY2(asked.contains(key) && asked.contains("Signing out now may lose it."), qPrintable(asked));

        if (!waits) {
            choose(session, QStringLiteral("quitNowButton"));
            QTRY_VERIFY(signedOut(session));
            QTRY_VERIFY(!signOutQuestion(session)->isVisible());
            return;
        }
        choose(session, QStringLiteral("waitThenQuitButton"));
        QTRY_COMPARE(signOutQuestionText(session),
                     QStringLiteral(
                         "Waiting for your changes to reach Jira; Quillmere signs you out when they have."));
        QVERIFY(!signedOut(session));
        session.server.clearFaults();
        if (made) {
            QTRY_VERIFY_WITH_TIMEOUT(signedOut(session), testBound(15000));
            QTRY_VERIFY(!signOutQuestion(session)->isVisible());
            QCOMPARE(session.site.issue(key)[QLatin1String("fields")][QLatin1String("summary")].toString(),
                     typed);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!signOutQuestion(session)->isVisible() || signedOut(session),
                                 testBound(15000));
        QVERIFY2(!signedOut(session), "signed out with the change not made");
        QVERIFY(!leaving(session));
        QTRY_VERIFY(shownText(session, QStringLiteral("saveErrorText"))
                        .endsWith(QStringLiteral("Jira did not make the change; try again.")));
    }

    void signOutNowEndsTheSessionsWrites_data()
    {
        QTest::addColumn<QString>("kind");
        // Quit on the sign-in screen, or the site signed in to next.
        QTest::addColumn<QString>("then");
        QTest::newRow("comment, another site") << "comment"
                                               << "nimbus-lab";
        QTest::newRow("comment, quit") << "comment"
                                       << "quit";
        QTest::newRow("upload, the same site") << "upload"
                                               << "acme-demo";
        QTest::newRow("create, another site") << "create"
                                              << "nimbus-lab";
        QTest::newRow("create, quit") << "create"
                                      << "quit";
        QTest::newRow("panel change, the same site") << "panel change"
                                                     << "acme-demo";
        QTest::newRow("move, another site") << "move"
                                            << "nimbus-lab";
    }

    // Jira made the write and the answer was lost: the session keeps it to read back. "Sign Out
    // Now" ends it with the session. Nothing is on its way any more: the sign-in screen quits at
    // once. Signed in again, to the same site or another, while Jira answers again, nothing of it
    // is looked for, told or waited for.
    void signOutNowEndsTheSessionsWrites()
    {
        QFETCH(QString, kind);
        QFETCH(QString, then);
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        loseTheAnswer(session, kind);
        if (QTest::currentTestFailed())
            return;
        AppState &state = *session.app().appState();

        clickSignOut(session, QStringLiteral("toolbar"));
        QTRY_VERIFY(signOutQuestion(session) && signOutQuestion(session)->isVisible());
        choose(session, QStringLiteral("quitNowButton"));
        QTRY_VERIFY(signedOut(session));
        QCOMPARE(state.changesInFlight(), 0);
        QCOMPARE(state.changesInFlightNames(), QStringList());
        session.server.clearFaults();
        if (then == u"quit") {
            quitsAtOnce(session);
            return;
        }

        QNetworkAccessManager browser;
        signInTo(session, browser, then);
        if (QTest::currentTestFailed())
            return;
        const qsizetype signedIn = session.server.receivedRequests().size();
        // Longer than the lookups' longest wait between two looks.
        QVERIFY(waitForHeldAnswers(session.server, 2 * RelookSchedule::longestWait / 10));
        const QList<FakeJiraServer::Request> since = session.server.receivedRequests().mid(signedIn);
        QVERIFY2(std::none_of(since.cbegin(), since.cend(), looksForTheEndedWrite),
                 "looked for the ended write");
        QVERIFY2(!state.writeNotices()->hasNotice(), qPrintable(state.writeNotices()->message()));
        QCOMPARE(state.changesInFlight(), 0);
        quitsAtOnce(session);
    }

    void aWriteOnItsWayEndsUntoldWithTheSession_data()
    {
        QTest::addColumn<QString>("kind");
        // "Sign Out Now" and a sign-in to the same site, or "Quit Now".
        QTest::addColumn<QString>("then");
        // A file for ORB-14 refused after the user left it is told over the main window, and
        // still open as they sign out from the settings window.
        QTest::addColumn<bool>("noticeOpen");
        QTest::newRow("comment, sign out now") << "comment"
                                               << "sign out" << false;
        QTest::newRow("upload, sign out now") << "upload"
                                              << "sign out" << false;
        QTest::newRow("comment, a notice open, sign out now") << "comment"
                                                              << "sign out" << true;
        QTest::newRow("comment, quit now") << "comment"
                                           << "quit" << false;
    }

    // A comment or a file on its way to ORB-14, with ORB-8 shown by then, when the user leaves
    // without waiting: the write ends with the session, untold, and so does a notice still open.
    // Signed in again, no notice is shown, and a comment sent then is asked about as the only
    // write on its way, which Jira may have made; quitting tears the application down with the
    // write still on its way.
    void aWriteOnItsWayEndsUntoldWithTheSession()
    {
        QFETCH(QString, kind);
        QFETCH(QString, then);
        QFETCH(bool, noticeOpen);
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        openOnTheBoard(session, key);
        if (QTest::currentTestFailed())
            return;
        auto *main = qobject_cast<MainViewModel *>(session.app().appState()->mainViewModel());
        QVERIFY(main);
        IssueDetailViewModel &detail = *main->issueDetailViewModel();
        QTRY_VERIFY(detail.issue());
        if (noticeOpen) {
            // Opened before the notice holds the main window.
            showAccountSettings(session);
            if (QTest::currentTestFailed())
                return;
        }
        const QString write = session.site.platformPattern(
            QStringLiteral("issue/%1/%2")
                .arg(key, kind == u"upload" ? QStringLiteral("attachments") : QStringLiteral("comment")));
        // Answered long after the user left.
        session.server.injectFault("POST", write, {.delay = std::chrono::milliseconds(testBound(60000))});
        std::optional<QCoro::Task<test::Outcome<void>>> upload;
        std::optional<QCoro::Task<test::Outcome<bool>>> posted;
        if (kind == u"upload") {
            PendingAttachment file;
            file.filename = QStringLiteral("on-its-way.txt");
            file.data = UploadData(QByteArray("On its way as the user left"));
            detail.pendingAttachments()->append(file);
            upload = test::capture(detail.uploadAttachments());
        } else {
            posted = test::capture(detail.addCommentTo(key, textDocument(QStringLiteral("On its way"))));
        }
        std::optional<QCoro::Task<test::Outcome<void>>> refused;
        if (noticeOpen) {
            const QString attachments =
                session.site.platformPattern(QStringLiteral("issue/%1/attachments").arg(key));
            session.server.injectFault("POST", attachments,
                                       {.status = 400, .delay = std::chrono::milliseconds(testBound(2000))});
            PendingAttachment file;
            file.filename = QStringLiteral("refused.txt");
            file.data = UploadData(QByteArray("Refused after the user left"));
            detail.pendingAttachments()->append(file);
            refused = test::capture(detail.uploadAttachments());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("POST", write).isEmpty(), testBound(15000));
        click(session, QStringLiteral("card:ORB-8"));
        QTRY_COMPARE(shownText(session, QStringLiteral("issueKey")), QStringLiteral("ORB-8"));
        AppState &state = *session.app().appState();
        if (noticeOpen)
            QTRY_VERIFY_WITH_TIMEOUT(shown(session, QStringLiteral("writeNoticeText")), testBound(15000));

        if (then == u"quit") {
            session.window()->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(session.window()));
            QTest::keyClick(session.window(), Qt::Key_Q, Qt::ControlModifier);
            QTRY_VERIFY(question(session)->isVisible());
            QQuickItem *now =
                findItemByName(question(session)->contentItem(), QStringLiteral("quitNowButton"));
            QVERIFY(now);
            clickItem(question(session), now);
            QTRY_VERIFY(leaving(session));
            return;
        }
        clickSignOut(session, noticeOpen ? QStringLiteral("settings") : QStringLiteral("toolbar"));
        QTRY_VERIFY(signOutQuestion(session) && signOutQuestion(session)->isVisible());
        choose(session, QStringLiteral("quitNowButton"));
        QTRY_VERIFY(signedOut(session));
        QTRY_VERIFY((upload && upload->isReady()) || (posted && posted->isReady()));
        QCOMPARE(state.changesInFlight(), 0);

        QNetworkAccessManager browser;
        signInTo(session, browser, QStringLiteral("acme-demo"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(session.waitForBoard());
        QVERIFY2(!state.writeNotices()->hasNotice(), qPrintable(state.writeNotices()->message()));
        QVERIFY(!shown(session, QStringLiteral("writeNoticeText")));

        // The ended session's write counts for nothing in this one's question.
        main = qobject_cast<MainViewModel *>(state.mainViewModel());
        QVERIFY(main);
        const QString next = session.site.platformPattern(QStringLiteral("issue/ORB-8/comment"));
        session.server.injectFault("POST", next, {.delay = std::chrono::milliseconds(testBound(60000))});
        const auto sentNext = test::capture(main->issueDetailViewModel()->addCommentTo(
            QStringLiteral("ORB-8"), textDocument(QStringLiteral("Next"))));
        QTRY_VERIFY_WITH_TIMEOUT(!session.server.receivedRequests("POST", next).isEmpty(), testBound(15000));
        session.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(session.window()));
        askToQuit(session, session.window());
        QVERIFY2(questionText(session).contains("may have reached Jira, but Jira has not confirmed it"),
                 qPrintable(questionText(session)));
        QQuickItem *now = findItemByName(question(session)->contentItem(), QStringLiteral("quitNowButton"));
        QVERIFY(now);
        clickItem(question(session), now);
        QTRY_VERIFY(leaving(session));
    }

    void theSitePickersCancelAsksAsSignOutDoes_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("waits");
        QTest::newRow("nothing held") << false << false;
        QTest::newRow("a change held, sign out now") << true << false;
        QTest::newRow("a change held, wait") << true << true;
    }

    // Signed out after a comment whose answer was lost, and signing in again: the picker's Cancel
    // signs out at once, as that comment ended with its session. A change held meanwhile is asked
    // about first, as Sign Out does: "Sign Out Now" signs out, "Wait and Sign Out" once it lands.
    void theSitePickersCancelAsksAsSignOutDoes()
    {
        QFETCH(bool, held);
        QFETCH(bool, waits);
        DemoSession session(
            {{"selectedProjectKey", "ORB"}, {"selectedBoardId", 1}, {"autoRefreshEnabled", false}});
        quickenLookups(session);
        loseTheAnswer(session, QStringLiteral("comment"));
        if (QTest::currentTestFailed())
            return;
        AppState &state = *session.app().appState();
        clickSignOut(session, QStringLiteral("toolbar"));
        QTRY_VERIFY(signOutQuestion(session) && signOutQuestion(session)->isVisible());
        choose(session, QStringLiteral("quitNowButton"));
        QTRY_VERIFY(signedOut(session));
        session.server.clearFaults();

        QNetworkAccessManager browser;
        openSitePicker(session, browser);
        if (QTest::currentTestFailed())
            return;
        std::shared_ptr<void> change;
        if (held)
            change = state.apiClient().holdChange(QStringLiteral("the comment on ORB-9"));

        click(session, QStringLiteral("cancelButton"));
        QTRY_VERIFY(signedOut(session) || signOutQuestion(session)->isVisible());
        if (!held) {
            QVERIFY(signedOut(session));
            QVERIFY(!signOutQuestion(session)->isVisible());
            QCOMPARE(state.changesInFlight(), 0);
            return;
        }
        QVERIFY2(!signedOut(session), "signed out without asking");
        QVERIFY(signOutQuestionText(session).contains(u"ORB-9"));
        choose(session, waits ? QStringLiteral("waitThenQuitButton") : QStringLiteral("quitNowButton"));
        if (waits) {
            QTRY_COMPARE(
                signOutQuestionText(session),
                QStringLiteral(
                    "Waiting for your changes to reach Jira; Quillmere signs you out when they have."));
            QVERIFY(!signedOut(session));
            change.reset();
        }
        QTRY_VERIFY(signedOut(session));
    }
};

int main(int argc, char *argv[])
{
    // The detail panel's editors are web views: their engine starts before the application.
    startWebEngine(argc, argv);
    QGuiApplication application(argc, argv);
    TestSignOutQuestion test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_signoutquestion.moc"
