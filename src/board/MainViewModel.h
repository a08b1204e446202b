#pragma once

#include "BoardIssueActions.h"
#include "BoardViewModel.h"
#include "IssueDetailViewModel.h"
#include "JiraAgileBoard.h"
#include "JiraField.h"
#include "JiraProject.h"
#include "JiraUser.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQmlIntegration>

#include <limits>
#include <optional>

namespace quillmere {

class AppSettings;
class AppState;
class AttachmentService;
class BoardService;
class CommentService;
class FieldService;
class IssueService;
class ProjectService;
class UsageEventSink;
class UnsettledChanges;
class UserService;

// The main window's model: the site's projects, the chosen project's boards and assignable
// users, the field definitions, the user's choice of project and board (kept in the settings),
// the board's view model, the auto-refresh timer and the read-back while the user waits to quit.
//
// Each list is loaded by counted loads, so a load that finishes after a newer one began writes
// nothing; a failed load leaves an empty list and says why in the list's error, which the next
// load of that list clears. Choosing a project empties the previous project's boards and board
// at once. After stop() (sign-out) nothing calls the services.
class MainViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window's owner")

    // Writes persist the choice, also when it does not change; absent is null.
    Q_PROPERTY(QVariant selectedProjectKey READ selectedProjectKeyValue WRITE setSelectedProjectKeyValue
                   NOTIFY selectedProjectKeyChanged)
    Q_PROPERTY(QVariant selectedBoardId READ selectedBoardIdValue WRITE setSelectedBoardIdValue NOTIFY
                   selectedBoardIdChanged)
    // Records in their JSON form, in the services' order.
    Q_PROPERTY(QVariantList projects READ projectList NOTIFY projectsChanged)
    Q_PROPERTY(QVariantList boards READ boardList NOTIFY boardsChanged)
    Q_PROPERTY(QVariantList assignableUsers READ assignableUserList NOTIFY assignableUsersChanged)
    // Field definitions in their JSON form, by field id.
    Q_PROPERTY(QVariantMap fieldDefinitions READ fieldDefinitionMap NOTIFY fieldDefinitionsChanged)
    Q_PROPERTY(bool isLoadingProjects READ isLoadingProjects NOTIFY isLoadingProjectsChanged)
    Q_PROPERTY(bool isLoadingBoards READ isLoadingBoards NOTIFY isLoadingBoardsChanged)
    Q_PROPERTY(bool isLoadingUsers READ isLoadingUsers NOTIFY isLoadingUsersChanged)
    Q_PROPERTY(bool isLoadingFields READ isLoadingFields NOTIFY isLoadingFieldsChanged)
    // Why the last load of each list failed; empty while it has not.
    Q_PROPERTY(QString projectsError READ projectsError NOTIFY projectsErrorChanged)
    Q_PROPERTY(QString boardsError READ boardsError NOTIFY boardsErrorChanged)
    Q_PROPERTY(QString usersError READ usersError NOTIFY usersErrorChanged)
    Q_PROPERTY(QString fieldsError READ fieldsError NOTIFY fieldsErrorChanged)
    Q_PROPERTY(quillmere::BoardViewModel *boardViewModel READ boardViewModel CONSTANT)
    Q_PROPERTY(quillmere::IssueDetailViewModel *issueDetailViewModel READ issueDetailViewModel CONSTANT)
    Q_PROPERTY(QString windowTitle READ windowTitle NOTIFY windowTitleChanged)

public:
    // What the model works with; everything must outlive it.
    struct Services
    {
        ProjectService &projectService;
        BoardService &boardService;
        IssueService &issueService;
        UserService &userService;
        FieldService &fieldService;
        AppSettings &settings;
        CommentService &commentService;
        AttachmentService &attachmentService;
        UnsettledChanges &unsettledChanges;
    };

    // Longest auto-refresh period: its milliseconds must fit a timer's int.
    static constexpr int maxAutoRefreshMinutes = std::numeric_limits<int>::max() / 60000;

    MainViewModel(const Services &services, QObject *parent = nullptr);
    // On the application state's services and settings; stops itself when the user signs out.
    explicit MainViewModel(AppState &appState, QObject *parent = nullptr);
    ~MainViewModel() override;

    void setUsageEventSink(UsageEventSink *sink)
    {
        m_boardViewModel->setUsageEventSink(sink);
        m_issueDetailViewModel->setUsageEventSink(sink);
    }

    // Loaders. None throws: a failure leaves an empty list.
    QCoro::Task<> loadProjects();
    QCoro::Task<> loadBoards(QString projectKey);
    QCoro::Task<> loadAssignableUsers(QString projectKey);
    QCoro::Task<> loadFieldDefinitions();
    // Projects and field definitions together, then the chosen project's boards, then the
    // chosen board.
    QCoro::Task<> loadInitialData();
    // Loads the chosen project's users unless they are there or on their way.
    QCoro::Task<> loadAssignableUsersIfNeeded();
    // Loads again every list whose last load failed.
    QCoro::Task<> retryFailedLoads();
    // The user's refresh: the lists that failed, and the board.
    QCoro::Task<> refresh();

    // The user's choices: persist, reset what depends on them, load.
    QCoro::Task<> selectProject(QString projectKey);
    QCoro::Task<> selectBoard(qint64 boardId);

    // The same, started from QML without waiting.
    Q_INVOKABLE void startLoadInitialData();
    Q_INVOKABLE void startLoadAssignableUsersIfNeeded();
    Q_INVOKABLE void startSelectProject(const QString &projectKey);
    Q_INVOKABLE void startSelectBoard(qint64 boardId);
    Q_INVOKABLE void startRetryFailedLoads();
    Q_INVOKABLE void startRefresh();

    // Arms the auto-refresh timer from the settings (a full period before the first refresh)
    // and keeps it in step with them until stopAutoRefresh().
    Q_INVOKABLE void setupAutoRefresh();
    Q_INVOKABLE void stopAutoRefresh();
    const QTimer &autoRefreshTimer() const { return m_autoRefreshTimer; }

    // While the user waits to quit, the board on screen is refreshed for its moves whose outcome
    // is not known on the schedule of the lookups for lost writes, whether the auto-refresh is on
    // or not: quitting goes ahead once they are all found. Moves made on other boards, and the
    // panel's changes, are read back on that schedule waiting or not.
    void setWaitingToQuit(bool waiting);

    // Ends the session: timers stop, loads under way write nothing, and nothing loads again.
    void stop();

    // The issue detail's reports about the open issue.
    void issueUpdated(const JiraIssue &issue);
    void issueRemoved(const QString &issueKey);

    const std::optional<QString> &selectedProjectKey() const { return m_selectedProjectKey; }
    void setSelectedProjectKey(const std::optional<QString> &key);
    const std::optional<qint64> &selectedBoardId() const { return m_selectedBoardId; }
    void setSelectedBoardId(const std::optional<qint64> &id);
    const QList<JiraProject> &projects() const { return m_projects; }
    const QList<JiraAgileBoard> &boards() const { return m_boards; }
    const QList<JiraUser> &assignableUsers() const { return m_assignableUsers; }
    const QHash<QString, JiraField> &fieldDefinitions() const { return m_fieldDefinitions; }
    bool isLoadingProjects() const { return m_isLoadingProjects; }
    bool isLoadingBoards() const { return m_isLoadingBoards; }
    bool isLoadingUsers() const { return m_isLoadingUsers; }
    bool isLoadingFields() const { return m_isLoadingFields; }
    const QString &projectsError() const { return m_projectsError; }
    const QString &boardsError() const { return m_boardsError; }
    const QString &usersError() const { return m_usersError; }
    const QString &fieldsError() const { return m_fieldsError; }
    BoardViewModel *boardViewModel() const { return m_boardViewModel; }
    IssueDetailViewModel *issueDetailViewModel() const { return m_issueDetailViewModel; }
    // "Quillmere", the chosen project's name, or "<project> - <board>".
    QString windowTitle() const;

    QVariant selectedProjectKeyValue() const;
    void setSelectedProjectKeyValue(const QVariant &key);
    QVariant selectedBoardIdValue() const;
    void setSelectedBoardIdValue(const QVariant &id);
    QVariantList projectList() const;
    QVariantList boardList() const;
    QVariantList assignableUserList() const;
    QVariantMap fieldDefinitionMap() const;

signals:
    void selectedProjectKeyChanged();
    void selectedBoardIdChanged();
    void projectsChanged();
    void boardsChanged();
    void assignableUsersChanged();
    void fieldDefinitionsChanged();
    void isLoadingProjectsChanged();
    void isLoadingBoardsChanged();
    void isLoadingUsersChanged();
    void isLoadingFieldsChanged();
    void projectsErrorChanged();
    void boardsErrorChanged();
    void usersErrorChanged();
    void fieldsErrorChanged();
    void windowTitleChanged();
    // After every board refresh; the issue detail reloads the open issue's versions on it.
    void boardRefreshed();

private:
    // Where one loader keeps its newest load, its loading flag, its failure and their signals.
    struct LoadSlot
    {
        quint64 MainViewModel::*generation;
        bool MainViewModel::*flag;
        void (MainViewModel::*flagChanged)();
        QString MainViewModel::*error;
        void (MainViewModel::*errorChanged)();
    };

    // The frame every loader shares: the flag is up while the newest load runs, and only the
    // newest load stores its result (an empty one and its failure's message after a failure).
    template<typename Fetch, typename Store>
    QCoro::Task<> runLoader(LoadSlot slot, Fetch fetch, Store store);

    void setProjects(const QList<JiraProject> &projects);
    void setBoards(const QList<JiraAgileBoard> &boards);
    void setAssignableUsers(const QList<JiraUser> &users);
    void setFieldDefinitions(const QHash<QString, JiraField> &fields);
    void setFlag(bool &flag, bool value, void (MainViewModel::*changed)());
    void setError(QString &error, const QString &value, void (MainViewModel::*changed)());
    void onBoardRefreshed();
    void onIssueChangedByBoard(const QString &issueKey);
    void updateStoryPointsField();
    void onAutoRefreshTimeout();
    void onAutoRefreshSettingsChanged();

    Services m_services;
    IssueServiceActions m_issueActions;
    BoardViewModel *m_boardViewModel;
    IssueDetailViewModel *m_issueDetailViewModel;

    std::optional<QString> m_selectedProjectKey;
    std::optional<qint64> m_selectedBoardId;
    QList<JiraProject> m_projects;
    QList<JiraAgileBoard> m_boards;
    QList<JiraUser> m_assignableUsers;
    QHash<QString, JiraField> m_fieldDefinitions;
    bool m_isLoadingProjects = false;
    bool m_isLoadingBoards = false;
    bool m_isLoadingUsers = false;
    bool m_isLoadingFields = false;
    QString m_projectsError;
    QString m_boardsError;
    QString m_usersError;
    QString m_fieldsError;

    // The newest load of each list.
    quint64 m_projectsGeneration = 0;
    quint64 m_boardsGeneration = 0;
    quint64 m_usersGeneration = 0;
    quint64 m_fieldsGeneration = 0;
    bool m_stopped = false;

    QTimer m_autoRefreshTimer;
    bool m_autoRefreshWanted = false;
};

} // namespace quillmere
