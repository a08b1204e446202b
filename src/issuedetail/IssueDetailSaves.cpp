/*
 * Sends field edits to Jira, loads the choices the pickers offer and settles changes whose outcome
 * was not known. The save methods check and encode a draft, then go through saveField() to
 * sendFieldUpdate(), which on success reloads the issue and passes it on. settleLater() announces
 * a refusal at once, but keeps a change of unknown outcome until settleReadBack() compares it with
 * what Jira holds. The user may move to another issue, or the view model may be destroyed, during
 * a wait, so key and generation are taken before it and a QPointer is checked after it.
 */
#include "APIError.h"
#include "AnalyticsEvent.h"
#include "IssueDetailLog.h"
#include "IssueDetailViewModel.h"
#include "IssueService.h"
#include "ProjectService.h"
#include "ShownName.h"
#include "UserService.h"
#include "WriteFailureText.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace quillmere {

// Built outside the coroutines: GCC 12 mishandles initializer lists inside a coroutine's body.
QHash<QString, AnyCodableValue> IssueDetailViewModel::oneField(const QString &key,
                                                               const AnyCodableValue &value)
{
    QHash<QString, AnyCodableValue> fields;
    fields.insert(key, value);
    return fields;
}

QVariantMap IssueDetailViewModel::oneProperty(const QString &name, const QVariant &value)
{
    QVariantMap properties;
    properties.insert(name, value);
    return properties;
}

// Runs one fetch for the list that the slot names by member pointers: the list, its signal, its
// loading flag and that flag's signal. A failure is logged and returned as text instead of thrown,
// so a caller can show it; an empty text means success.
template<typename T, typename Fetch, typename StillWanted>
QCoro::Task<QString> IssueDetailViewModel::runOptionLoader(OptionListSlot<T> slot, Fetch fetch,
                                                           StillWanted stillWanted, QString failureMessage,
                                                           bool emptyOnFailure)
{
    QPointer<IssueDetailViewModel> self(this);
    assign(this->*slot.flag, true, slot.flagChanged);
    std::optional<QList<T>> result;
    QString failure;
    try {
        result = co_await fetch();
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    // Must come before stillWanted() and the slot's members, which are all reached through this.
    if (!self)
        co_return failure;
    // An answer for something no longer shown is dropped. A failed load leaves the earlier list in
    // place unless the caller asked for an empty one.
    if (stillWanted()) {
        if (result)
            assign(this->*slot.list, *result, slot.listChanged);
        else if (emptyOnFailure)
            assign(this->*slot.list, QList<T>(), slot.listChanged);
    }
    if (!result)
        qCCritical(lcIssueDetailViewModel).noquote() << failureMessage.arg(failure);
    // Cleared also when the answer was dropped or the fetch failed, or the flag would stay set
    // after the load has ended.
    assign(this->*slot.flag, false, slot.flagChanged);
    co_return failure;
}

// Empty while no issue is loaded, and for an issue without a project; the loaders that need a
// project then fetch nothing.
std::optional<QString> IssueDetailViewModel::shownProjectKey() const
{
    if (!m_issue || !m_issue->fields->project)
        return std::nullopt;
    return m_issue->fields->project->key;
}

QCoro::Task<> IssueDetailViewModel::loadAssignableUsers()
{
    const std::optional<QString> project = shownProjectKey();
    if (!project)
        co_return;
    const OptionListSlot<JiraUser> slot {&IssueDetailViewModel::m_assignableUsers,
                                         &IssueDetailViewModel::assignableUsersChanged,
                                         &IssueDetailViewModel::m_isLoadingAssignableUsers,
                                         &IssueDetailViewModel::isLoadingAssignableUsersChanged};
    const auto fetch = [this, project] { return m_services.userService.fetchAssignableUsers(*project); };
    // The answer belongs to the project, not the issue: going from AB-1 to AB-7 while it loads
    // keeps it, going to CD-3 drops it.
    const auto stillWanted = [this, project] { return shownProjectKey() == project; };
    const QString failure = QStringLiteral("Failed to load assignable users: %1");
    co_await runOptionLoader(slot, fetch, stillWanted, failure);
}

QCoro::Task<> IssueDetailViewModel::loadVersions()
{
    const std::optional<QString> project = shownProjectKey();
    if (!project)
        co_return;
    const OptionListSlot<JiraFixVersion> slot {
        &IssueDetailViewModel::m_availableVersions, &IssueDetailViewModel::availableVersionsChanged,
        &IssueDetailViewModel::m_isLoadingVersions, &IssueDetailViewModel::isLoadingVersionsChanged};
    const auto fetch = [this, project] { return m_services.projectService.fetchVersions(*project); };
    const auto stillWanted = [this, project] { return shownProjectKey() == project; };
    const QString failure = QStringLiteral("Failed to load versions: %1");
    QPointer<IssueDetailViewModel> self(this);
    const QString failed = co_await runOptionLoader(slot, fetch, stillWanted, failure);
    // The self check has to be first, since stillWanted() reads members through this. After a
    // successful load the text is empty, which clears an earlier error.
    if (self && stillWanted())
        assign(m_versionsError, shownName(failed), &IssueDetailViewModel::versionsErrorChanged);
}

QCoro::Task<> IssueDetailViewModel::loadPriorities()
{
    const OptionListSlot<JiraPriority> slot {
        &IssueDetailViewModel::m_availablePriorities, &IssueDetailViewModel::availablePrioritiesChanged,
        &IssueDetailViewModel::m_isLoadingPriorities, &IssueDetailViewModel::isLoadingPrioritiesChanged};
    const auto fetch = [this] { return m_services.projectService.fetchPriorities(); };
    // Priorities are fetched without naming a project, so the answer fits whichever issue is shown
    // when it comes.
    const auto always = [] { return true; };
    const QString failure = QStringLiteral("Failed to load priorities: %1");
    co_await runOptionLoader(slot, fetch, always, failure);
}

QCoro::Task<> IssueDetailViewModel::loadIssueTypes()
{
    const std::optional<QString> project = shownProjectKey();
    if (!project)
        co_return;
    const OptionListSlot<JiraIssueType> slot {
        &IssueDetailViewModel::m_availableIssueTypes, &IssueDetailViewModel::availableIssueTypesChanged,
        &IssueDetailViewModel::m_isLoadingIssueTypes, &IssueDetailViewModel::isLoadingIssueTypesChanged};
    const auto fetch = [this, project] { return fetchSameKindIssueTypes(*project); };
    const auto stillWanted = [this, project] { return shownProjectKey() == project; };
    const QString failure = QStringLiteral("Failed to load issue types: %1");
    co_await runOptionLoader(slot, fetch, stillWanted, failure);
}

// Reduces an issue's type to what offers() compares. A subtask carries no level, because offers()
// does not look at the level of one.
IssueDetailViewModel::IssueTypeKind
IssueDetailViewModel::IssueTypeKind::of(const std::optional<JiraIssue> &issue)
{
    if (!issue || !issue->fields->issuetype)
        return {};
    const JiraIssueType &type = *issue->fields->issuetype;
    return type.subtask ? IssueTypeKind {true, std::nullopt} : IssueTypeKind {false, type.hierarchyLevel};
}

// Subtask types are offered only for a subtask, and other types only for other issues. Outside
// subtasks the levels must match too, but only when both are known: for an issue at level 0, a
// type at level 0 or without a level is offered, and one at level 1 is not.
bool IssueDetailViewModel::IssueTypeKind::offers(const JiraIssueType &type) const
{
    if (type.subtask != subtask)
        return false;
    return subtask || !hierarchyLevel || !type.hierarchyLevel || *type.hierarchyLevel == *hierarchyLevel;
}

// A failed project fetch is not caught here: it travels up to runOptionLoader(), which logs it. A
// project that lists no types gives an empty list.
QCoro::Task<QList<JiraIssueType>> IssueDetailViewModel::fetchSameKindIssueTypes(QString projectKey)
{
    QPointer<IssueDetailViewModel> self(this);
    const JiraProject project = co_await m_services.projectService.fetchProject(projectKey);
    // The kind is judged when the answer comes, from the issue shown then.
    const IssueTypeKind kind = self ? IssueTypeKind::of(self->m_issue) : IssueTypeKind {};
    QList<JiraIssueType> types;
    for (const JiraIssueType &type : project.issueTypes.value_or(QList<JiraIssueType>()))
        if (kind.offers(type))
            types.append(type);
    co_return types;
}

QCoro::Task<> IssueDetailViewModel::loadTransitions()
{
    // The flag is cleared here because runOptionLoader(), which otherwise does it, is not reached.
    if (!m_issueKey) {
        assign(m_isLoadingTransitions, false, &IssueDetailViewModel::isLoadingTransitionsChanged);
        co_return;
    }
    const QString key = *m_issueKey;
    const quint64 generation = m_generation;
    const OptionListSlot<JiraTransition> slot {
        &IssueDetailViewModel::m_availableTransitions, &IssueDetailViewModel::availableTransitionsChanged,
        &IssueDetailViewModel::m_isLoadingTransitions, &IssueDetailViewModel::isLoadingTransitionsChanged};
    const auto fetch = [this, key] { return m_services.issueService.fetchTransitions(key); };
    // Transitions are fetched for one issue, so the same project is not enough here: key and
    // generation must both still match.
    const auto stillWanted = [this, key, generation] { return isShown(key, generation); };
    // The second argument puts a literal %1 back for runOptionLoader() to fill. For AB-1 the text
    // becomes "Failed to load transitions for AB-1: %1".
    const QString failure =
        QStringLiteral("Failed to load transitions for %1: %2").arg(key, QStringLiteral("%1"));
    // The last argument empties the list on failure, so that transitions loaded earlier are not
    // offered as if they were current.
    co_await runOptionLoader(slot, fetch, stillWanted, failure, true);
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// wait. With no issue shown, nothing is sent.
QCoro::Task<> IssueDetailViewModel::saveField(QString fieldKey, AnyCodableValue value)
{
    const std::optional<QString> key = shownIssueKey();
    if (!key)
        co_return;
    const QString shown = *key;
    const quint64 generation = m_generation;
    co_await sendFieldUpdate(shown, generation, fieldKey, value);
}

// The outer optional of the description says whether the caller names the text being saved;
// without it the current draft is taken as what was sent. The inner one is empty when the
// description is being cleared.
QCoro::Task<> IssueDetailViewModel::sendFieldUpdate(QString key, quint64 generation, QString fieldKey,
                                                    AnyCodableValue value,
                                                    std::optional<std::optional<ADFDocument>> description)
{
    // Jira no longer has the issue: the editor keeps the draft, and nothing is sent.
    if (isGone(key))
        co_return;
    // Held from before the request until this coroutine ends, or longer when settleLater() stores
    // it with a change of unknown outcome.
    const std::shared_ptr<void> change = holdEdit(key, fieldKey);
    QPointer<IssueDetailViewModel> self(this);
    // The draft as sent: a copy that shares the document, so that an unchanged draft compares
    // equal at once however long it is.
    const std::optional<ADFDocument> sentDescription = description ? *description : m_draftDescription;
    // A save of an issue left since it was pressed is not the panel's: the panel shows nothing of it.
    const bool shownAtStart = isShown(key, generation);
    if (shownAtStart) {
        assign(m_isSaving, true, &IssueDetailViewModel::isSavingChanged);
        setSaveError(std::nullopt);
    }
    const QHash<QString, AnyCodableValue> fields = oneField(fieldKey, value);
    std::exception_ptr failure;
    try {
        co_await m_services.issueService.updateIssue(key, fields);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const QString prefix = QStringLiteral("Failed to save: ");
        const QString said = writeFailureText(prefix, failure, readBackNote());
        UnsettledChange unsettled =
            UnsettledChange::edit(fieldKey, editedFieldName(fieldKey), value.toJson());
        // Has to be set before settleLater() takes its copy: settleReadBack() skips a change whose
        // told text is empty.
        unsettled.setTold(said, prefix, failure);
        settleLater(key, failure, unsettled, change);
        // A missing issue is marked gone, and an issue still shown gets the message. For one left
        // meanwhile, a refused edit is handed back to wait for it. An edit of unknown outcome is
        // not handed back yet, since Jira may have taken it; settleReadBack() does that once it
        // proves not made.
        if (isNotFound(failure))
            markGone(key, generation);
        else if (isShown(key, generation))
            setSaveError(said);
        else if (!isOutcomeUnknown(failure))
            giveBack(key, {fieldKey, value.toJson(), said});
        qCCritical(lcIssueDetailViewModel, "Failed to save field %s on %s: %s", qUtf8Printable(fieldKey),
                   qUtf8Printable(key), qUtf8Printable(APIError::describe(failure)));
        // Only a save that set the flag clears it; one for an issue that was not shown must not
        // end the saving state of another.
        if (shownAtStart)
            assign(m_isSaving, false, &IssueDetailViewModel::isSavingChanged);
        co_return;
    }
    record(AnalyticsEvent::fieldEdited, oneProperty(QStringLiteral("field"), fieldKey));
    // A draft put away by Escape that this save sent is in Jira now.
    if (fieldKey == QLatin1String("description") && m_putAwayDescriptions.value(key) == sentDescription)
        m_putAwayDescriptions.remove(key);
    // So is the edit kept for an issue left while its save was on its way.
    if (fieldKey == QLatin1String("description") && m_keptDescriptions.value(key) == sentDescription)
        m_keptDescriptions.remove(key);
    // Typing may go on while the save runs. If "abc" was sent and the draft is "abcd" by now, the
    // editor stays open, so that the extra text is not lost.
    const bool typedMeanwhile =
        fieldKey == QLatin1String("description") && descriptionEditedSince(sentDescription);
    if (isShown(key, generation) && !typedMeanwhile)
        setEditingField(std::nullopt);
    // The saving flag stays set through the reload and falls only after the issue has been passed
    // on.
    const std::optional<JiraIssue> reloaded = co_await fetchIssue(key, generation);
    if (!self)
        co_return;
    notifyIssueUpdated(reloaded, key, generation);
    if (shownAtStart)
        assign(m_isSaving, false, &IssueDetailViewModel::isSavingChanged);
}

// The text names the change by issue and field, such as "the edit of AB-1 (due date)" for the key
// duedate.
std::shared_ptr<void> IssueDetailViewModel::holdEdit(const QString &key, const QString &fieldKey)
{
    return m_services.issueService.holdChange(
        QStringLiteral("the edit of %1 (%2)").arg(key, editedFieldName(fieldKey)));
}

// Keys that read well as they are, such as summary, come back unchanged. The estimation field is
// compared by its id, which the static table cannot hold.
QString IssueDetailViewModel::editedFieldName(const QString &fieldKey) const
{
    static const QHash<QString, QString> names {
        {QStringLiteral("duedate"), QStringLiteral("due date")},
        {QStringLiteral("fixVersions"), QStringLiteral("fix versions")},
        {QStringLiteral("issuetype"), QStringLiteral("issue type")},
    };
    if (fieldKey == m_estimationFieldId)
        return QStringLiteral("story points");
    return names.value(fieldKey, fieldKey);
}

// Divides failed writes by whether their outcome is known. A refused one is announced here and its
// hold is not kept. One of unknown outcome is stored with its hold, so that the change still
// counts as under way after the coroutine that sent it has ended.
void IssueDetailViewModel::settleLater(const QString &key, std::exception_ptr failure, UnsettledChange change,
                                       const std::shared_ptr<void> &hold)
{
    // Refused, it is told wherever the user is by now; the panel says so while it shows the issue.
    if (!isOutcomeUnknown(failure)) {
        const bool gone = isNotFound(failure);
        emit writeNotMade(key, change.noticeTitle(),
                          change.noticeText(key, gone ? goneReason(key) : APIError::describe(failure)), gone);
        return;
    }
    m_services.issueService.markOutcomeUnknown(hold);
    // Comes before the move below, so that the hold goes into the store with its change.
    change.keepHeld(hold);
    m_services.unsettledChanges.keep(key, std::move(change));
}

QString IssueDetailViewModel::readBackNote()
{
    return QStringLiteral("The issue is read again once Jira answers.");
}

// Settles the changes kept for an issue once it has been read again; an empty read means Jira no
// longer has it. A removal found made ends the matter. Otherwise the notices go out first, and
// then the panel, if it has the issue loaded, takes the values read and corrects what it said of
// each change.
void IssueDetailViewModel::settleReadBack(const QString &key, const std::optional<JiraIssue> &read,
                                          const QList<UnsettledChange> &changes)
{
    // This is the current generation, not the one the changes were sent under, so an issue left
    // and opened again counts as shown.
    const quint64 generation = m_generation;
    const bool shown = isShown(key, generation) && m_issue;
    // Goes first, because a deleted issue also reads as missing: the loop below would announce its
    // deletion as a change that was not made.
    if (const UnsettledChange *removal = UnsettledChanges::madeRemoval(read, changes)) {
        endRemoval(key, *removal);
        return;
    }
    // Each change the user was told of and Jira does not hold is told again, wherever they are.
    for (const UnsettledChange &change : changes) {
        if (change.told().isEmpty())
            continue;
        if (!read) {
            emit writeNotMade(key, change.noticeTitle(), change.noticeText(key, goneReason(key)), true);
        } else if (!change.isMadeIn(*read).value_or(true)) {
            // Reached only on a definite no. When isMadeIn() cannot tell, value_or(true) counts
            // the change as made, so that no failure is announced without proof.
            emit writeNotMade(key, change.noticeTitle(), change.notMadeNotice(key), false);
            // For an issue not shown, the edit is handed back here. The shown one gets its edit
            // further down, after the values read have been applied.
            if (!shown && !change.editedField().isEmpty())
                giveBack(key, {change.editedField(), change.sentValue(), change.notMadeText()});
        }
    }
    if (!read) {
        markGone(key, generation);
        return;
    }
    // The panel is left alone, but the listener still receives the issue as Jira holds it.
    if (!shown) {
        if (onIssueUpdated)
            onIssueUpdated(*read);
        return;
    }
    qCInfo(lcIssueDetailViewModel, "Read %s back after a change whose outcome was not known",
           qUtf8Printable(key));
    // Comes before the loop below, so that an editor reopened there opens on a panel that already
    // has the values read.
    applyIssue(*read);
    // What the panel shows is now what Jira holds; an editor whose text Jira took has nothing left to save.
    const bool saved = (m_editingField == Summary && read->fields->summary == m_draftSummary)
        || (m_editingField == Description && read->fields->description == m_draftDescription);
    if (saved)
        setEditingField(std::nullopt);
    // What the panel said of a change gives way to what Jira holds: a change not made is said so,
    // also when the user dismissed what was said; of one made, what still shows goes.
    for (const UnsettledChange &change : changes) {
        if (change.told().isEmpty())
            continue;
        if (!change.isMadeIn(*read).value_or(true)) {
            // When several changes were not made, each replaces the text of the one before it, and
            // the last one's stays.
            setSaveError(change.notMadeText());
            // Left and shown again meanwhile, its editor is closed: it opens with what was sent.
            const EditingField editor = editorOf(change.editedField());
            // A change without an editor, such as a picked issue type, gets only the message. An
            // editor already open on the field keeps what the user has in it, and if another field
            // is being edited, giveBack() queues the edit.
            if (editor != None && m_editingField != editor)
                giveBack(key, {change.editedField(), change.sentValue(), change.notMadeText()});
        } else if (m_saveError == shownMessage(change.told()))
            setSaveError(std::nullopt);
    }
    notifyIssueUpdated(read, key, generation);
}

// Finishes a removal that was confirmed only by reading the issue back, with the same event and
// callback as one that was answered directly. isMadeByGoing() tells a deletion from an archiving
// here.
void IssueDetailViewModel::endRemoval(const QString &key, const UnsettledChange &removal)
{
    const bool deleted = removal.isMadeByGoing();
    qCInfo(lcIssueDetailViewModel, deleted ? "Deleted issue %s" : "Archived issue %s", qUtf8Printable(key));
    record(deleted ? AnalyticsEvent::issueDeleted : AnalyticsEvent::issueArchived);
    if (shownIssueKey() == key)
        setSaveError(std::nullopt);
    if (onIssueRemoved)
        onIssueRemoved(key);
}

// When the reload gave nothing, the issue the panel holds is passed on instead, provided the same
// key and generation are still shown. Otherwise the listener is not called, so it never receives
// another issue in place of this one.
void IssueDetailViewModel::notifyIssueUpdated(const std::optional<JiraIssue> &reloaded, const QString &key,
                                              quint64 generation)
{
    if (!onIssueUpdated)
        return;
    if (reloaded)
        onIssueUpdated(*reloaded);
    else if (isShown(key, generation) && m_issue)
        onIssueUpdated(*m_issue);
}

QCoro::Task<> IssueDetailViewModel::saveSummary()
{
    // Trimming serves only this check: a summary of nothing but blanks is refused, while " Fix "
    // is sent with its blanks.
    if (m_draftSummary.trimmed().isEmpty()) {
        setSaveError(QStringLiteral("Summary cannot be empty"));
        co_return;
    }
    const QString field = QStringLiteral("summary");
    const AnyCodableValue value(m_draftSummary);
    co_await saveField(field, value);
}

QCoro::Task<> IssueDetailViewModel::saveDescription()
{
    // Checked before anything is encoded, so that a save does not replace a description the panel
    // could not read.
    if (isDescriptionUnreadable()) {
        setSaveError(unreadableDescriptionMessage());
        co_return;
    }
    // Without a draft document this stays default-constructed, the same value saveStoryPoints()
    // sends to clear its field.
    AnyCodableValue value;
    if (m_draftDescription) {
        try {
            value = AnyCodableValue::fromJsonValue(m_draftDescription->toJson());
        } catch (const std::exception &) {
            setSaveError(QStringLiteral("Failed to encode description"));
            co_return;
        }
    }
    const QString field = QStringLiteral("description");
    co_await saveField(field, value);
}

// Saves a given text to a given issue, whichever one the panel shows, and leaves the draft alone.
// A text that cannot be encoded is therefore only logged, not shown as the panel's error.
QCoro::Task<> IssueDetailViewModel::saveDescriptionTo(QString key, std::optional<ADFDocument> document)
{
    AnyCodableValue value;
    if (document) {
        try {
            value = AnyCodableValue::fromJsonValue(document->toJson());
        } catch (const std::exception &) {
            qCCritical(lcIssueDetailViewModel, "Failed to encode the description of %s", qUtf8Printable(key));
            co_return;
        }
    }
    const QString field = QStringLiteral("description");
    // The last argument is set even when the document is empty. That way sendFieldUpdate()
    // compares the kept edits with this text and not with m_draftDescription, which may belong to
    // another issue.
    co_await sendFieldUpdate(key, m_generation, field, value, std::optional(document));
}

// A closed description editor counts as unedited, whatever the draft holds.
bool IssueDetailViewModel::descriptionEditedSince(const std::optional<ADFDocument> &sent) const
{
    return m_editingField == Description && m_draftDescription != sent;
}

QCoro::Task<> IssueDetailViewModel::saveLabels()
{
    // Matches any white space, so a tab is refused as well as a space. One such label stops the
    // whole save, and none of the others is sent.
    static const QRegularExpression blank(QStringLiteral("\\s"));
    AnyCodableValue::Array labels;
    for (const QString &label : std::as_const(m_draftLabels)) {
        // Jira refuses a label with a blank in it; say so before sending.
        if (label.contains(blank)) {
            setSaveError(QStringLiteral("Labels cannot contain spaces: \"%1\"").arg(label));
            co_return;
        }
        labels.append(label);
    }
    const QString field = QStringLiteral("labels");
    const AnyCodableValue value(labels);
    co_await saveField(field, value);
}

// A blank draft clears the field, a number is sent as a number, and anything else is refused with
// the draft left as typed.
QCoro::Task<> IssueDetailViewModel::saveStoryPoints()
{
    if (const QString unavailable = storyPointsUnavailableReason(); !unavailable.isEmpty()) {
        setSaveError(unavailable);
        co_return;
    }
    // Relies on the check above: storyPointsUnavailableReason() has to give a reason whenever this
    // id is not set.
    const QString field = *m_estimationFieldId;
    if (m_draftStoryPoints.trimmed().isEmpty()) {
        const AnyCodableValue cleared;
        co_await saveField(field, cleared);
        co_return;
    }
    const std::optional<double> points = parseStoryPoints(m_draftStoryPoints);
    if (!points) {
        setSaveError(QStringLiteral("Invalid number"));
        co_return;
    }
    const AnyCodableValue value(*points);
    co_await saveField(field, value);
}

QCoro::Task<> IssueDetailViewModel::saveDueDate()
{
    // Stays default-constructed when the draft has no due date, which clears the field. Otherwise
    // only the calendar day is sent, without a time or zone, exactly as the draft's own clock has
    // it.
    AnyCodableValue value;
    if (m_draftHasDueDate)
        value = m_draftDueDate.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString field = QStringLiteral("duedate");
    co_await saveField(field, value);
}

QCoro::Task<> IssueDetailViewModel::changeIssueType(JiraIssueType issueType)
{
    // Picking the type the issue already has just closes the editor, without a request or a
    // reload.
    if (m_issue && m_issue->fields->issuetype && m_issue->fields->issuetype->id == issueType.id) {
        setEditingField(std::nullopt);
        co_return;
    }
    const QString field = QStringLiteral("issuetype");
    // The type is named by its id inside an object, as in {"id": "3"}, not by its display name.
    const AnyCodableValue value(
        AnyCodableValue::Object {{QStringLiteral("id"), AnyCodableValue(issueType.id)}});
    co_await saveField(field, value);
}

} // namespace quillmere
