/*
 * Loads and holds what the create form shows, and hands it to QML as plain values. Choosing a type
 * drops the chosen parent and starts loadCreateMeta, whose answer seeds default values and the
 * reporter. Setters store and signal only on a real change, and the constructor ties the edit
 * signals to recheckMessages so that shown errors follow the input. Loads can overlap: generation
 * numbers discard answers that a newer request has overtaken, and failures are caught as text,
 * then handled once a QPointer shows that the form still exists.
 */
#include "CreateIssueViewModel.h"

#include "APIError.h"
#include "CreateIssueLog.h"
#include "FieldService.h"
#include "IssueService.h"
#include "JiraAPIClient.h"
#include "JiraProject.h"
#include "OneLineText.h"
#include "QmlRecords.h"
#include "ShownName.h"
#include "UserService.h"

#include <QPointer>

#include <algorithm>

namespace quillmere {

// Jira's own field ids. Lookups are case-sensitive, so "fixVersions" and "duedate" must keep
// exactly this spelling.
const QSet<QString> CreateIssueViewModel::standardCreateFieldIds = {
    QStringLiteral("summary"),     QStringLiteral("description"), QStringLiteral("issuetype"),
    QStringLiteral("project"),     QStringLiteral("attachment"),  QStringLiteral("priority"),
    QStringLiteral("assignee"),    QStringLiteral("labels"),      QStringLiteral("components"),
    QStringLiteral("fixVersions"), QStringLiteral("duedate"),
};

CreateIssueViewModel::CreateIssueViewModel(QString projectKey, const Services &services, QObject *parent)
    : QObject(parent)
    , m_projectKey(std::move(projectKey))
    , m_services(services)
    , m_pendingAttachments(new PendingAttachmentListModel(this))
    , m_additionalFieldModel(new AdditionalFieldListModel(*this))
{
    // New metadata counts as an edit, because it can change whether a marked field is still
    // required. recheckMessages returns at once while nothing is marked, so typing costs little
    // before the first failed check.
    for (const auto edited :
         {&CreateIssueViewModel::summaryChanged, &CreateIssueViewModel::descriptionChanged,
          &CreateIssueViewModel::selectedPriorityChanged, &CreateIssueViewModel::selectedAssigneeChanged,
          &CreateIssueViewModel::labelsChanged, &CreateIssueViewModel::selectedFixVersionsChanged,
          &CreateIssueViewModel::selectedComponentsChanged, &CreateIssueViewModel::dueDateChanged,
          &CreateIssueViewModel::selectedParentChanged, &CreateIssueViewModel::additionalFieldValuesChanged,
          &CreateIssueViewModel::createMetaChanged})
        connect(this, edited, this, &CreateIssueViewModel::recheckMessages);
    // The signal comes from the service, so a form can hear about a create whose own coroutine has
    // already ended. Qt drops the connection when either side is destroyed.
    connect(&m_services.issueService, &IssueService::unansweredCreateSettled, this,
            &CreateIssueViewModel::settleEarlierCreate);
}

// Loads

QCoro::Task<> CreateIssueViewModel::loadIssueTypes()
{
    QPointer<CreateIssueViewModel> self(this);
    JiraAPIClient &client = m_services.apiClient;
    setFlag(m_isLoadingIssueTypes, true, &CreateIssueViewModel::isLoadingIssueTypesChanged);
    // Clears the message of an earlier attempt, so a retry that works leaves no old error behind.
    setError(std::nullopt);

    std::optional<JiraProject> project;
    std::optional<QString> failure;
    try {
        const JiraEndpoint endpoint = JiraEndpoint::Project {.idOrKey = m_projectKey};
        HTTPRequest request = co_await client.buildRequest(endpoint);
        project = co_await client.performWithRetry<JiraProject>(std::move(request), 0);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    if (!self)
        co_return;

    if (failure) {
        setError(QStringLiteral("Failed to load issue types: ") + *failure);
        qCCritical(lcCreateIssue, "Failed to load issue types: %s", qUtf8Printable(*failure));
    } else {
        // A project answer without issue types gives an empty list, not a failure. Nothing is then
        // selected below, and startLoadIssueTypes will ask again next time.
        m_issueTypes = project->issueTypes.value_or(QList<JiraIssueType>());
        emit issueTypesChanged();
        // A type already chosen is kept. Otherwise the first one that is not a subtask is taken:
        // from Sub-task, Bug, Task it is Bug. If all are subtasks the selection stays empty and no
        // metadata is loaded.
        if (!m_selectedIssueType) {
            const auto found = std::find_if(m_issueTypes.cbegin(), m_issueTypes.cend(),
                                            [](const JiraIssueType &type) { return !type.subtask; });
            setSelectedIssueType(found == m_issueTypes.cend() ? std::nullopt
                                                              : std::optional<JiraIssueType>(*found));
        }
        qCInfo(lcCreateIssue, "Loaded %lld issue types for project %s", qint64(m_issueTypes.size()),
               qUtf8Printable(m_projectKey));
    }
    // Lowered on both paths, after the list or the error is in place.
    setFlag(m_isLoadingIssueTypes, false, &CreateIssueViewModel::isLoadingIssueTypesChanged);
}

QCoro::Task<> CreateIssueViewModel::loadCreateMeta(QString issueTypeId)
{
    QPointer<CreateIssueViewModel> self(this);
    FieldService &fieldService = m_services.fieldService;
    // Numbers this load. If it is 4 and another type is chosen meanwhile, the counter reads 5, and
    // the answer to 4 is dropped without touching the loading flag, which by then belongs to load
    // 5.
    const quint64 generation = ++m_metaGeneration;
    setFlag(m_isLoadingMeta, true, &CreateIssueViewModel::isLoadingMetaChanged);
    // Marks from the previous type's fields may not apply to the new one.
    setValidationErrors({});

    std::optional<CreateMetaResponse> meta;
    std::optional<QString> failure;
    try {
        meta = co_await fieldService.fetchCreateMeta(m_projectKey, issueTypeId);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    // An answer for a type that is no longer the newest choice is dropped.
    if (!self || generation != m_metaGeneration)
        co_return;

    if (failure) {
        // The older metadata is left in place. If it belongs to another type, createMetaIsCurrent
        // stays false and runCreateIssue refuses to submit until a load works.
        setError(QStringLiteral("Failed to load field metadata: ") + *failure);
        qCCritical(lcCreateIssue, "Failed to load create metadata: %s", qUtf8Printable(*failure));
        setFlag(m_isLoadingMeta, false, &CreateIssueViewModel::isLoadingMetaChanged);
        co_return;
    }

    m_createMeta = std::move(meta);
    // Set before the signal, so listeners find metadata and type id that match.
    // createMetaIsCurrent is still false at this point, as the loading flag falls only at the end.
    m_createMetaIssueTypeId = issueTypeId;
    emit createMetaChanged();
    // Runs before the reporter is fetched, so the defaults do not have to wait for another
    // request.
    applyCreateMetaDefaults(*m_createMeta);
    // Awaited before loading counts as finished, so the reporter has had its chance to be filled
    // in by then. Another type can be chosen during this wait, hence the second generation check.
    co_await loadCurrentUser();
    if (!self || generation != m_metaGeneration)
        co_return;

    QStringList keys = m_createMeta->fields.keys();
    keys.sort();
    qCInfo(lcCreateIssue, "createMeta fields for issue type %s: [%s]", qUtf8Printable(issueTypeId),
           qUtf8Printable(keys.join(QStringLiteral(", "))));
    qCInfo(lcCreateIssue, "Loaded create metadata for issue type: %s", qUtf8Printable(issueTypeId));
    setFlag(m_isLoadingMeta, false, &CreateIssueViewModel::isLoadingMetaChanged);
}

// Fills in the new type's defaults without overwriting what the user entered. m_seededDefaults
// holds the ids whose present value came from a default. A first pass removes seeded values the
// new type has no default for, and a second sets the new ones.
void CreateIssueViewModel::applyCreateMetaDefaults(const CreateMetaResponse &meta)
{
    // Gathers the changes of both passes into one signal at the end.
    bool valuesChanged = false;
    // A default belongs to its issue type: one the user never touched goes when the new type
    // has none for that field.
    const QSet<QString> seeded = m_seededDefaults;
    // Walks a copy because the body removes ids from m_seededDefaults.
    for (const QString &fieldId : seeded) {
        const auto field = meta.fields.constFind(fieldId);
        // The type has a default of its own here, so the second pass decides what becomes of the
        // value.
        if (field != meta.fields.constEnd() && field->defaultValue)
            continue;
        m_seededDefaults.remove(fieldId);
        if (fieldId == QLatin1String("priority")) {
            m_selectedPriority.reset();
            emit selectedPriorityChanged();
        } else if (m_additionalFieldValues.remove(fieldId)) {
            valuesChanged = true;
        }
    }

    for (auto it = meta.fields.constBegin(); it != meta.fields.constEnd(); ++it) {
        const QString &fieldId = it.key();
        const CreateMetaField &field = it.value();
        if (!field.defaultValue)
            continue;
        // This means only "not seeded", so it is also true for a field with no value at all. That
        // is why it is tested together with the presence of a value below.
        const bool userEntered = !m_seededDefaults.contains(fieldId);
        if (fieldId == QLatin1String("priority")) {
            // A default priority counts only by its id, which is looked up in the allowed values
            // to get the whole record. With default 3 and allowed 1, 2 and 3, the record of 3 is
            // selected. With only 1 and 2 allowed there is no match: an earlier seeded priority is
            // cleared and the field no longer counts as seeded.
            const std::optional<AnyCodableValue> id = (*field.defaultValue)[QStringLiteral("id")];
            const std::optional<QString> idText = id ? id->stringValue() : std::nullopt;
            if (!idText || (m_selectedPriority && userEntered))
                continue;
            std::optional<AllowedValue> match;
            for (const AllowedValue &value : field.allowedValues.value_or(QList<AllowedValue>())) {
                if (value.id == *idText) {
                    match = value;
                    break;
                }
            }
            if (match)
                m_seededDefaults.insert(fieldId);
            else
                m_seededDefaults.remove(fieldId);
            if (m_selectedPriority != match) {
                m_selectedPriority = match;
                emit selectedPriorityChanged();
            }
            continue;
        }
        if (m_additionalFieldValues.contains(fieldId) && userEntered)
            continue;
        // Other defaults are stored as they came. A value seeded by the previous type is replaced
        // here, while one the user entered was passed over above.
        m_additionalFieldValues.insert(fieldId, *field.defaultValue);
        m_seededDefaults.insert(fieldId);
        valuesChanged = true;
    }
    if (valuesChanged)
        emit additionalFieldValuesChanged();
}

QCoro::Task<> CreateIssueViewModel::loadCurrentUser()
{
    const QString reporter = QStringLiteral("reporter");
    // Only an empty reporter field is filled, and only if the type has one.
    if (!metaHasField(reporter) || m_userFieldSelections.contains(reporter))
        co_return;
    // The user is asked for once and then reused for later types. A failed request leaves this
    // empty, so the next metadata load tries again.
    if (!m_currentUser) {
        QPointer<CreateIssueViewModel> self(this);
        UserService &userService = m_services.userService;
        std::optional<JiraUser> user;
        std::optional<QString> failure;
        try {
            user = co_await userService.fetchCurrentUser();
        } catch (...) {
            failure = APIError::describe(std::current_exception());
        }
        if (!self)
            co_return;
        if (failure) {
            // Only logged: the form stays usable and the reporter can still be chosen by hand.
            qCCritical(lcCreateIssue, "Failed to load current user: %s", qUtf8Printable(*failure));
            co_return;
        }
        m_currentUser = std::move(user);
        emit currentUserChanged();
    }
    // Tested again because, during the wait, the user may have picked a reporter or other metadata
    // may have replaced the old.
    if (m_currentUser && metaHasField(reporter) && !m_userFieldSelections.contains(reporter))
        setUserFieldSelection(m_currentUser, reporter);
}

QCoro::Task<> CreateIssueViewModel::loadAssignableUsers()
{
    // One load at a time, and none once there is a list. After a failure or an empty answer the
    // list is still empty, so the next call asks again.
    if (!m_assignableUsers.isEmpty() || m_isLoadingAssignableUsers)
        co_return;
    QPointer<CreateIssueViewModel> self(this);
    UserService &userService = m_services.userService;
    setFlag(m_isLoadingAssignableUsers, true, &CreateIssueViewModel::isLoadingAssignableUsersChanged);

    std::optional<QList<JiraUser>> users;
    std::optional<QString> failure;
    try {
        users = co_await userService.fetchAssignableUsers(m_projectKey);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure) {
        // Logged without an error on the form; the assignee list simply stays empty.
        qCCritical(lcCreateIssue, "Failed to load assignable users: %s", qUtf8Printable(*failure));
    } else {
        m_assignableUsers = std::move(*users);
        emit assignableUsersChanged();
    }
    setFlag(m_isLoadingAssignableUsers, false, &CreateIssueViewModel::isLoadingAssignableUsersChanged);
}

QCoro::Task<> CreateIssueViewModel::searchUsers(QString query)
{
    // Raised before the test for empty text, so emptying the search box also discards an answer
    // still on its way. Without that, old results would reappear under an empty box.
    const quint64 generation = ++m_userSearchGeneration;
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        if (!m_userSearchResults.isEmpty()) {
            m_userSearchResults.clear();
            emit userSearchResultsChanged();
        }
        co_return;
    }
    QPointer<CreateIssueViewModel> self(this);
    UserService &userService = m_services.userService;
    std::optional<QList<JiraUser>> users;
    std::optional<QString> failure;
    try {
        // The text goes out as typed; the trimmed copy serves only to tell whether there is
        // anything to search for.
        users = co_await userService.searchUsers(query);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    // Only the newest query's answer is shown, whichever arrives last.
    if (!self || generation != m_userSearchGeneration)
        co_return;
    if (failure) {
        qCCritical(lcCreateIssue, "User search failed: %s", qUtf8Printable(*failure));
        // Results of the previous search stay in place when this one fails.
        co_return;
    }
    m_userSearchResults = std::move(*users);
    emit userSearchResultsChanged();
}

void CreateIssueViewModel::startLoadIssueTypes()
{
    // A form shown again has them, and keeps what it says.
    if (m_issueTypes.isEmpty())
        loadIssueTypes();
}

// Starts the load without waiting. The coroutine catches its own request failures, so the dropped
// task hides no error, and calling this repeatedly is harmless because a running or finished load
// returns at once.
void CreateIssueViewModel::startLoadAssignableUsers()
{
    loadAssignableUsers();
}

void CreateIssueViewModel::startSearchUsers(const QString &query)
{
    searchUsers(query);
}

void CreateIssueViewModel::startLoadParentCandidates()
{
    loadParentCandidates();
}

// State

void CreateIssueViewModel::setSelectedIssueType(const std::optional<JiraIssueType> &type)
{
    // Types are compared by id here, with no type counting as an empty id. A refreshed record of
    // the same type is stored and signalled but keeps the chosen parent.
    const auto idOf = [](const std::optional<JiraIssueType> &t) { return t ? t->id : QString(); };
    const bool typeChanged = idOf(m_selectedIssueType) != idOf(type);
    if (m_selectedIssueType != type) {
        m_selectedIssueType = type;
        emit selectedIssueTypeChanged();
    }
    // The parents a type takes differ from type to type.
    if (typeChanged)
        resetParentChoice();
    if (!type) {
        // Makes a load still running out of date. Such a load returns without lowering the flag,
        // so it has to be lowered here.
        ++m_metaGeneration;
        setFlag(m_isLoadingMeta, false, &CreateIssueViewModel::isLoadingMetaChanged);
        return;
    }
    // Loads even when the same type is chosen again. That is how a failed load is repeated, and
    // the message in runCreateIssue tells the user to do just this.
    loadCreateMeta(type->id);
}

void CreateIssueViewModel::resetParentChoice()
{
    // The number moves on and the flag falls even when the list is empty, so a reset also counts
    // before any candidates have arrived.
    ++m_parentGeneration;
    setFlag(m_isLoadingParents, false, &CreateIssueViewModel::isLoadingParentsChanged);
    if (!m_parentCandidates.isEmpty()) {
        m_parentCandidates.clear();
        emit parentCandidatesChanged();
    }
    setSelectedParent(std::nullopt);
}

void CreateIssueViewModel::setSummary(const QString &typed)
{
    // Reduced to one line before comparing, so input with the same one-line form raises no signal.
    const QString summary = oneLineText(typed);
    if (m_summary == summary)
        return;
    m_summary = summary;
    emit summaryChanged();
}

void CreateIssueViewModel::setDescription(const std::optional<ADFDocument> &description)
{
    // The comparison lets QML write back the value it has just read without setting off another
    // round of signals. The other setters do the same.
    if (m_description == description)
        return;
    m_description = description;
    emit descriptionChanged();
}

void CreateIssueViewModel::setSelectedPriority(const std::optional<AllowedValue> &priority)
{
    // Done before the comparison on purpose. Picking the very priority that a default had seeded
    // changes no value, but makes it the user's choice, which applyCreateMetaDefaults then leaves
    // alone for the next type.
    m_seededDefaults.remove(QStringLiteral("priority"));
    if (m_selectedPriority == priority)
        return;
    m_selectedPriority = priority;
    emit selectedPriorityChanged();
}

void CreateIssueViewModel::setSelectedAssignee(const std::optional<JiraUser> &user)
{
    if (m_selectedAssignee == user)
        return;
    m_selectedAssignee = user;
    emit selectedAssigneeChanged();
}

void CreateIssueViewModel::setLabels(const QStringList &labels)
{
    if (m_labels == labels)
        return;
    m_labels = labels;
    emit labelsChanged();
}

void CreateIssueViewModel::setSelectedFixVersions(const QList<AllowedValue> &versions)
{
    if (m_selectedFixVersions == versions)
        return;
    m_selectedFixVersions = versions;
    emit selectedFixVersionsChanged();
}

void CreateIssueViewModel::setSelectedComponents(const QList<AllowedValue> &components)
{
    if (m_selectedComponents == components)
        return;
    m_selectedComponents = components;
    emit selectedComponentsChanged();
}

void CreateIssueViewModel::setUserSearchQuery(const QString &query)
{
    // Stores the text only; the search itself is started through startSearchUsers.
    if (m_userSearchQuery == query)
        return;
    m_userSearchQuery = query;
    emit userSearchQueryChanged();
}

void CreateIssueViewModel::setSelectedParent(const std::optional<JiraIssue> &issue)
{
    if (m_selectedParent == issue)
        return;
    m_selectedParent = issue;
    emit selectedParentChanged();
}

void CreateIssueViewModel::setPendingAttachments(const QList<PendingAttachment> &attachments)
{
    // Replaces the whole list. The files are added without a failure reason, unlike those that
    // uploadPendingAttachments puts back.
    m_pendingAttachments->clear();
    for (const PendingAttachment &attachment : attachments)
        m_pendingAttachments->append(attachment);
}

// Changes one of the form's flags through the reference and then emits the signal passed with it.
// The new value is in place before the signal, so a handler that reads the property sees it.
// Callers must pair each flag with its own signal.
void CreateIssueViewModel::setFlag(bool &flag, bool value, void (CreateIssueViewModel::*changed)())
{
    if (flag == value)
        return;
    flag = value;
    emit(this->*changed)();
}

void CreateIssueViewModel::setError(const std::optional<QString> &message)
{
    // Compared in the form that is shown. recheckMessages later matches m_error against a newly
    // built validation text, so it finds its own message only if shownMessage leaves that text as
    // it was.
    const std::optional<QString> error = shownMessage(message);
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void CreateIssueViewModel::setValidationErrors(const QHash<QString, QString> &messages)
{
    // These messages can contain field names from Jira, so each goes through shownName before it
    // is stored. The text that validationMessage builds from m_validationErrors therefore has the
    // treated names as well.
    QHash<QString, QString> errors;
    for (auto it = messages.constBegin(); it != messages.constEnd(); ++it)
        errors.insert(it.key(), shownName(it.value()));
    if (m_validationErrors == errors)
        return;
    m_validationErrors = errors;
    emit validationErrorsChanged();
}

bool CreateIssueViewModel::metaHasField(const QString &fieldId) const
{
    return m_createMeta && m_createMeta->fields.contains(fieldId);
}

bool CreateIssueViewModel::createMetaIsCurrent() const
{
    // Metadata counts only when loading is over and it was fetched for the selected type. If type
    // 10001 is selected and the metadata belongs to 10002, this is false even though fields are on
    // screen.
    return m_createMeta && !m_isLoadingMeta && m_selectedIssueType
        && m_createMetaIssueTypeId == m_selectedIssueType->id;
}

// The same for QML

QVariantList CreateIssueViewModel::issueTypeList() const
{
    return jsonList(m_issueTypes);
}

QVariant CreateIssueViewModel::selectedIssueTypeValue() const
{
    return recordValue(m_selectedIssueType);
}

void CreateIssueViewModel::setSelectedIssueTypeValue(const QVariant &type)
{
    // Goes through the typed setter, so a choice made in QML resets the parent and loads metadata
    // just as one made in C++.
    setSelectedIssueType(recordFrom<JiraIssueType>(type));
}

QStringList CreateIssueViewModel::createMetaFieldIds() const
{
    // An empty list stands for both no metadata and metadata without fields.
    return m_createMeta ? m_createMeta->fields.keys() : QStringList();
}

QVariantList CreateIssueViewModel::additionalFieldList() const
{
    return jsonList(additionalFields());
}

QStringList CreateIssueViewModel::requiredFieldIds() const
{
    QStringList ids;
    if (!m_createMeta)
        return ids;
    // Lists whatever the metadata marks as required, including the issue type and project if they
    // are marked, although fieldProblem does not complain about those two.
    for (auto it = m_createMeta->fields.constBegin(); it != m_createMeta->fields.constEnd(); ++it) {
        if (it->required)
            ids.append(it.key());
    }
    return ids;
}

QVariant CreateIssueViewModel::descriptionValue() const
{
    return recordValue(m_description);
}

void CreateIssueViewModel::setDescriptionValue(const QVariant &document)
{
    // Converted first and compared afterwards, so handing back an equal document raises no signal.
    setDescription(recordFrom<ADFDocument>(document));
}

QVariant CreateIssueViewModel::selectedPriorityValue() const
{
    return recordValue(m_selectedPriority);
}

void CreateIssueViewModel::setSelectedPriorityValue(const QVariant &priority)
{
    // A choice from QML takes the same way as one from C++ and so also ends the field's standing
    // as a seeded default.
    setSelectedPriority(recordFrom<AllowedValue>(priority));
}

QVariant CreateIssueViewModel::selectedAssigneeValue() const
{
    return recordValue(m_selectedAssignee);
}

void CreateIssueViewModel::setSelectedAssigneeValue(const QVariant &user)
{
    setSelectedAssignee(recordFrom<JiraUser>(user));
}

QVariantList CreateIssueViewModel::selectedFixVersionList() const
{
    return jsonList(m_selectedFixVersions);
}

void CreateIssueViewModel::setSelectedFixVersionList(const QVariantList &versions)
{
    // The list given replaces the former selection as a whole; nothing is merged.
    setSelectedFixVersions(recordsFrom<AllowedValue>(versions));
}

QVariantList CreateIssueViewModel::selectedComponentList() const
{
    return jsonList(m_selectedComponents);
}

void CreateIssueViewModel::setSelectedComponentList(const QVariantList &components)
{
    setSelectedComponents(recordsFrom<AllowedValue>(components));
}

QVariantList CreateIssueViewModel::assignableUserList() const
{
    return jsonList(m_assignableUsers);
}

QVariantList CreateIssueViewModel::userSearchResultList() const
{
    return jsonList(m_userSearchResults);
}

QVariant CreateIssueViewModel::selectedParentValue() const
{
    // Uses the shown form, as parentCandidateList does, so the selected parent and the candidates
    // read alike in QML.
    return shownRecordValue(m_selectedParent);
}

void CreateIssueViewModel::setSelectedParentValue(const QVariant &issue)
{
    setSelectedParent(recordFrom<JiraIssue>(issue));
}

QVariantList CreateIssueViewModel::parentCandidateList() const
{
    return shownRecordList(m_parentCandidates);
}

QVariantMap CreateIssueViewModel::userFieldSelectionMap() const
{
    // Built anew on each call and keyed by field id. Changing the returned map does not change the
    // form's selection.
    QVariantMap map;
    for (auto it = m_userFieldSelections.constBegin(); it != m_userFieldSelections.constEnd(); ++it)
        map.insert(it.key(), it->toJson().toVariant());
    return map;
}

QVariant CreateIssueViewModel::currentUserValue() const
{
    // Has no user until loadCurrentUser has succeeded, which it attempts only for a type with a
    // reporter field.
    return recordValue(m_currentUser);
}

QVariantMap CreateIssueViewModel::additionalFieldValueMap() const
{
    // Holds seeded defaults as well as values the user entered, with nothing to tell them apart;
    // only m_seededDefaults knows the difference.
    QVariantMap map;
    for (auto it = m_additionalFieldValues.constBegin(); it != m_additionalFieldValues.constEnd(); ++it)
        map.insert(it.key(), it->toJson().toVariant());
    return map;
}

QVariantMap CreateIssueViewModel::validationErrorMap() const
{
    // The texts went through shownName when they were stored, so they are copied as they are.
    QVariantMap map;
    for (auto it = m_validationErrors.constBegin(); it != m_validationErrors.constEnd(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace quillmere
