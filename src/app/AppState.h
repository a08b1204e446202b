#pragma once

#include "AppSettings.h"
#include "AttachmentService.h"
#include "BoardService.h"
#include "CommentService.h"
#include "FieldService.h"
#include "IssueService.h"
#include "JiraAPIClient.h"
#include "OAuthManager.h"
#include "ProjectService.h"
#include "UnsettledChanges.h"
#include "UsageEventSink.h"
#include "UserService.h"
#include "WriteNotices.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <optional>

namespace quillmere {

// The running application's root object: the OAuth manager, the settings, the one REST client
// and the seven services over it. Keeps the client pointed at the signed-in user's site and
// repairs an inconsistent saved sign-in at start-up.
class AppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the one application state")
    Q_PROPERTY(quillmere::OAuthManager *authManager READ authManager CONSTANT)
    Q_PROPERTY(quillmere::AppSettings *settings READ settings CONSTANT)
    // The main window's model (a MainViewModel), stored by the main view for other windows.
    Q_PROPERTY(QObject *mainViewModel READ mainViewModel WRITE setMainViewModel NOTIFY mainViewModelChanged)
    Q_PROPERTY(bool hasCompletedStartup READ hasCompletedStartup NOTIFY hasCompletedStartupChanged)
    // For the login screen (why the session ended); empty when there is nothing to say.
    Q_PROPERTY(QString startupError READ startupErrorText NOTIFY startupErrorChanged)
    // The signed-in site's base URL; empty while none is stored.
    Q_PROPERTY(QString siteUrl READ siteUrl NOTIFY siteUrlChanged)
    // The REST client and the user service, for views that show attachments or suggest users.
    Q_PROPERTY(QObject *apiClient READ apiClientObject CONSTANT)
    Q_PROPERTY(QObject *userService READ userServiceObject CONSTANT)
    // Changes the user made that Jira has not settled yet, from the moment each is shown, and at
    // least the writes sent and not answered: quitting now would lose them.
    Q_PROPERTY(int changesInFlight READ changesInFlight NOTIFY changesInFlightChanged)
    // What those changes are, oldest first ("the deletion of ORB-8", "the new issue “…”").
    Q_PROPERTY(QStringList changesInFlightNames READ changesInFlightNames NOTIFY changesInFlightChanged)
    // Whether Jira may have made some of them without saying so: a write sent and not answered, or
    // a change whose outcome is not known yet.
    Q_PROPERTY(bool changesMayBeMade READ changesMayBeMade NOTIFY changesInFlightChanged)
    // The user chose to quit or to sign out once those changes are settled; set by the question
    // asked before either.
    Q_PROPERTY(bool waitingToQuit READ waitingToQuit WRITE setWaitingToQuit NOTIFY waitingToQuitChanged)
    // Writes found not made after the user turned away from where they made them.
    Q_PROPERTY(quillmere::WriteNotices *writeNotices READ writeNotices CONSTANT)

public:
    static inline const QString sessionExpiredMessage =
        QStringLiteral("Session expired. Please log in again.");

    // Both must outlive the state. `apiGateway` is where the REST client sends its calls.
    AppState(OAuthManager *authManager, AppSettings *settings,
             const QUrl &apiGateway = JiraAPIClient::defaultApiGateway, QObject *parent = nullptr);
    ~AppState() override;

    OAuthManager *authManager() const { return m_authManager; }
    AppSettings *settings() const { return m_settings; }
    JiraAPIClient &apiClient() { return m_apiClient; }
    ProjectService &projectService() { return m_projectService; }
    BoardService &boardService() { return m_boardService; }
    IssueService &issueService() { return m_issueService; }
    CommentService &commentService() { return m_commentService; }
    FieldService &fieldService() { return m_fieldService; }
    AttachmentService &attachmentService() { return m_attachmentService; }
    UserService &userService() { return m_userService; }
    UnsettledChanges &unsettledChanges() { return m_unsettledChanges; }
    WriteNotices *writeNotices() { return &m_writeNotices; }
    QObject *apiClientObject() { return &m_apiClient; }
    QObject *userServiceObject() { return &m_userService; }
    int changesInFlight() const
    {
        return std::max(m_apiClient.changesInFlight(), m_apiClient.writesInFlight());
    }
    QStringList changesInFlightNames() const { return m_apiClient.changesInFlightNames(); }
    bool changesMayBeMade() const { return m_apiClient.mayHaveUnconfirmedChanges(); }
    bool waitingToQuit() const { return m_waitingToQuit; }
    void setWaitingToQuit(bool waiting);
    // Where features record usage events; none until the application hands its client over.
    UsageEventSink *usageEventSink() const { return m_usageEventSink; }
    void setUsageEventSink(UsageEventSink *sink) { m_usageEventSink = sink; }

    QObject *mainViewModel() const { return m_mainViewModel; }
    void setMainViewModel(QObject *model);
    bool hasCompletedStartup() const { return m_hasCompletedStartup; }
    std::optional<QString> startupError() const { return m_startupError; }
    QString startupErrorText() const { return m_startupError.value_or(QString()); }
    QString siteUrl() const;

    // Points the client at the stored site while signed in, and clears it otherwise.
    void configureAPIClient();
    // A sign-in completed: the client is pointed at the chosen site and an old notice goes.
    void handleAuthenticated();
    // The user signed out: the session ends whole. The client forgets the site and the token
    // provider, and every change of the session still held, kept to be read back or told goes
    // with it: nothing of it is looked for, told or asked about later.
    void handleLogout();
    // The user's Sign Out: at once while no change is on its way to Jira; otherwise signOutAsked()
    // lets the main window ask first, as quitting does.
    Q_INVOKABLE void requestSignOut();
    // Signs out now, losing what is still on its way.
    Q_INVOKABLE void signOut();
    // Ends a signed-in state that lost its site, refreshes a token that is due, and drops a
    // board chosen without a project. Never fails outward.
    QCoro::Task<> performStartupChecks();
    // The same, started from the window without waiting for it.
    Q_INVOKABLE void startStartupChecks();

signals:
    // The services are about to go: whoever uses them stops now, before requests in flight
    // end and would resume work on services already gone.
    void servicesEnding();
    // The session is about to end: whoever tells of its writes stops now, before those still on
    // their way end.
    void sessionEnding();
    void mainViewModelChanged();
    void hasCompletedStartupChanged();
    void startupErrorChanged();
    void siteUrlChanged();
    void changesInFlightChanged();
    // One of those changes failed or was found not made: it is the user's to try again.
    void changeNotMade();
    void waitingToQuitChanged();
    // Sign Out was asked for while changes are on their way: the user is asked first.
    void signOutAsked();

private:
    // Runs before any view hears of the change, so the main view's first loads find the
    // client configured.
    void followAuthState(const AuthState &from, const AuthState &to);
    void setHasCompletedStartup(bool completed);
    void setStartupError(const std::optional<QString> &error);
    bool isAuthenticated() const;

    OAuthManager *m_authManager;
    AppSettings *m_settings;
    JiraAPIClient m_apiClient;
    ProjectService m_projectService;
    BoardService m_boardService;
    IssueService m_issueService;
    CommentService m_commentService;
    FieldService m_fieldService;
    AttachmentService m_attachmentService;
    UserService m_userService;
    // The session's changes whose outcome is not known, whichever view made them.
    UnsettledChanges m_unsettledChanges {m_issueService};
    QPointer<QObject> m_mainViewModel;
    bool m_hasCompletedStartup = false;
    bool m_waitingToQuit = false;
    std::optional<QString> m_startupError;
    UsageEventSink *m_usageEventSink = nullptr;
    // Goes before the services: the create forms it keeps use them.
    WriteNotices m_writeNotices;
};

} // namespace quillmere
