/*
 * Backs the choice of extra card fields: it loads the fields Jira has, and splits them into those
 * chosen and those that could still be added. The chosen ids live in AppSettings alone, so an edit
 * goes there and comes back as fieldsChanged() through the settings' own signal. The row lists are
 * worked out anew on each read from the loaded fields, the chosen ids and the search text, which
 * is why a change to any of these emits fieldsChanged().
 */
#include "CardConfigurationModel.h"

#include "APIError.h"
#include "AppSettings.h"
#include "AppState.h"
#include "CardFieldCatalogue.h"
#include "FieldService.h"
#include "Loggers.h"
#include "ShownName.h"

namespace quillmere {

namespace {

QVariantList rows(const QList<JiraField> &fields)
{
    QVariantList list;
    for (const JiraField &field : fields) {
        list.append(QVariantMap {
            {QStringLiteral("id"), field.id},
            {QStringLiteral("name"), field.name},
            {QStringLiteral("summary"),
             field.schema ? CardFieldCatalogue::schemaSummary(*field.schema) : QString()},
        });
    }
    return list;
}

} // namespace

CardConfigurationModel::CardConfigurationModel(QObject *parent)
    : QObject(parent)
{
}

void CardConfigurationModel::setAppState(AppState *state)
{
    if (state == m_appState)
        return;
    m_appState = state;
    setSources(state ? state->settings() : nullptr, state ? &state->fieldService() : nullptr);
    emit appStateChanged();
}

void CardConfigurationModel::setSources(AppSettings *settings, FieldService *fieldService)
{
    // Without this, a change in the previous settings would still make views reread lists that no
    // longer depend on them.
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    m_fieldService = fieldService;
    if (m_settings)
        connect(m_settings, &AppSettings::cardExtraFieldIdsChanged, this,
                &CardConfigurationModel::fieldsChanged);
    emit fieldsChanged();
}

QCoro::Task<> CardConfigurationModel::loadFields()
{
    if (!m_fieldService)
        co_return;
    // Set before the first suspension, so that startLoadFields() finds the load running. It also
    // clears the message of an earlier failed load.
    setLoadState(true, QString());
    // The model may be destroyed during the fetch, so this is checked on resuming, before the
    // result or the failure is stored.
    QPointer<CardConfigurationModel> self(this);
    QPointer<FieldService> service = m_fieldService;

    QList<JiraField> fields;
    std::exception_ptr failure;
    try {
        fields = co_await service->fetchFields(false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const QString message = APIError::describe(failure);
        qCCritical(lcSettings, "Failed to load fields: %s", qUtf8Printable(message));
        setLoadState(false, message);
        co_return;
    }
    // Replaced only after a successful fetch: a failed reload returns above and leaves the fields
    // loaded earlier in place.
    m_availableFields = CardFieldCatalogue::offeredFields(fields);
    // Announced before loading ends, so a view that waits for the load to finish finds the new
    // fields already there.
    emit fieldsChanged();
    setLoadState(false, QString());
}

void CardConfigurationModel::startLoadFields()
{
    // One load at a time: a showing while one runs waits for that one.
    if (!m_isLoadingFields)
        loadFields();
}

void CardConfigurationModel::setFieldShown(const QString &fieldId, bool shown)
{
    if (!m_settings)
        return;
    // Works on a copy and writes the whole list back. A newly shown field goes to the end, so the
    // others keep their order, and showing one already chosen returns without a write.
    QStringList ids = m_settings->cardExtraFieldIds();
    if (shown) {
        if (ids.contains(fieldId))
            return;
        ids.append(fieldId);
    } else {
        ids.removeAll(fieldId);
    }
    m_settings->setCardExtraFieldIds(ids);
}

void CardConfigurationModel::removeAll()
{
    if (m_settings)
        m_settings->setCardExtraFieldIds({});
}

void CardConfigurationModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    // The search text filters the candidates, so their rows and the count of the remaining ones
    // have to be read again.
    emit fieldsChanged();
}

QVariantList CardConfigurationModel::chosenFields() const
{
    return rows(CardFieldCatalogue::chosenFields(m_availableFields, chosenIds()));
}

QVariantList CardConfigurationModel::candidateFields() const
{
    const QList<JiraField> candidates =
        CardFieldCatalogue::candidateFields(m_availableFields, chosenIds(), m_searchText);
    return rows(candidates.mid(0, CardFieldCatalogue::resultLimit));
}

int CardConfigurationModel::moreCandidateCount() const
{
    const qsizetype count =
        CardFieldCatalogue::candidateFields(m_availableFields, chosenIds(), m_searchText).size();
    // Counts what candidateFields() cuts off: were the limit 20, 30 matches would give 20 rows and
    // a count of 10 here, and 15 matches would give 0 rather than -5. Both methods have to filter
    // with the same arguments for the numbers to agree.
    return int(std::max<qsizetype>(0, count - CardFieldCatalogue::resultLimit));
}

QStringList CardConfigurationModel::chosenIds() const
{
    return m_settings ? m_settings->cardExtraFieldIds() : QStringList();
}

void CardConfigurationModel::setLoadState(bool loading, const QString &message)
{
    const QString error = *shownMessage(message);
    // The state and its message are compared and signalled together, so a view never hears of a
    // finished load before its error is stored.
    if (loading == m_isLoadingFields && error == m_loadError)
        return;
    m_isLoadingFields = loading;
    m_loadError = error;
    emit loadStateChanged();
}

} // namespace quillmere
