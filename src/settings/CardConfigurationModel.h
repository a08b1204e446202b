#pragma once

#include "AppState.h"
#include "JiraField.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQmlIntegration>

namespace quillmere {

// The card appearance tab's state: the site's fields a card can show, the search over them,
// and the chosen ones, which live in the settings (cardExtraFieldIds) and nowhere else.
class CardConfigurationModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // Takes the settings and the field service of the application state.
    Q_PROPERTY(quillmere::AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(bool isLoadingFields READ isLoadingFields NOTIFY loadStateChanged)
    // The last failed load's message; empty when the last load did not fail.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadStateChanged)
    Q_PROPERTY(bool hasAvailableFields READ hasAvailableFields NOTIFY fieldsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // Fields as {"id", "name", "summary"} (summary empty without a schema).
    Q_PROPERTY(QVariantList chosenFields READ chosenFields NOTIFY fieldsChanged)
    // The first resultLimit candidates.
    Q_PROPERTY(QVariantList candidateFields READ candidateFields NOTIFY fieldsChanged)
    // How many candidates the list leaves out.
    Q_PROPERTY(int moreCandidateCount READ moreCandidateCount NOTIFY fieldsChanged)

public:
    explicit CardConfigurationModel(QObject *parent = nullptr);

    AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    // Without a field service nothing is ever loaded.
    void setSources(AppSettings *settings, FieldService *fieldService);

    // Never throws: a failure ends in loadError().
    QCoro::Task<> loadFields();
    // Starts a load unless one is running.
    Q_INVOKABLE void startLoadFields();
    // Appends the id when it is not chosen yet, or removes every occurrence of it.
    Q_INVOKABLE void setFieldShown(const QString &fieldId, bool shown);
    // Clears every chosen id, those of fields the site no longer offers too.
    Q_INVOKABLE void removeAll();

    bool isLoadingFields() const { return m_isLoadingFields; }
    QString loadError() const { return m_loadError; }
    bool hasAvailableFields() const { return !m_availableFields.isEmpty(); }
    const QList<JiraField> &availableFields() const { return m_availableFields; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QVariantList chosenFields() const;
    QVariantList candidateFields() const;
    int moreCandidateCount() const;

signals:
    void appStateChanged();
    void loadStateChanged();
    void fieldsChanged();
    void searchTextChanged();

private:
    QStringList chosenIds() const;
    void setLoadState(bool loading, const QString &error);

    QPointer<AppState> m_appState;
    QPointer<AppSettings> m_settings;
    QPointer<FieldService> m_fieldService;
    QList<JiraField> m_availableFields;
    bool m_isLoadingFields = false;
    QString m_loadError;
    QString m_searchText;
};

} // namespace quillmere
