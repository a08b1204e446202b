/*
 * Supplies the filter lists from the loaded board and carries the toggles back to it. setAppState
 * subscribes to the application state, and followMainViewModel moves the board subscriptions
 * whenever the main view model changes; both lead to listsChanged. A toggle writes the settings
 * first, because pushHiddenSetsToBoard then reads both hidden sets from there.
 */
#include "FilterSettingsModel.h"

#include "AppSettings.h"
#include "AppState.h"
#include "BoardViewModel.h"
#include "MainViewModel.h"

namespace quillmere {

FilterSettingsModel::FilterSettingsModel(QObject *parent)
    : QObject(parent)
{
}

void FilterSettingsModel::setAppState(AppState *state)
{
    if (state == m_appState)
        return;
    if (m_appState) {
        disconnect(m_appState, nullptr, this, nullptr);
        // The settings are a separate sender, so disconnecting from the state alone would leave
        // this connection in place.
        disconnect(m_appState->settings(), nullptr, this, nullptr);
    }
    m_appState = state;
    if (m_appState) {
        connect(m_appState, &AppState::mainViewModelChanged, this, &FilterSettingsModel::followMainViewModel);
        connect(m_appState->settings(), &AppSettings::hiddenStatusIdsChanged, this,
                &FilterSettingsModel::listsChanged);
    }
    // Called directly because a new state may already have its view model and would send no signal
    // for it. With a null state this call lets go of the old board.
    followMainViewModel();
    emit appStateChanged();
}

BoardViewModel *FilterSettingsModel::boardViewModel() const
{
    auto *main = m_appState ? qobject_cast<MainViewModel *>(m_appState->mainViewModel()) : nullptr;
    return main ? main->boardViewModel() : nullptr;
}

void FilterSettingsModel::followMainViewModel()
{
    // The QPointer turns null when the board is destroyed, so only a living board is disconnected.
    if (m_followedBoard)
        disconnect(m_followedBoard, nullptr, this, nullptr);
    m_followedBoard = boardViewModel();
    if (m_followedBoard) {
        connect(m_followedBoard, &BoardViewModel::discoveredIssueTypesChanged, this,
                &FilterSettingsModel::listsChanged);
        connect(m_followedBoard, &BoardViewModel::discoveredStatusesChanged, this,
                &FilterSettingsModel::listsChanged);
    }
    emit listsChanged();
}

QVariantList FilterSettingsModel::issueTypes() const
{
    const BoardViewModel *board = boardViewModel();
    return board ? board->discoveredIssueTypeList() : QVariantList();
}

QVariantList FilterSettingsModel::statuses() const
{
    const BoardViewModel *board = boardViewModel();
    return board ? board->discoveredStatusList() : QVariantList();
}

QStringList FilterSettingsModel::otherHiddenStatusIds() const
{
    if (!m_appState)
        return {};
    // Without a board this set stays empty and every hidden status id is listed. With 3 and 7
    // hidden and only 3 on the board, the result is 7.
    QSet<QString> onBoard;
    if (const BoardViewModel *board = boardViewModel()) {
        for (const auto &status : board->discoveredStatuses())
            onBoard.insert(status.first);
    }
    QStringList others;
    for (const QString &id : m_appState->settings()->hiddenStatusIdList()) {
        if (!onBoard.contains(id))
            others.append(id);
    }
    return others;
}

void FilterSettingsModel::setIssueTypeShown(const QString &issueTypeId, bool shown)
{
    if (!m_appState)
        return;
    AppSettings *settings = m_appState->settings();
    // The set is changed as a local copy and written back whole. Showing an id that is not hidden,
    // or hiding one twice, leaves it as it was.
    QSet<QString> hidden = settings->hiddenIssueTypeIds();
    if (shown)
        hidden.remove(issueTypeId);
    else
        hidden.insert(issueTypeId);
    settings->setHiddenIssueTypeIds(hidden);
    pushHiddenSetsToBoard();
}

void FilterSettingsModel::setStatusShown(const QString &statusId, bool shown)
{
    if (!m_appState)
        return;
    AppSettings *settings = m_appState->settings();
    QSet<QString> hidden = settings->hiddenStatusIds();
    if (shown)
        hidden.remove(statusId);
    else
        hidden.insert(statusId);
    settings->setHiddenStatusIds(hidden);
    pushHiddenSetsToBoard();
}

void FilterSettingsModel::pushHiddenSetsToBoard()
{
    BoardViewModel *board = boardViewModel();
    // The settings already hold the change at this point, so a toggle without a board is still
    // stored.
    if (!board)
        return;
    const AppSettings *settings = m_appState->settings();
    // Starting from the board's current state keeps the rest of its filter; only the two hidden
    // sets are replaced.
    FilterState state = board->filterState();
    state.hiddenIssueTypeIds = settings->hiddenIssueTypeIds();
    state.hiddenStatusIds = settings->hiddenStatusIds();
    board->setFilterState(state);
    board->saveHiddenFilters();
}

} // namespace quillmere
