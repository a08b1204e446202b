/*
 * Loads the site's projects, boards, users and field definitions and keeps them in step with the
 * chosen project and board, the board view and the issue panel. Every list goes through
 * runLoader(), which numbers its loads so that a superseded one cannot write, and then through a
 * setter that signals only a real change. Choosing a project leads to its boards, and a sole board
 * leads on to its cards. The constructors wire the two child view models together: what the panel
 * learns changes the board, and what the board learns reloads the panel. stop() is final, because
 * m_stopped is never set back and the loaders and timer setup check it.
 */
#include "MainViewModel.h"

#include "APIError.h"
#include "AppSettings.h"
#include "AppState.h"
#include "BoardService.h"
#include "DetailQmlRecords.h"
#include "FieldService.h"
#include "IssueService.h"
#include "Loggers.h"
#include "ProjectService.h"
#include "ShownName.h"
#include "StoryPointsField.h"
#include "UnsettledChanges.h"
#include "UserService.h"

#include <QPointer>

#include <algorithm>
#include <vector>

namespace quillmere {

namespace {

// Declared without a body, so a fetch that does not return a QCoro::Task fails to compile in
// runLoader().
template<typename>
struct TaskResult;
// Takes the list type out of the task a fetch returns: QCoro::Task<QList<JiraUser>> gives
// QList<JiraUser>, which runLoader() needs to make an empty result.
template<typename T>
struct TaskResult<QCoro::Task<T>>
{
    using type = T;
};

} // namespace

// Member initialisers run in the header's declaration order, so m_issueActions must stay declared
// before m_boardViewModel, whose construction uses it.
MainViewModel::MainViewModel(const Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_issueActions(services.issueService)
    , m_boardViewModel(new BoardViewModel(services.boardService, m_issueActions, services.settings, this))
    , m_issueDetailViewModel(new IssueDetailViewModel({services.issueService, services.commentService,
                                                       services.userService, services.attachmentService,
                                                       services.projectService, services.unsettledChanges},
                                                      this))
{
    // The detail view model is a child: the callbacks never outlive this model.
    m_issueDetailViewModel->onIssueUpdated = [this](const JiraIssue &issue) { issueUpdated(issue); };
    m_issueDetailViewModel->onIssueRemoved = [this](const QString &issueKey) { issueRemoved(issueKey); };
    // The panel stays open on an issue Jira no longer has, so that what was typed can be copied.
    m_issueDetailViewModel->onIssueGone = [this](const QString &issueKey) {
        m_boardViewModel->removeIssue(issueKey);
    };
    // The estimation field depends on both the board's configuration and the site's fields, and
    // either can arrive last, so each change works it out again.
    connect(m_boardViewModel, &BoardViewModel::boardConfigurationChanged, this,
            &MainViewModel::updateStoryPointsField);
    connect(this, &MainViewModel::fieldDefinitionsChanged, this, &MainViewModel::updateStoryPointsField);
    // Restores the persisted choice; writing it back persists it again, as every write does.
    setSelectedProjectKey(m_services.settings.selectedProjectKey());
    // The plain setters restore both choices independently. Going through selectProject() would
    // clear the board id, in the settings too, before it could be read here.
    setSelectedBoardId(m_services.settings.selectedBoardId());

    connect(m_boardViewModel, &BoardViewModel::didRefresh, this, &MainViewModel::onBoardRefreshed);
    // A create found made after Jira's answer was lost shows on its project's board at once,
    // whether its sheet is still open or not.
    connect(&m_services.issueService, &IssueService::unansweredCreateSettled, this,
            [this](const QString &projectKey, const QString &, bool made) {
                if (made && !m_stopped && m_selectedProjectKey == projectKey && m_selectedBoardId)
                    m_boardViewModel->startRefresh();
            });
    // When the board itself changes an issue, a panel open on that issue is loaded again.
    connect(m_boardViewModel, &BoardViewModel::issueChangedByBoard, this,
            &MainViewModel::onIssueChangedByBoard);
    // Goes straight to the panel's model: a board change with an unknown outcome is handed over
    // there to be read back.
    connect(m_boardViewModel, &BoardViewModel::issueOutcomeUnknown, m_issueDetailViewModel,
            &IssueDetailViewModel::readBackLater);
    connect(&m_autoRefreshTimer, &QTimer::timeout, this, &MainViewModel::onAutoRefreshTimeout);
    // Both settings signals may fire before setupAutoRefresh() was ever called; the slot ignores
    // them until then.
    connect(&m_services.settings, &AppSettings::autoRefreshEnabledChanged, this,
            &MainViewModel::onAutoRefreshSettingsChanged);
    connect(&m_services.settings, &AppSettings::autoRefreshIntervalChanged, this,
            &MainViewModel::onAutoRefreshSettingsChanged);
    // The title is computed from these four values, so each change announces it, even if the text
    // comes out the same. Connected after the restore above, which therefore announces no title.
    connect(this, &MainViewModel::projectsChanged, this, &MainViewModel::windowTitleChanged);
    connect(this, &MainViewModel::boardsChanged, this, &MainViewModel::windowTitleChanged);
    connect(this, &MainViewModel::selectedProjectKeyChanged, this, &MainViewModel::windowTitleChanged);
    connect(this, &MainViewModel::selectedBoardIdChanged, this, &MainViewModel::windowTitleChanged);
}

// Delegates first, so the child view models exist and the saved choice is restored before this
// body connects them to the application's state.
MainViewModel::MainViewModel(AppState &appState, QObject *parent)
    : MainViewModel(Services {appState.projectService(), appState.boardService(), appState.issueService(),
                              appState.userService(), appState.fieldService(), *appState.settings(),
                              appState.commentService(), appState.attachmentService(),
                              appState.unsettledChanges()},
                    parent)
{
    setUsageEventSink(appState.usageEventSink());
    // A write for an issue the panel does not show is told over the window; Show opens the issue
    // unless it is gone.
    connect(m_issueDetailViewModel, &IssueDetailViewModel::writeNotMade, this,
            [this, notices = appState.writeNotices()](const QString &issueKey, const QString &title,
                                                      const QString &message, bool issueGone) {
                // The board's selection decides whether the panel counts as showing the issue.
                // With nothing selected the comparison is unequal too, so the notice is given. An
                // empty key is passed for an issue that is gone.
                if (m_boardViewModel->selectedIssueKey() != issueKey)
                    notices->tellIssue(title, message, issueGone ? QString() : issueKey);
            });
    // So is a move whose board is not shown; the connection ends with the notices.
    connect(m_boardViewModel, &BoardViewModel::moveFailedAway, appState.writeNotices(),
            [notices = appState.writeNotices()](const QString &issueKey, const QString &title,
                                                const QString &message) {
                notices->tellIssue(title, message, issueKey);
            });
    // Several signals lead to stop(), so it has to bear being called more than once for the same
    // ending.
    connect(&appState, &AppState::servicesEnding, this, &MainViewModel::stop);
    connect(&appState, &AppState::sessionEnding, this, &MainViewModel::stop);
    connect(&appState, &AppState::waitingToQuitChanged, this,
            [this, &appState] { setWaitingToQuit(appState.waitingToQuit()); });
    OAuthManager *authManager = appState.authManager();
    // Any state but Authenticated ends this model, not only a sign-out. Nothing revives it, so a
    // later sign-in needs a new model.
    connect(authManager, &OAuthManager::authStateChanged, this, [this, authManager] {
        if (authManager->authState().kind() != AuthState::Kind::Authenticated)
            stop();
    });
}

MainViewModel::~MainViewModel() = default;

// Fetch and store are taken by value so that they live in the coroutine's frame. Callers pass
// temporary lambdas and return at the first suspension; references to those would dangle by the
// time the answer comes. Example of two loads: the first takes number 1, the second number 2; when
// the first finishes it finds 2, writes nothing and leaves the flag up for the second.
template<typename Fetch, typename Store>
QCoro::Task<> MainViewModel::runLoader(LoadSlot slot, Fetch fetch, Store store)
{
    using Result = typename TaskResult<std::invoke_result_t<Fetch>>::type;
    if (m_stopped)
        co_return;
    // Counted before the first suspension, which makes every older load of this list stale from
    // here on.
    const quint64 generation = ++(this->*slot.generation);
    // The model can be destroyed while the fetch is awaited, yet the coroutine still resumes.
    // isNewest() therefore tests the pointer before it reads any member.
    QPointer<MainViewModel> self(this);
    const auto isNewest = [&] { return self && !self->m_stopped && self->*slot.generation == generation; };
    setFlag(this->*slot.flag, true, slot.flagChanged);

    Result result {};
    QString failure;
    try {
        // The call itself stands inside the try, so a fetch that throws before returning its task
        // is handled like one that fails later.
        result = co_await fetch();
    } catch (...) {
        result = Result {};
        failure = APIError::describe(std::current_exception());
    }
    // Returns without lowering the flag: it now belongs to a newer load, or stop() has lowered it
    // already.
    if (!isNewest())
        co_return;
    // After a success the failure is empty, which clears the error of an earlier load. It is set
    // before the list, so a listener to the list's change already finds the matching error.
    setError(this->*slot.error, failure, slot.errorChanged);
    // The store is part of the load: when loadBoards() goes on to open a sole board, the boards'
    // loading flag stays up until that board is loaded.
    co_await store(std::move(result));
    // Asked again because the store may have suspended, and a newer load, stop() or the model's
    // destruction may have come in between.
    if (isNewest())
        setFlag(this->*slot.flag, false, slot.flagChanged);
}

QCoro::Task<> MainViewModel::loadProjects()
{
    return runLoader(
        {&MainViewModel::m_projectsGeneration, &MainViewModel::m_isLoadingProjects,
         &MainViewModel::isLoadingProjectsChanged, &MainViewModel::m_projectsError,
         &MainViewModel::projectsErrorChanged},
        [this] { return m_services.projectService.fetchProjects(); },
        [this](QList<JiraProject> projects) -> QCoro::Task<> {
            setProjects(projects);
            co_return;
        });
}

QCoro::Task<> MainViewModel::loadBoards(QString projectKey)
{
    // After a failure the store receives an empty list, so no board is chosen. A board chosen
    // earlier is kept even if the new list does not hold it; windowTitle() then shows the project
    // alone.
    return runLoader(
        {&MainViewModel::m_boardsGeneration, &MainViewModel::m_isLoadingBoards,
         &MainViewModel::isLoadingBoardsChanged, &MainViewModel::m_boardsError,
         &MainViewModel::boardsErrorChanged},
        [this, projectKey] { return m_services.boardService.fetchBoards(projectKey); },
        [this](QList<JiraAgileBoard> boards) -> QCoro::Task<> {
            setBoards(boards);
            // A project's only board is chosen at once, unless a board is chosen already.
            if (boards.size() == 1 && !m_selectedBoardId)
                co_await selectBoard(boards.first().id);
        });
}

QCoro::Task<> MainViewModel::loadAssignableUsers(QString projectKey)
{
    return runLoader(
        {&MainViewModel::m_usersGeneration, &MainViewModel::m_isLoadingUsers,
         &MainViewModel::isLoadingUsersChanged, &MainViewModel::m_usersError,
         &MainViewModel::usersErrorChanged},
        [this, projectKey] { return m_services.userService.fetchAssignableUsers(projectKey); },
        [this](QList<JiraUser> users) -> QCoro::Task<> {
            setAssignableUsers(users);
            co_return;
        });
}

QCoro::Task<> MainViewModel::loadFieldDefinitions()
{
    return runLoader(
        {&MainViewModel::m_fieldsGeneration, &MainViewModel::m_isLoadingFields,
         &MainViewModel::isLoadingFieldsChanged, &MainViewModel::m_fieldsError,
         &MainViewModel::fieldsErrorChanged},
        [this] { return m_services.fieldService.fetchFields(false); },
        [this](QList<JiraField> fields) -> QCoro::Task<> {
            // Walked backwards, so the first of a repeated id is the one that stays.
            QHash<QString, JiraField> byId;
            // insert() replaces an equal key: for the ids a, b, a the last step writes the first a
            // over the third.
            for (auto it = fields.crbegin(); it != fields.crend(); ++it)
                byId.insert(it->id, *it);
            setFieldDefinitions(byId);
            co_return;
        });
}

// The loaders do not throw, so a failed list of projects or fields does not keep the chosen
// project's boards from loading.
QCoro::Task<> MainViewModel::loadInitialData()
{
    QPointer<MainViewModel> self(this);
    // A QCoro task starts running when it is called, so both requests are under way before the
    // first is awaited.
    QCoro::Task<> projects = loadProjects();
    QCoro::Task<> fields = loadFieldDefinitions();
    co_await std::move(projects);
    co_await std::move(fields);
    // The model may be gone or stopped after the waits, so self is tested first. The project key
    // is also read only now, since the user may have chosen another one meanwhile.
    if (!self || m_stopped || !m_selectedProjectKey)
        co_return;
    m_services.boardService.setCurrentProjectKey(*m_selectedProjectKey);
    co_await loadBoards(*m_selectedProjectKey);
    // The board id comes from the settings, from the user, or from loadBoards() having just chosen
    // a sole board.
    if (!self || m_stopped || !m_selectedBoardId)
        co_return;
    co_await m_boardViewModel->loadBoard(*m_selectedBoardId);
}

QCoro::Task<> MainViewModel::loadAssignableUsersIfNeeded()
{
    // The flag check matters: a second load would supersede the one under way and ask the service
    // twice. A project that truly has no users is asked for again at each call, as an empty list
    // looks like one not loaded.
    if (m_assignableUsers.isEmpty() && !m_isLoadingUsers && m_selectedProjectKey)
        co_await loadAssignableUsers(*m_selectedProjectKey);
}

QCoro::Task<> MainViewModel::retryFailedLoads()
{
    // Started together, awaited in turn.
    std::vector<QCoro::Task<>> loads;
    if (!m_projectsError.isEmpty())
        loads.push_back(loadProjects());
    if (!m_fieldsError.isEmpty())
        loads.push_back(loadFieldDefinitions());
    // Boards and users belong to a project, so without a chosen one there is nothing to ask for.
    if (m_selectedProjectKey && !m_boardsError.isEmpty())
        loads.push_back(loadBoards(*m_selectedProjectKey));
    if (m_selectedProjectKey && !m_usersError.isEmpty())
        loads.push_back(loadAssignableUsers(*m_selectedProjectKey));
    for (QCoro::Task<> &load : loads)
        co_await std::move(load);
}

QCoro::Task<> MainViewModel::refresh()
{
    // Starts the failed lists before the board's refresh, so that they run side by side. No member
    // is used after the waits, so no check for a destroyed model is needed.
    QCoro::Task<> lists = retryFailedLoads();
    co_await m_boardViewModel->refresh();
    co_await std::move(lists);
}

// The choice changes first, then everything that depended on the old project is emptied, and only
// then does loading begin. The key is a copy because the coroutine outlives the caller's argument.
QCoro::Task<> MainViewModel::selectProject(QString projectKey)
{
    setSelectedProjectKey(projectKey);
    setSelectedBoardId(std::nullopt);
    // The previous project's users, boards and board go at once, with their loads under way.
    ++m_usersGeneration;
    // No users load follows here to supersede the old one, hence the count above is raised by
    // hand. The boards need no such step, as loadBoards() below raises theirs.
    setAssignableUsers({});
    // A superseded load leaves its flag up, and loadAssignableUsersIfNeeded() would then refuse to
    // load the new project's users.
    setFlag(m_isLoadingUsers, false, &MainViewModel::isLoadingUsersChanged);
    setError(m_usersError, QString(), &MainViewModel::usersErrorChanged);
    setBoards({});
    setError(m_boardsError, QString(), &MainViewModel::boardsErrorChanged);
    m_boardViewModel->setSelectedIssueKey(std::nullopt);
    m_boardViewModel->resetFilters();
    m_boardViewModel->clearBoard();
    // After stop() the choice is still recorded and the view emptied, but the service is not
    // touched.
    if (m_stopped)
        co_return;
    m_services.boardService.setCurrentProjectKey(projectKey);
    co_await loadBoards(projectKey);
}

QCoro::Task<> MainViewModel::selectBoard(qint64 boardId)
{
    // Recorded before the load, so the choice stays persisted even if the board fails to load.
    setSelectedBoardId(boardId);
    m_boardViewModel->setSelectedIssueKey(std::nullopt);
    // The previous board's cards never stand under the new board's name, even when it fails.
    m_boardViewModel->clearBoard();
    co_await m_boardViewModel->loadBoard(boardId);
}

void MainViewModel::startLoadInitialData()
{
    // The task is dropped on purpose: a QCoro coroutine runs on to its end without its task
    // object. The other start methods rely on this too.
    loadInitialData();
}

void MainViewModel::startLoadAssignableUsersIfNeeded()
{
    loadAssignableUsersIfNeeded();
}

void MainViewModel::startSelectProject(const QString &projectKey)
{
    selectProject(projectKey);
}

void MainViewModel::startSelectBoard(qint64 boardId)
{
    selectBoard(boardId);
}

void MainViewModel::startRetryFailedLoads()
{
    retryFailedLoads();
}

void MainViewModel::startRefresh()
{
    refresh();
}

void MainViewModel::setupAutoRefresh()
{
    // Set before the early return below, so that turning the setting on later arms the timer
    // through onAutoRefreshSettingsChanged().
    m_autoRefreshWanted = true;
    // Stopped first, so a setting that was turned off, or an interval of zero or less, leaves no
    // old timer running.
    m_autoRefreshTimer.stop();
    const AppSettings &settings = m_services.settings;
    if (m_stopped || !settings.autoRefreshEnabled() || settings.autoRefreshInterval() <= 0)
        return;
    // The cap is 2147483647 / 60000 = 35791 minutes, or 2147460000 ms. One minute more would
    // overflow the int the timer takes. An interval of 5 gives 300000 ms.
    const int minutes = std::min(settings.autoRefreshInterval(), maxAutoRefreshMinutes);
    m_autoRefreshTimer.start(minutes * 60000);
    qCDebug(lcBoard, "Auto-refresh enabled with interval: %d minutes", minutes);
}

void MainViewModel::stopAutoRefresh()
{
    // Without this, the next change of a setting would arm the timer again.
    m_autoRefreshWanted = false;
    m_autoRefreshTimer.stop();
}

void MainViewModel::setWaitingToQuit(bool waiting)
{
    // Once stopped, the board is told false whatever the caller passes, so waiting to quit cannot
    // start refreshes again.
    m_boardViewModel->setRefreshesForMoves(waiting && !m_stopped);
}

void MainViewModel::stop()
{
    stopAutoRefresh();
    // Set before the signals below are sent, so whatever they set off already finds the model
    // stopped.
    m_stopped = true;
    // Nothing is told over the window any more: what the session's end cancels is not the user's
    // to hear of, and the notices may be gone by then.
    disconnect(m_issueDetailViewModel, &IssueDetailViewModel::writeNotMade, this, nullptr);
    m_boardViewModel->stop();
    // Loads under way return without lowering their flags once m_stopped is set, so the flags are
    // lowered here. Lists and errors keep their last values.
    setFlag(m_isLoadingProjects, false, &MainViewModel::isLoadingProjectsChanged);
    setFlag(m_isLoadingBoards, false, &MainViewModel::isLoadingBoardsChanged);
    setFlag(m_isLoadingUsers, false, &MainViewModel::isLoadingUsersChanged);
    setFlag(m_isLoadingFields, false, &MainViewModel::isLoadingFieldsChanged);
}

void MainViewModel::issueUpdated(const JiraIssue &issue)
{
    m_boardViewModel->replaceIssue(issue);
}

// Unlike an issue that is merely gone from Jira, a removed one also closes the panel. The
// selection is cleared only if it is still this issue; the user may have moved on to another.
void MainViewModel::issueRemoved(const QString &issueKey)
{
    m_boardViewModel->removeIssue(issueKey);
    if (m_boardViewModel->selectedIssueKey() == issueKey)
        m_boardViewModel->setSelectedIssueKey(std::nullopt);
    m_issueDetailViewModel->letGo(issueKey);
}

void MainViewModel::setSelectedProjectKey(const std::optional<QString> &key)
{
    // Compared before the assignment, which would make the two equal. The value is stored and
    // persisted before the signal, so listeners read the new choice from either place.
    const bool changed = key != m_selectedProjectKey;
    m_selectedProjectKey = key;
    m_services.settings.setSelectedProjectKey(key);
    if (changed)
        emit selectedProjectKeyChanged();
}

void MainViewModel::setSelectedBoardId(const std::optional<qint64> &id)
{
    const bool changed = id != m_selectedBoardId;
    m_selectedBoardId = id;
    m_services.settings.setSelectedBoardId(id);
    if (changed)
        emit selectedBoardIdChanged();
}

// A chosen project that is not in the list, for instance because the projects are still loading,
// gives the bare application name; projectsChanged announces the fuller title later.
QString MainViewModel::windowTitle() const
{
    const QString appName = QStringLiteral("Quillmere");
    if (!m_selectedProjectKey)
        return appName;
    const auto project = std::find_if(m_projects.cbegin(), m_projects.cend(),
                                      [&](const JiraProject &p) { return p.key == *m_selectedProjectKey; });
    if (project == m_projects.cend())
        return appName;
    // No chosen board yields the end iterator as well, so the one test below covers both that and
    // a board id not in the list.
    const auto board = m_selectedBoardId
        ? std::find_if(m_boards.cbegin(), m_boards.cend(),
                       [&](const JiraAgileBoard &b) { return b.id == *m_selectedBoardId; })
        : m_boards.cend();
    if (board == m_boards.cend())
        return project->name;
    return project->name + QStringLiteral(" - ") + board->name;
}

QVariant MainViewModel::selectedProjectKeyValue() const
{
    // An invalid QVariant stands for no choice; the setter below turns it back into an empty
    // optional.
    return m_selectedProjectKey ? QVariant(*m_selectedProjectKey) : QVariant();
}

void MainViewModel::setSelectedProjectKeyValue(const QVariant &key)
{
    setSelectedProjectKey(key.isNull() || !key.isValid() ? std::nullopt : std::optional(key.toString()));
}

QVariant MainViewModel::selectedBoardIdValue() const
{
    return m_selectedBoardId ? QVariant(*m_selectedBoardId) : QVariant();
}

void MainViewModel::setSelectedBoardIdValue(const QVariant &id)
{
    // Null and invalid both mean no board, which keeps them apart from a real id of 0.
    setSelectedBoardId(id.isNull() || !id.isValid() ? std::nullopt : std::optional(id.toLongLong()));
}

QVariantList MainViewModel::projectList() const
{
    return jsonList(m_projects);
}

QVariantList MainViewModel::boardList() const
{
    return jsonList(m_boards);
}

QVariantList MainViewModel::assignableUserList() const
{
    return jsonList(m_assignableUsers);
}

// Built anew at each read. The QVariantMap orders its entries by field id, whatever the hash's
// order.
QVariantMap MainViewModel::fieldDefinitionMap() const
{
    QVariantMap map;
    for (auto it = m_fieldDefinitions.cbegin(); it != m_fieldDefinitions.cend(); ++it)
        map.insert(it.key(), it->toJson().toVariant());
    return map;
}

void MainViewModel::setProjects(const QList<JiraProject> &projects)
{
    // A reload that brings the same list sends no signal, so bindings are not evaluated again for
    // nothing. The setters below do likewise.
    if (projects == m_projects)
        return;
    m_projects = projects;
    emit projectsChanged();
}

void MainViewModel::setBoards(const QList<JiraAgileBoard> &boards)
{
    if (boards == m_boards)
        return;
    m_boards = boards;
    emit boardsChanged();
}

void MainViewModel::setAssignableUsers(const QList<JiraUser> &users)
{
    if (users == m_assignableUsers)
        return;
    m_assignableUsers = users;
    emit assignableUsersChanged();
}

void MainViewModel::setFieldDefinitions(const QHash<QString, JiraField> &fields)
{
    if (fields == m_fieldDefinitions)
        return;
    m_fieldDefinitions = fields;
    // The board gets the definitions before the signal. The member is set earlier still, because
    // updateStoryPointsField() reads it when the signal arrives.
    m_boardViewModel->setFieldDefinitions(fields);
    emit fieldDefinitionsChanged();
}

// Signals only a change: when a second load of a list starts during the first, the flag is raised
// already and nothing is sent.
void MainViewModel::setFlag(bool &flag, bool value, void (MainViewModel::*changed)())
{
    if (flag == value)
        return;
    flag = value;
    emit(this->*changed)();
}

void MainViewModel::setError(QString &error, const QString &message, void (MainViewModel::*changed)())
{
    // Compares the text as it will be shown, so two failures that read the same to the user send
    // one signal.
    const QString value = *shownMessage(message);
    if (error == value)
        return;
    error = value;
    emit(this->*changed)();
}

void MainViewModel::onBoardRefreshed()
{
    emit boardRefreshed();
    m_issueDetailViewModel->refreshVersions();
    // The open issue left the board: it is read again, and a 404 marks it gone in the panel. After
    // a change whose outcome was not known, the read-back does that, and ends the user's own delete
    // or archive as one Jira answered. An issue whose panel was closed is not read.
    const std::optional<QString> &shown = m_issueDetailViewModel->issueKey();
    // The order of the tests counts: the key must be present before the later ones dereference it.
    // issue() also has to hold something, so a panel whose issue has not arrived is not loaded a
    // second time.
    if (shown && shown == m_boardViewModel->selectedIssueKey() && m_issueDetailViewModel->issue()
        && !m_boardViewModel->issueData(*shown).isValid() && !m_issueDetailViewModel->awaitsReadBack(*shown))
        m_issueDetailViewModel->loadIssue(*shown);
    // A change whose outcome was not known: Jira may answer again now.
    m_services.unsettledChanges.startReadBack();
    // A site whose field definitions failed to load is asked again after every refresh.
    if (m_fieldDefinitions.isEmpty())
        loadFieldDefinitions();
}

void MainViewModel::updateStoryPointsField()
{
    // The board's estimation field when it names one, else the site's own story-points field.
    const auto &configuration = m_boardViewModel->boardConfiguration();
    // Each test guards the next dereference, so no configuration, no estimation or no field in it
    // all lead to the site's field. Before the definitions have loaded that search runs over an
    // empty list, and fieldDefinitionsChanged repeats it.
    m_issueDetailViewModel->setEstimationFieldId(
        configuration && configuration->estimation && configuration->estimation->field
            ? std::optional(configuration->estimation->field->fieldId)
            : storyPointsFieldId(m_fieldDefinitions.values()));
}

void MainViewModel::onIssueChangedByBoard(const QString &issueKey)
{
    // The open panel shows the issue as the service now has it.
    if (m_issueDetailViewModel->issueKey() == issueKey)
        m_issueDetailViewModel->loadIssue(issueKey);
}

void MainViewModel::onAutoRefreshTimeout()
{
    // A slow load is not made slower by piling more loads on it.
    if (m_boardViewModel->isLoadUnderWay()) {
        // The skipped refresh is not made up for when the load ends; the repeating timer tries
        // again a full period later.
        qCInfo(lcBoard, "Skipping the auto-refresh: the board is still loading");
        return;
    }
    qCInfo(lcBoard, "Auto-refreshing board");
    m_boardViewModel->startRefresh();
}

void MainViewModel::onAutoRefreshSettingsChanged()
{
    // Setting up again covers every case: it starts, stops or restarts the timer with the new
    // interval, counted from now. After stop() the wish is off, so a settings change does nothing.
    if (m_autoRefreshWanted)
        setupAutoRefresh();
}

} // namespace quillmere
