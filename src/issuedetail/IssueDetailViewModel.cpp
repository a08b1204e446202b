/*
 * Keeps the state of one shown issue for QML: the issue, its comments, the field being edited, the
 * drafts and the lists its editors offer. load() switches issue, raises m_generation and starts
 * two fetches, and a fetch writes to the panel only if its key and generation still match when the
 * answer comes. A fetched issue passes through applyIssue() and setIssue(), after which
 * restoreDrafts() may reopen an edit kept from before. Kept edits live in maps by issue key, so
 * they outlast a switch to another issue until they are taken back or letGo() forgets them. QML
 * enters through the start methods, which begin a coroutine and do not wait for it.
 */
#include "IssueDetailViewModel.h"

#include "APIError.h"
#include "AnalyticsEvent.h"
#include "AttachmentService.h"
#include "CommentFormat.h"
#include "CommentService.h"
#include "DetailFormatting.h"
#include "DetailQmlRecords.h"
#include "IssueDetailLog.h"
#include "IssueService.h"
#include "MediaIdMapping.h"
#include "OneLineText.h"
#include "ShownName.h"
#include "StoryPointsField.h"
#include "UsageEventSink.h"

#include <QJsonDocument>
#include <QLocale>
#include <QPointer>

#include <cmath>

namespace quillmere {

namespace {

// A plain QML string has no null state, so the empty one stands for "no message": "" becomes
// nullopt, "x" stays "x".
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

// The composer is handed two callbacks instead of the services: one posts through addCommentTo(),
// the other holds a change under the comment's change name. Both take the issue key as an
// argument, so a post stays bound to its own issue even if the panel has moved on.
IssueDetailViewModel::IssueDetailViewModel(const Services &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_pendingAttachments(new PendingAttachmentListModel(this))
    , m_commentModel(new CommentListModel(this))
    , m_composer(new CommentComposer(
          [this](QString key, ADFDocument body) { return addCommentTo(std::move(key), std::move(body)); },
          [this](const QString &key) {
              return m_services.issueService.holdChange(CommentService::changeName(key));
          },
          this))
{
    // The list model is fed by this signal alone, so m_comments has to be changed through
    // assign(). A direct write would leave the list on screen out of date.
    connect(this, &IssueDetailViewModel::commentsChanged, this,
            [this] { m_commentModel->setComments(m_comments); });
    // The story points value is worked out from two inputs, the issue and the estimation field's
    // id, so a change of either one announces it.
    connect(this, &IssueDetailViewModel::issueChanged, this, &IssueDetailViewModel::storyPointsChanged);
    connect(this, &IssueDetailViewModel::storyPointsFieldChanged, this,
            &IssueDetailViewModel::storyPointsChanged);
    connect(this, &IssueDetailViewModel::issueKeyChanged, this, &IssueDetailViewModel::goneNoticeChanged);
    connect(m_composer, &CommentComposer::postKeptUnsent, this, [this](const QString &key, bool away) {
        // The box that would say why is out of sight: where the user is, they are told.
        if (away)
            emit writeNotMade(
                key, QStringLiteral("Comment Not Added"),
                QStringLiteral("The comment to %1 was not added: the editor did not answer in time. "
                               "What you typed is kept as its draft.")
                    .arg(key),
                false);
        // Runs whether or not the box is in sight; only the message above depends on that.
        m_services.issueService.markNotMade();
    });
    connect(&m_services.commentService, &CommentService::unansweredPostSettled, this,
            &IssueDetailViewModel::settleEarlierPost);
    connect(&m_services.attachmentService, &AttachmentService::unansweredUploadSettled, this,
            &IssueDetailViewModel::settleEarlierUpload);
    connect(&m_services.unsettledChanges, &UnsettledChanges::readBackDone, this,
            &IssueDetailViewModel::settleReadBack);
}

IssueDetailViewModel::~IssueDetailViewModel() = default;

// The key alone is not enough. A fetch for A started at generation 4 is still out when the user
// goes to B (5) and back to A (6): the key matches again, but 4 is not 6, so the old answer is
// dropped.
bool IssueDetailViewModel::isShown(const QString &key, quint64 generation) const
{
    return m_generation == generation && m_issueKey == key;
}

// Answers from the loaded issue and not from m_issueKey, so it is nullopt while a first fetch runs
// or after it failed. Actions that need real issue data can rely on it.
std::optional<QString> IssueDetailViewModel::shownIssueKey() const
{
    return m_issue ? std::optional(m_issue->key) : std::nullopt;
}

// The usage sink is optional: with none set, events are dropped silently.
void IssueDetailViewModel::record(const QString &event, const QVariantMap &properties)
{
    if (m_usageEvents)
        m_usageEvents->capture(event, properties);
}

// Does nothing when the issue is loaded or being fetched. The same key with neither, as after a
// failed fetch, goes through and tries again. The key is taken by value because the coroutine
// outlives the caller's string.
QCoro::Task<> IssueDetailViewModel::load(QString issueKey)
{
    if (m_issueKey == issueKey && m_issue) {
        qCDebug(lcIssueDetailViewModel, "Issue %s already loaded", qUtf8Printable(issueKey));
        co_return;
    }
    // The panel asks again as it is made; the fetch under way serves both.
    if (m_issueKey == issueKey && m_isLoadingIssue) {
        qCDebug(lcIssueDetailViewModel, "Issue %s already loading", qUtf8Printable(issueKey));
        co_return;
    }
    // Worked out before m_issueKey is overwritten, since the second test of it below comes after
    // that.
    const bool anotherIssue = m_issueKey != issueKey;
    if (anotherIssue) {
        // Both steps need the old issue still in place: keepDrafts() files drafts under the old
        // m_issueKey and compares the draft with the old m_issue.
        emit leavingIssue();
        keepDrafts();
    }
    // From here on, answers to earlier requests fail isShown(), even those for the same key. It
    // has to come before loadBoth(), whose fetches take the generation they start with.
    ++m_generation;
    assign(m_issueKey, std::optional(issueKey), &IssueDetailViewModel::issueKeyChanged);
    setIssue(std::nullopt);
    assign(m_comments, QList<JiraComment>(), &IssueDetailViewModel::commentsChanged);
    assign(m_isLoadingIssue, true, &IssueDetailViewModel::isLoadingIssueChanged);
    assign(m_error, std::optional<QString>(), &IssueDetailViewModel::errorChanged);
    setEditingField(std::nullopt);
    assign(m_availableTransitions, QList<JiraTransition>(),
           &IssueDetailViewModel::availableTransitionsChanged);
    // Comes after the new key is set, because the reset looks up the kept files by it. A retry of
    // the same issue skips it and so keeps the drafts as they are.
    if (anotherIssue)
        resetForAnotherIssue();
    record(AnalyticsEvent::issueOpened);
    co_await loadBoth(issueKey);
}

// Forgets an issue for good: unlike load(), it throws away what was kept for the key instead of
// storing it. A key other than the current one is ignored, and whatever is kept for that one
// stays.
void IssueDetailViewModel::letGo(const QString &key)
{
    if (m_issueKey != key)
        return;
    // What is still on its way for it writes nothing now.
    ++m_generation;
    m_keptDescriptions.remove(key);
    m_putAwayDescriptions.remove(key);
    m_unsavedEdits.remove(key);
    m_keptFiles.remove(key);
    m_services.unsettledChanges.drop(key);
    assign(m_issueKey, std::optional<QString>(), &IssueDetailViewModel::issueKeyChanged);
    setIssue(std::nullopt);
    assign(m_comments, QList<JiraComment>(), &IssueDetailViewModel::commentsChanged);
    assign(m_isLoadingIssue, false, &IssueDetailViewModel::isLoadingIssueChanged);
    assign(m_error, std::optional<QString>(), &IssueDetailViewModel::errorChanged);
    setEditingField(std::nullopt);
    setSaveError(std::nullopt);
    assign(m_availableTransitions, QList<JiraTransition>(),
           &IssueDetailViewModel::availableTransitionsChanged);
}

// Empties the drafts so that nothing typed for the previous issue shows under the new one, then
// brings back the files kept for it. Expects m_issueKey to be set to the new issue already.
void IssueDetailViewModel::resetForAnotherIssue()
{
    setSaveError(std::nullopt);
    setDraftSummary(QString());
    setDraftDescription(std::nullopt);
    setDraftLabels({});
    setDraftLabelInput(QString());
    setDraftStoryPoints(QString());
    setDraftHasDueDate(false);
    setSelectedVersionIds({});
    setUserSearchQuery(QString());
    assign(m_userSearchResults, QList<JiraUser>(), &IssueDetailViewModel::userSearchResultsChanged);
    // Moves on together with the emptied results, so a search begun for the previous issue can be
    // told from one begun now.
    ++m_userSearchGeneration;
    m_pendingAttachments->clear();
    // take() removes the files from the map, so they are listed once. The error was cleared at the
    // top and is set again here, which is why this comes later. With two failed files the reason
    // of the second is the one left showing.
    for (const PendingAttachmentListModel::Entry &file : m_keptFiles.take(*m_issueKey)) {
        m_pendingAttachments->append(file.attachment, file.error);
        if (file.error)
            setSaveError(file.error);
    }
    m_composer->showIssue(*m_issueKey);
}

// Stores what should outlive the switch: an open description draft and the files that carry an
// error. Drafts of the other fields are not kept here, and files without an error are not either.
void IssueDetailViewModel::keepDrafts()
{
    if (!m_issueKey)
        return;
    // A draft equal to the loaded description is no edit, so there is nothing to bring back for
    // it.
    if (m_editingField == Description && m_issue && m_draftDescription != m_issue->fields->description)
        m_keptDescriptions.insert(*m_issueKey, m_draftDescription);
    else
        m_keptDescriptions.remove(*m_issueKey);
    // A file listed with why it did not arrive waits for its issue, as one refused elsewhere does.
    for (const PendingAttachmentListModel::Entry &file : m_pendingAttachments->entries())
        if (file.error)
            m_keptFiles[*m_issueKey].append(file);
}

// Reopens kept work after a fetch, from two sources: a description draft left open, and edits
// stored with the reason they were not saved. It compares with the loaded description, so the
// fetched issue must be applied first.
void IssueDetailViewModel::restoreDrafts(const QString &key)
{
    if (!m_issue)
        return;
    const auto found = m_keptDescriptions.constFind(key);
    if (found != m_keptDescriptions.cend()) {
        // Copied out before the erase, which invalidates the iterator and the value behind it.
        const std::optional<ADFDocument> description = *found;
        m_keptDescriptions.erase(found);
        // A description saved meanwhile, from here or elsewhere, needs no editor again.
        if (!m_editingField && description != m_issue->fields->description) {
            setDraftDescription(description);
            setEditingField(Description);
        }
    }
    const auto unsaved = m_unsavedEdits.find(key);
    if (unsaved == m_unsavedEdits.end())
        return;
    // One edit is taken per fetch, oldest first, as only one editor can be open: of two stored
    // edits the second waits for the next load. takeFirst() needs a non-empty list, so an emptied
    // entry is erased at once, and code that adds entries must not leave an empty one.
    const UnsavedEdit edit = unsaved->takeFirst();
    if (unsaved->isEmpty())
        m_unsavedEdits.erase(unsaved);
    // The description's editor may be open on its kept draft already: it is the same edit.
    if (m_editingField == editorOf(edit.fieldKey))
        setSaveError(edit.reason);
    else
        reopen(edit);
}

// Clears nothing and leaves the generation as it is: the issue stays on screen until the new copy
// arrives, and a fetch already under way may still write its answer.
QCoro::Task<> IssueDetailViewModel::reload()
{
    if (!m_issueKey)
        co_return;
    const QString key = *m_issueKey;
    co_await loadBoth(key);
}

// This works because a QCoro task runs from the call and not from the co_await. Each of the two
// catches the failure of its own request, so one failing does not keep the other from finishing.
QCoro::Task<> IssueDetailViewModel::loadBoth(QString key)
{
    // Both start before either is awaited, so the two requests run side by side.
    QCoro::Task<> issue = loadIssue(key);
    QCoro::Task<> comments = loadComments(key);
    co_await std::move(issue);
    co_await std::move(comments);
}

QCoro::Task<> IssueDetailViewModel::loadIssue(QString key)
{
    co_await fetchIssue(key, m_generation);
}

// Returns the fetched issue even when the panel has moved on, so a caller can still use it; only
// the panel's own state depends on isShown(). A failed request gives nullopt instead of an
// exception.
QCoro::Task<std::optional<JiraIssue>> IssueDetailViewModel::fetchIssue(QString key, quint64 generation)
{
    // The view model may be destroyed during the wait. The pointer is then null, and it is checked
    // before any member is touched again.
    QPointer<IssueDetailViewModel> self(this);
    if (isShown(key, generation))
        assign(m_isLoadingIssue, true, &IssueDetailViewModel::isLoadingIssueChanged);
    std::optional<JiraIssue> fetched;
    QString failure;
    bool gone = false;
    try {
        // The rendered description pairs the description's media with their attachments.
        fetched = co_await m_services.issueService.fetchIssue(key, true);
    } catch (...) {
        // Both are read inside the handler, the only place where current_exception() still refers
        // to this failure.
        failure = APIError::describe(std::current_exception());
        gone = isNotFound(std::current_exception());
    }
    if (!self)
        co_return fetched;
    if (fetched)
        forgetGone(key);
    if (fetched)
        qCInfo(lcIssueDetailViewModel, "Loaded issue: %s", qUtf8Printable(key));
    else
        qCCritical(lcIssueDetailViewModel, "Failed to load issue %s: %s", qUtf8Printable(key),
                   qUtf8Printable(failure));
    // An overtaken answer leaves the loading flag alone as well: whatever raised the generation
    // has set that flag for itself.
    if (!isShown(key, generation))
        co_return fetched;
    // The order matters: restoreDrafts() compares the kept draft with the description of the issue
    // just applied.
    if (fetched) {
        applyIssue(*fetched);
        restoreDrafts(key);
    } else if (gone && m_issue && m_issue->key == key) {
        // The issue shown went away: it stays on screen with what was typed, marked gone.
        markGone(key, generation);
    } else
        assign(m_error, std::optional(shownName(failure)), &IssueDetailViewModel::errorChanged);
    assign(m_isLoadingIssue, false, &IssueDetailViewModel::isLoadingIssueChanged);
    co_return fetched;
}

// Empties the lists that no longer fit before showing the issue; an empty list is what makes
// fillDrafts() fetch it again. Going from a task to a sub-task of the same project keeps users and
// versions but empties the issue types. Going to another project empties all three.
void IssueDetailViewModel::applyIssue(const JiraIssue &issue)
{
    // The option lists that belong to a project start again for an issue of another project.
    const std::optional<QString> project =
        issue.fields->project ? std::optional(issue.fields->project->key) : std::nullopt;
    const bool anotherProject = project != m_optionListsProject;
    if (anotherProject) {
        m_optionListsProject = project;
        assign(m_assignableUsers, QList<JiraUser>(), &IssueDetailViewModel::assignableUsersChanged);
        assign(m_availableVersions, QList<JiraFixVersion>(), &IssueDetailViewModel::availableVersionsChanged);
        assign(m_versionsError, QString(), &IssueDetailViewModel::versionsErrorChanged);
    }
    // The issue types on offer depend on the kind of issue too: a sub-task gets sub-task types.
    const IssueTypeKind kind = IssueTypeKind::of(issue);
    if (anotherProject || kind != m_issueTypesKind) {
        m_issueTypesKind = kind;
        assign(m_availableIssueTypes, QList<JiraIssueType>(),
               &IssueDetailViewModel::availableIssueTypesChanged);
    }
    // Comes last, so that whoever reacts to issueChanged finds the option lists already matching
    // the new issue.
    setIssue(issue);
}

// An equal issue changes nothing and sends no signal, so a reload that brings the same data does
// not disturb the panel. Otherwise the shared description handle is rebuilt along with the issue,
// and the two have to stay in step.
void IssueDetailViewModel::setIssue(const std::optional<JiraIssue> &issue)
{
    if (m_issue == issue)
        return;
    // The issue goes first: the old description's handle is then the last to hold it.
    m_issue = issue;
    m_description = m_issue && m_issue->fields->description ? shareDocument(*m_issue->fields->description)
                                                            : SharedADFDocument();
    emit issueChanged();
}

// A failure is only logged: the comments already shown stay, and m_error is left to the issue's
// own fetch. The generation is read before the first wait, so it is the one the request belongs
// to.
QCoro::Task<> IssueDetailViewModel::loadComments(QString key)
{
    QPointer<IssueDetailViewModel> self(this);
    const quint64 generation = m_generation;
    if (isShown(key, generation))
        assign(m_isLoadingComments, true, &IssueDetailViewModel::isLoadingCommentsChanged);
    std::optional<QList<JiraComment>> fetched;
    QString failure;
    try {
        fetched = co_await m_services.commentService.fetchComments(key);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    if (!self || !isShown(key, generation))
        co_return;
    if (fetched) {
        assign(m_comments, *fetched, &IssueDetailViewModel::commentsChanged);
        qCInfo(lcIssueDetailViewModel, "Loaded %lld comments for %s", qint64(m_comments.size()),
               qUtf8Printable(key));
    } else {
        qCCritical(lcIssueDetailViewModel, "Failed to load comments for %s: %s", qUtf8Printable(key),
                   qUtf8Printable(failure));
    }
    assign(m_isLoadingComments, false, &IssueDetailViewModel::isLoadingCommentsChanged);
}

// Versions are listed per project, and the project is known only from a loaded issue.
QCoro::Task<> IssueDetailViewModel::refreshVersions()
{
    if (m_issue)
        co_await loadVersions();
}

// Opens the editor on one field of the loaded issue, or does nothing when the field cannot be
// edited. An unreadable description is the exception: it opens no editor but does leave a message.
void IssueDetailViewModel::startEditing(EditingField field)
{
    // Story points have nowhere to go on a site without a field for them, nor on a board that
    // estimates by time.
    if (!m_issue || (field == StoryPoints && !storyPointsUnavailableReason().isEmpty()))
        return;
    if (field == Description && isDescriptionUnreadable()) {
        setSaveError(unreadableDescriptionMessage());
        return;
    }
    fillDrafts(field);
    // A description put away by Escape is edited on from where it was left.
    const auto putAway = m_putAwayDescriptions.constFind(m_issue->key);
    // Has to follow fillDrafts(), which has just set the draft to the loaded description and would
    // overwrite the text put away. The entry is erased because the open draft now holds that text.
    if (field == Description && putAway != m_putAwayDescriptions.cend()) {
        setDraftDescription(*putAway);
        m_putAwayDescriptions.erase(putAway);
    }
    // The editor shows once its drafts are in place: it opens on them, and the control that
    // takes its keys is the one they call for (a day's button, or "Set Date" when there is none).
    setEditingField(field);
    setSaveError(std::nullopt);
}

// Sets the drafts from the issue and starts fetching the lists an editor needs. m_issue must hold
// a value, which startEditing() checks before calling.
void IssueDetailViewModel::fillDrafts(EditingField field)
{
    // A copy, because the setters below send signals, and a handler that changed m_issue would
    // otherwise change the data in mid-use.
    const JiraIssue issue = *m_issue;
    switch (field) {
    case None:
        break;
    case Summary:
        setDraftSummary(issue.fields->summary);
        break;
    case Description:
        setDraftDescription(issue.fields->description);
        break;
    case Assignee:
        // Fetched only when empty, so the list is reused until applyIssue() clears it for another
        // project. The call is not awaited: the editor opens at once and the list fills in later.
        if (m_assignableUsers.isEmpty())
            loadAssignableUsers();
        break;
    case Labels:
        setDraftLabels(issue.fields->labels.value_or(QList<QString>()));
        setDraftLabelInput(QString());
        break;
    case FixVersions: {
        QSet<QString> ids;
        for (const JiraFixVersion &version : issue.fields->fixVersions.value_or(QList<JiraFixVersion>()))
            ids.insert(version.id);
        setSelectedVersionIds(ids);
        if (m_availableVersions.isEmpty())
            loadVersions();
        break;
    }
    case StoryPoints:
        setDraftStoryPoints(storyPointsText(storyPointEstimate(issue, m_estimationFieldId)));
        break;
    case DueDate:
        // Without a due date the draft still gets today, so the date control has a day to start
        // from, while the flag says that no date is set.
        if (!issue.fields->duedate) {
            setDraftDueDate(QDateTime::currentDateTime());
            setDraftHasDueDate(false);
        } else {
            setDraftDueDate(parseDueDate(issue.fields->duedate).value_or(QDateTime::currentDateTime()));
            setDraftHasDueDate(true);
        }
        break;
    case Priority:
        if (m_availablePriorities.isEmpty())
            loadPriorities();
        break;
    case IssueType:
        if (m_availableIssueTypes.isEmpty())
            loadIssueTypes();
        break;
    case Status:
        // The transitions on offer depend on the issue's present status, so unlike the other lists
        // they are emptied and fetched at every opening. The loading flag goes up before the fetch
        // starts, so the empty list is not taken for "no transitions".
        assign(m_availableTransitions, QList<JiraTransition>(),
               &IssueDetailViewModel::availableTransitionsChanged);
        assign(m_isLoadingTransitions, true, &IssueDetailViewModel::isLoadingTransitionsChanged);
        loadTransitions();
        break;
    }
}

// Acts only while the description is being edited, so a late call cannot close the editor of
// another field or put this message over it. The draft itself is left untouched.
void IssueDetailViewModel::closeUneditableDescription()
{
    if (m_editingField != Description)
        return;
    setEditingField(std::nullopt);
    setSaveError(uneditableDescriptionMessage());
}

void IssueDetailViewModel::setEstimationFieldId(const std::optional<QString> &fieldId)
{
    assign(m_estimationFieldId, fieldId, &IssueDetailViewModel::storyPointsFieldChanged);
}

// No estimate, NaN and infinity all give an empty text, so an editor never opens on something that
// is not a number.
QString IssueDetailViewModel::storyPointsText(std::optional<double> points, const QLocale &locale)
{
    if (!points || !std::isfinite(*points))
        return QString();
    // The namespace is needed: within the class the plain name would find this method instead of
    // the free function.
    return quillmere::storyPointsText(*points, locale);
}

// Reads the text by the given locale: under a German one "3,5" gives 3.5. "3 pts" and " 3" give
// nullopt. The test for empty text comes first because front() and back() need at least one
// character.
std::optional<double> IssueDetailViewModel::parseStoryPoints(const QString &text, const QLocale &locale)
{
    // Strictly a number: no blanks around it, nothing after it, and finite.
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Accepts real calendar days only: "2024-02-29" gives the start of that day in local time,
// "2024-02-30" gives nullopt. startOfDay() is used because midnight does not exist on some days in
// zones that change their clocks then.
std::optional<QDateTime> IssueDetailViewModel::parseDueDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QDate date = QDate::fromString(*text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date.startOfDay();
}

QList<JiraAttachment> IssueDetailViewModel::attachments() const
{
    return m_issue ? m_issue->fields->attachment.value_or(QList<JiraAttachment>()) : QList<JiraAttachment>();
}

// Setters: each notifies only on a change.

void IssueDetailViewModel::setEditingField(std::optional<EditingField> field)
{
    // None and nullopt both mean "no editor". Only nullopt is stored, so tests such as
    // !m_editingField cover both.
    if (field == None)
        field = std::nullopt;
    assign(m_editingField, field, &IssueDetailViewModel::editingFieldChanged);
}

void IssueDetailViewModel::setSaveError(const std::optional<QString> &message)
{
    assign(m_saveError, shownMessage(message), &IssueDetailViewModel::saveErrorChanged);
}

// The draft holds what oneLineText() makes of the text, and that result is what is compared for a
// change. It may therefore differ from the text passed in.
void IssueDetailViewModel::setDraftSummary(const QString &text)
{
    assign(m_draftSummary, oneLineText(text), &IssueDetailViewModel::draftSummaryChanged);
}

void IssueDetailViewModel::setDraftDescription(const std::optional<ADFDocument> &document)
{
    assign(m_draftDescription, document, &IssueDetailViewModel::draftDescriptionChanged);
}

void IssueDetailViewModel::setDraftLabels(const QStringList &labels)
{
    assign(m_draftLabels, labels, &IssueDetailViewModel::draftLabelsChanged);
}

void IssueDetailViewModel::setDraftLabelInput(const QString &text)
{
    assign(m_draftLabelInput, oneLineText(text), &IssueDetailViewModel::draftLabelInputChanged);
}

void IssueDetailViewModel::setDraftStoryPoints(const QString &text)
{
    assign(m_draftStoryPoints, oneLineText(text), &IssueDetailViewModel::draftStoryPointsChanged);
}

void IssueDetailViewModel::setDraftDueDate(const QDateTime &date)
{
    assign(m_draftDueDate, date, &IssueDetailViewModel::draftDueDateChanged);
}

void IssueDetailViewModel::setDraftHasDueDate(bool has)
{
    assign(m_draftHasDueDate, has, &IssueDetailViewModel::draftHasDueDateChanged);
}

void IssueDetailViewModel::setUserSearchQuery(const QString &text)
{
    assign(m_userSearchQuery, text, &IssueDetailViewModel::userSearchQueryChanged);
}

void IssueDetailViewModel::setSelectedVersionIds(const QSet<QString> &ids)
{
    assign(m_selectedVersionIds, ids, &IssueDetailViewModel::selectedVersionIdsChanged);
}

// The QML faces.

QVariant IssueDetailViewModel::issueValue() const
{
    // A null pointer in the variant reaches QML as null, where an empty QVariant would arrive as
    // undefined.
    if (!m_issue)
        return QVariant::fromValue(nullptr);
    JiraIssue shown = *m_issue;
    // QML gets the description through descriptionValue() instead, so the documents are taken out
    // of this copy before it is converted to JSON.
    shown.fields.edit().description.reset();
    shown.fields.edit().unreadableDescription.reset();
    shown.renderedDescription.reset();
    return shownJson(shown.toJson()).toVariant();
}

QVariant IssueDetailViewModel::descriptionValue() const
{
    return m_description ? QVariant::fromValue(m_description) : QVariant::fromValue(nullptr);
}

// Needs the rendered description next to the plain one, which is why fetchIssue() asks the service
// for it.
QVariantMap IssueDetailViewModel::descriptionMediaIds() const
{
    if (!m_issue)
        return {};
    const QHash<QString, QString> pairs =
        buildMediaIdMap(m_issue->fields->description, m_issue->renderedDescription);
    QVariantMap map;
    for (auto pair = pairs.cbegin(); pair != pairs.cend(); ++pair)
        map.insert(pair.key(), pair.value());
    return map;
}

QString IssueDetailViewModel::unreadableDescriptionMessage()
{
    return QStringLiteral(
        "The description cannot be read here. Edit it in Jira: saving it here would replace it.");
}

QString IssueDetailViewModel::uneditableDescriptionMessage()
{
    return QStringLiteral(
        "The description cannot be edited here. Edit it in Jira: saving it here would replace it.");
}

bool IssueDetailViewModel::isDescriptionUnreadable() const
{
    return m_issue && m_issue->fields->unreadableDescription.has_value();
}

QVariant IssueDetailViewModel::storyPointsValue() const
{
    const std::optional<double> points =
        m_issue ? storyPointEstimate(*m_issue, m_estimationFieldId) : std::nullopt;
    // QML sees undefined when there is no estimate. An estimate of 0 is a value and is passed on
    // as 0.
    return points ? QVariant(*points) : QVariant();
}

// Doubles as the test for whether story points can be edited: an empty text means yes, and
// startEditing() relies on that. The missing id is handled first because the second test
// dereferences it.
QString IssueDetailViewModel::storyPointsUnavailableReason() const
{
    if (!m_estimationFieldId)
        return QStringLiteral("This site has no story points field, so they cannot be edited.");
    if (isTimeEstimateField(*m_estimationFieldId))
        return QStringLiteral("This board estimates by time, so story points cannot be edited here.");
    return {};
}

QVariantList IssueDetailViewModel::attachmentList() const
{
    return jsonList(attachments());
}

void IssueDetailViewModel::setEditingFieldValue(EditingField field)
{
    setEditingField(field == None ? std::nullopt : std::optional(field));
}

void IssueDetailViewModel::setSaveErrorText(const QString &message)
{
    setSaveError(nonEmpty(message));
}

QVariant IssueDetailViewModel::draftDescriptionValue() const
{
    return m_draftDescription ? QVariant::fromValue(shareDocument(*m_draftDescription))
                              : QVariant::fromValue(nullptr);
}

void IssueDetailViewModel::setDraftDescriptionValue(const QVariant &document)
{
    setDraftDescription(descriptionFromQml(document));
}

QVariantList IssueDetailViewModel::assignableUserList() const
{
    return jsonList(m_assignableUsers);
}

QVariantList IssueDetailViewModel::userSearchResultList() const
{
    return jsonList(m_userSearchResults);
}

QVariantList IssueDetailViewModel::availableVersionList() const
{
    return jsonList(m_availableVersions);
}

QStringList IssueDetailViewModel::selectedVersionIdList() const
{
    // A QSet has no fixed order, so the ids are sorted to give QML the same list for the same set.
    // They sort as text: "10" comes before "9".
    QStringList ids(m_selectedVersionIds.cbegin(), m_selectedVersionIds.cend());
    ids.sort();
    return ids;
}

void IssueDetailViewModel::setSelectedVersionIdList(const QStringList &ids)
{
    // Repeated ids collapse: "5", "5", "7" select two versions, and the order they came in does
    // not matter.
    setSelectedVersionIds(QSet<QString>(ids.cbegin(), ids.cend()));
}

QVariantList IssueDetailViewModel::availablePriorityList() const
{
    return jsonList(m_availablePriorities);
}

QVariantList IssueDetailViewModel::availableIssueTypeList() const
{
    return jsonList(m_availableIssueTypes);
}

QVariantList IssueDetailViewModel::availableTransitionList() const
{
    return jsonList(m_availableTransitions);
}

// Started from QML: each runs to its end on its own and never throws.

void IssueDetailViewModel::startLoad(const QString &issueKey)
{
    // Dropping the returned task does not stop it: a QCoro task runs on after its handle is gone.
    load(issueKey);
}

void IssueDetailViewModel::startReload()
{
    reload();
}

void IssueDetailViewModel::startSaveField(const QString &fieldKey, const QVariant &value)
{
    saveField(fieldKey, AnyCodableValue::fromJsonValue(jsonFromQml(value)));
}

void IssueDetailViewModel::startSaveSummary()
{
    saveSummary();
}

void IssueDetailViewModel::startSaveDescription()
{
    saveDescription();
}

// Marks a description save as waiting while the editor's answer is still to come. The handle stays
// in the map until startSaveDescriptionOf() or keepDescriptionUnsaved() takes it, so one of the
// two has to follow. A second hold for the same key replaces the first.
void IssueDetailViewModel::holdDescriptionSave(const QString &key)
{
    m_descriptionSavesWaiting.insert(key, holdEdit(key, QStringLiteral("description")));
}

void IssueDetailViewModel::startSaveDescriptionOf(const QString &key, const QVariant &document)
{
    // The save holds itself as on its way from its start. Pressed, it goes also when the editor
    // was closed or its issue left meanwhile, as a save already sent does.
    const std::shared_ptr<void> waiting = m_descriptionSavesWaiting.take(key);
    // Without a hold, this is a plain save and needs the editor still open on this issue;
    // otherwise nothing is sent. With a hold, the document passed in goes first. Failing that, the
    // current draft is used if the issue is still here, else the text put away, else the draft
    // kept on leaving. The hold lives until this method returns, by which time the save has
    // started.
    if (m_issueKey == key && m_issue && m_editingField == Description && !waiting)
        saveDescription();
    else if (waiting && document.isValid())
        saveDescriptionTo(key, descriptionFromQml(document));
    else if (waiting)
        saveDescriptionTo(key,
                          m_issueKey == key
                              ? m_draftDescription
                              : m_putAwayDescriptions.value(key, m_keptDescriptions.value(key)));
}

// The counterpart of startSaveDescriptionOf() for an editor that gave no answer. Without a hold
// there is no waiting save to report, so a second call for the same key does nothing.
void IssueDetailViewModel::keepDescriptionUnsaved(const QString &key, bool away)
{
    std::shared_ptr<void> waiting = m_descriptionSavesWaiting.take(key);
    if (!waiting)
        return;
    // The box that says why is out of sight: the panel says it while it shows the issue, the
    // main window otherwise.
    if (away) {
        if (shownIssueKey() == key)
            setSaveError(
                QStringLiteral("Description not saved: the editor did not answer in time. What you "
                               "typed is kept: edit the description to check it and save it again."));
        emit writeNotMade(key, QStringLiteral("Description Not Saved"),
                          QStringLiteral("The description of %1 was not saved: the editor did not answer in "
                                         "time. What you typed is kept for its next edit.")
                              .arg(key),
                          false);
    }
    // Told while the save still counts as on its way: waiting to leave for it ends.
    m_services.issueService.markNotMade();
}

void IssueDetailViewModel::startSaveLabels()
{
    saveLabels();
}

void IssueDetailViewModel::startSaveStoryPoints()
{
    saveStoryPoints();
}

void IssueDetailViewModel::startSaveDueDate()
{
    saveDueDate();
}

void IssueDetailViewModel::startChangeIssueType(const QVariant &issueType)
{
    // A value that does not convert to an issue type starts nothing.
    if (const auto type = fromQml<JiraIssueType>(issueType))
        changeIssueType(*type);
}

void IssueDetailViewModel::startChangeStatus(const QVariant &transition)
{
    if (const auto chosen = fromQml<JiraTransition>(transition))
        changeStatus(*chosen);
}

void IssueDetailViewModel::startDeleteIssue(const QString &confirmedKey)
{
    // The user confirmed for one particular key, and the panel may have switched while the
    // question was open. Comparing with the loaded issue also refuses while another one is still
    // being fetched, so the deletion cannot land on an issue nobody confirmed.
    if (shownIssueKey() == confirmedKey)
        deleteIssue();
    else
        qCWarning(lcIssueDetailViewModel, "Not deleting %s: it is no longer the issue shown",
                  qUtf8Printable(confirmedKey));
}

void IssueDetailViewModel::startArchiveIssue(const QString &confirmedKey)
{
    // The same rule as for deleting: the confirmed key must be that of the loaded issue, or
    // nothing is sent.
    if (shownIssueKey() == confirmedKey)
        archiveIssue();
    else
        qCWarning(lcIssueDetailViewModel, "Not archiving %s: it is no longer the issue shown",
                  qUtf8Printable(confirmedKey));
}

void IssueDetailViewModel::startUploadAttachments()
{
    uploadAttachments();
}

void IssueDetailViewModel::startSearchUsers(const QString &query)
{
    searchUsers(query);
}

} // namespace quillmere
