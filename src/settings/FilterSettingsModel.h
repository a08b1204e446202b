#pragma once

#include "AppState.h"
#include "BoardViewModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration>

namespace quillmere {


// The filters tab's lists, taken from the board the main window has loaded, and its toggles:
// each writes the hidden sets to the settings and hands both to the board's filter at once.
class FilterSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(quillmere::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // The loaded board's issue types in their JSON form, sorted by name.
    Q_PROPERTY(QVariantList issueTypes READ issueTypes NOTIFY listsChanged)
    // The loaded board's statuses as {"id", "name"}, named after their columns, in board order.
    Q_PROPERTY(QVariantList statuses READ statuses NOTIFY listsChanged)
    // Hidden status ids the loaded board does not have: kept hidden, and still removable here.
    Q_PROPERTY(QStringList otherHiddenStatusIds READ otherHiddenStatusIds NOTIFY listsChanged)

public:
    explicit FilterSettingsModel(QObject *parent = nullptr);

    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);

    QVariantList issueTypes() const;
    QVariantList statuses() const;
    QStringList otherHiddenStatusIds() const;

    Q_INVOKABLE void setIssueTypeShown(const QString &issueTypeId, bool shown);
    Q_INVOKABLE void setStatusShown(const QString &statusId, bool shown);

signals:
    void appStateChanged();
    void listsChanged();

private:
    // The main window's board, when the main window has made its view model.
    BoardViewModel *boardViewModel() const;
    void followMainViewModel();
    void pushHiddenSetsToBoard();

    QPointer<AppState> m_appState;
    QPointer<BoardViewModel> m_followedBoard;
};

} // namespace quillmere
