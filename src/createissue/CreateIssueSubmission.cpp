/*
 * Checks the form, sends the create request, uploads the pending files and reports how it all
 * ended. startCreateIssue launches finishCreateIssue, which awaits createIssue and through it
 * runCreateIssue, where a failed check stops before a request is sent. m_isSubmitting and
 * m_createdIssueKey together bar a second submission, while m_createOutcomeUnknown and
 * m_keptClosed look after a form whose answer was lost until settleEarlierCreate hears the result.
 * The coroutines that touch the form after an await hold a QPointer to it and test that first,
 * since the form can be destroyed during the wait.
 */
#include "APIError.h"
#include "AnalyticsEvent.h"
#include "AttachmentService.h"
#include "CreateIssueLog.h"
#include "CreateIssueRequest.h"
#include "CreateIssueViewModel.h"
#include "IssueService.h"
#include "UsageEventSink.h"
#include "WriteFailureText.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <utility>

namespace quillmere {

std::optional<QString> CreateIssueViewModel::fieldProblem(const QString &fieldId) const
{
    // The summary is checked without the metadata, so it is required even before any has loaded. A
    // summary of three spaces trims to nothing and is refused.
    if (fieldId == QLatin1String("summary")) {
        if (m_summary.trimmed().isEmpty())
            return QStringLiteral("Summary is required");
        return std::nullopt;
    }
    // A number or a date that does not read is refused rather than sent as something else.
    if (std::optional<QString> problem = numberProblem(fieldId))
        return problem;
    if (std::optional<QString> problem = dateProblem(fieldId))
        return problem;
    // A field the metadata does not list is never missing. The issue type and project are exempt
    // because runCreateIssue checks the type itself and the project comes from m_projectKey.
    const CreateMetaField *field = metaField(fieldId);
    if (!field || !field->required || fieldId == QLatin1String("issuetype")
        || fieldId == QLatin1String("project") || hasValue(fieldId))
        return std::nullopt;
    return field->name + QStringLiteral(" is required");
}

QString CreateIssueViewModel::validationMessage(const QHash<QString, QString> &errors)
{
    // A lone problem is shown bare, as in "Summary is required"; two or more get the heading and
    // one bullet each. Callers pass at least one error, as an empty hash would give the heading
    // alone.
    if (errors.size() == 1)
        return errors.constBegin().value();
    QStringList messages = errors.values();
    // QHash has no fixed order, so sorting keeps the text the same for the same errors.
    // recheckMessages relies on that when it compares texts.
    std::sort(messages.begin(), messages.end());
    for (QString &line : messages)
        line.prepend(QStringLiteral("\u2022 "));
    return QStringLiteral("Please fill in all required fields:\n") + messages.join(u'\n');
}

bool CreateIssueViewModel::validate()
{
    // A set, so a field found in several places is checked once. Typed numbers and dates are added
    // by their own ids, which gets unreadable text checked even when the metadata does not list
    // the field.
    QSet<QString> fieldIds {QStringLiteral("summary")};
    if (m_createMeta) {
        for (auto it = m_createMeta->fields.constBegin(); it != m_createMeta->fields.constEnd(); ++it)
            fieldIds.insert(it.key());
    }
    for (auto it = m_numberInputs.constBegin(); it != m_numberInputs.constEnd(); ++it)
        fieldIds.insert(it.key());
    for (auto it = m_dateInputs.constBegin(); it != m_dateInputs.constEnd(); ++it)
        fieldIds.insert(it.key());
    QHash<QString, QString> errors;
    for (const QString &fieldId : std::as_const(fieldIds)) {
        if (const std::optional<QString> problem = fieldProblem(fieldId))
            errors.insert(fieldId, *problem);
    }
    // Stored even when empty, which clears the marks of an earlier failed check.
    setValidationErrors(errors);
    return errors.isEmpty();
}

// Runs after edits and looks again only at fields already marked. Marks can vanish or change their
// text here, but a new one appears only through validate, so the user is not told off for fields
// not reached yet.
void CreateIssueViewModel::recheckMessages()
{
    if (m_validationErrors.isEmpty())
        return;
    // Worked out before the errors are replaced, as it compares the shown text with the old set.
    // Another message, such as a failed upload, is then left alone. With two fields marked, fixing
    // one turns the bulleted text into the single remaining line.
    const bool errorIsTheCheck = m_error == validationMessage(m_validationErrors);
    QHash<QString, QString> errors;
    for (auto it = m_validationErrors.constBegin(); it != m_validationErrors.constEnd(); ++it) {
        if (const std::optional<QString> problem = fieldProblem(it.key()))
            errors.insert(it.key(), *problem);
    }
    setValidationErrors(errors);
    if (errorIsTheCheck)
        setError(errors.isEmpty() ? std::nullopt : std::optional<QString>(validationMessage(errors)));
}

void CreateIssueViewModel::settleEarlierCreate(const QString &projectKey, const QString &summary, bool made,
                                               const QString &notMadeReason)
{
    // The service's signal names a project and a summary rather than a form, so both must match
    // this one. A form that is submitting again, has its issue or has had its summary changed
    // since ignores the news.
    if (m_isSubmitting || !m_createdIssueKey.isEmpty() || projectKey != m_projectKey
        || summary.trimmed() != m_summary.trimmed())
        return;
    m_createOutcomeUnknown = false;
    // Reads and lowers the mark in one step, so a kept form is dealt with once.
    const bool closed = std::exchange(m_keptClosed, false);
    if (made) {
        // An open sheet's next Create takes the issue made; a closed one has nothing left to show.
        if (closed)
            deleteLater();
        return;
    }
    setError(QStringLiteral("Failed to create issue: ") + notMadeReason);
    if (closed && m_writeNotices)
        m_writeNotices->tellForm(QStringLiteral("Issue Not Created"),
                                 QStringLiteral("\u201c%1\u201d was not created in %2: %3")
                                     .arg(m_summary.trimmed(), m_projectKey, notMadeReason),
                                 this);
}

void CreateIssueViewModel::sheetClosed()
{
    // The form is worth keeping only while an answer is still owed: the outcome is unknown, no key
    // has arrived, the service still has an unanswered create for the project, and there is
    // somewhere to tell the user.
    if (!m_createOutcomeUnknown || !m_writeNotices || !m_createdIssueKey.isEmpty()
        || !m_services.issueService.hasUnansweredCreate(m_projectKey))
        return;
    m_keptClosed = true;
    m_writeNotices->keep(this);
}

void CreateIssueViewModel::shownIn(QObject *sheet)
{
    // Lowered so that settleEarlierCreate does not delete a form that is on screen again. The
    // sheet becomes the QObject parent and destroys the form along with itself.
    m_keptClosed = false;
    setParent(sheet);
}

QCoro::Task<std::optional<JiraIssue>> CreateIssueViewModel::createIssue()
{
    // One submission at a time, and never a second issue once Jira has made this one.
    if (m_isSubmitting || !m_createdIssueKey.isEmpty())
        co_return std::nullopt;
    co_return co_await runCreateIssue();
}

QCoro::Task<std::optional<JiraIssue>> CreateIssueViewModel::runCreateIssue()
{
    // The rows on screen may still be another type's: neither their check nor their values
    // would be this type's.
    if (m_selectedIssueType && m_createMeta && !createMetaIsCurrent()) {
        // Reached while a newer type's fields are loading or after that load failed, as the older
        // metadata stays in place in both cases. With no metadata at all this check is passed
        // over.
        setError(
            QStringLiteral("The fields of %1 are not loaded yet; choose the issue type again to load them")
                .arg(m_selectedIssueType->name));
        co_return std::nullopt;
    }
    if (!validate()) {
        setError(validationMessage(m_validationErrors));
        // The log gets the ids of the fields, not what was typed into them.
        QStringList keys = m_validationErrors.keys();
        std::sort(keys.begin(), keys.end());
        qCCritical(lcCreateIssue, "Form validation failed: %s",
                   qUtf8Printable(keys.join(QStringLiteral(", "))));
        co_return std::nullopt;
    }
    if (!m_selectedIssueType) {
        setError(QStringLiteral("Please select an issue type"));
        co_return std::nullopt;
    }

    QPointer<CreateIssueViewModel> self(this);
    IssueService &issueService = m_services.issueService;
    // The hold lives in the coroutine's frame, so it covers the create, the uploads and the final
    // fetch, and is let go on every way out.
    const std::shared_ptr<void> change = issueService.holdChange(IssueService::createName(m_summary));
    m_createOutcomeUnknown = false;
    setFlag(m_isSubmitting, true, &CreateIssueViewModel::isSubmittingChanged);
    setError(std::nullopt);

    // A create whose answer is lost stays with the service, not with this form: a form opened
    // again never makes the issue a second time.
    CreateIssueRequest body;
    // Built before the first wait, so edits made while the request is on its way do not get into
    // it.
    body.fields = buildFields(*m_selectedIssueType);
    std::optional<CreateIssueResponse> created;
    std::exception_ptr createFailure;
    try {
        created = co_await issueService.createIssue(m_projectKey, std::move(body));
    } catch (...) {
        // Kept for later because the form may be gone by now; its members may be touched only
        // after the check below.
        createFailure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (createFailure) {
        // A lost answer is not a refusal. This mark is what lets sheetClosed keep the form until
        // the service settles the matter.
        m_createOutcomeUnknown = isOutcomeUnknown(createFailure);
        setError(writeFailureText(QStringLiteral("Failed to create issue: "), createFailure,
                                  QStringLiteral("Creating it again looks for it first.")));
        qCCritical(lcCreateIssue, "Failed to create issue: %s",
                   qUtf8Printable(APIError::describe(createFailure)));
        // Lowered after the error is set, so whoever reacts to the end of submitting already finds
        // the reason.
        setFlag(m_isSubmitting, false, &CreateIssueViewModel::isSubmittingChanged);
        co_return std::nullopt;
    }

    const QString key = created->key;
    // Set before the next wait. From here createIssue refuses to run again, even if an upload or
    // the fetch below fails.
    m_createdIssueKey = key;
    emit createdIssueKeyChanged();
    qCInfo(lcCreateIssue, "Created issue: %s", qUtf8Printable(key));
    // Counted now because uploadPendingAttachments empties the list.
    if (m_usageEventSink)
        m_usageEventSink->capture(AnalyticsEvent::issueCreated,
                                  {{QStringLiteral("attachments"), m_pendingAttachments->count()}});

    QStringList problems = co_await uploadPendingAttachments(key);
    if (!self)
        co_return std::nullopt;

    std::optional<JiraIssue> issue;
    std::optional<QString> failure;
    try {
        issue = co_await issueService.fetchIssue(key);
    } catch (...) {
        // A failed fetch does not undo the create, so it becomes one more entry in the problems.
        failure = APIError::describe(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        qCCritical(lcCreateIssue, "Failed to create issue: %s", qUtf8Printable(*failure));
        problems.append(QStringLiteral("it could not be loaded: ") + *failure);
    }

    // The issue exists whatever failed after the create call: the board shows it either way.
    const JiraIssue handedOver =
        issue.value_or(JiraIssue {.id = created->id, .key = key, .self = created->self_, .fields = {}});
    // After a failed fetch the issue handed over has the id, key and self link from the create
    // answer, and empty fields.
    if (onIssueCreated)
        onIssueCreated(handedOver);
    emit issueCreated(handedOver.toJson().toVariant());

    if (!problems.isEmpty())
        setError(QStringLiteral("Created %1, but ").arg(key) + problems.join(QStringLiteral("; ")));
    setFlag(m_isSubmitting, false, &CreateIssueViewModel::isSubmittingChanged);
    // Empty when anything went wrong after the create, so finishCreateIssue reports false although
    // the issue exists. m_createdIssueKey tells the two cases apart.
    co_return problems.isEmpty() ? issue : std::nullopt;
}

// The key is taken by value so that it stays valid in the coroutine's frame across the waits.
QCoro::Task<QStringList> CreateIssueViewModel::uploadPendingAttachments(QString issueKey)
{
    QStringList problems;
    if (m_pendingAttachments->count() == 0)
        co_return problems;
    QPointer<CreateIssueViewModel> self(this);
    AttachmentService &attachmentService = m_services.attachmentService;
    // Sent files leave the list; a file that failed comes back to it with the reason.
    const QList<PendingAttachmentListModel::Entry> entries = m_pendingAttachments->takeAll();
    qCDebug(lcCreateIssue, "Uploading %lld attachments", qint64(entries.size()));
    // Files Jira refused, and files whose arrival is not known (never said to have failed).
    QStringList failedNames;
    QString lastFailure;
    QStringList unconfirmedNames;
    QString lastUnknown;
    // Files go one after another, and a failure does not stop the rest. The loop walks its own
    // list, so the model can change meanwhile.
    for (const PendingAttachmentListModel::Entry &entry : entries) {
        const PendingAttachment &attachment = entry.attachment;
        std::exception_ptr failure;
        try {
            co_await attachmentService.uploadAttachment(issueKey, attachment.filename, attachment.data,
                                                        attachment.mimeType);
        } catch (...) {
            failure = std::current_exception();
        }
        // The list is incomplete here, but the caller makes the same check and drops it.
        if (!self)
            co_return problems;
        if (failure) {
            const QString reason = APIError::describe(failure);
            qCCritical(lcCreateIssue, "Failed to upload attachment '%s': %s",
                       qUtf8Printable(attachment.filename), qUtf8Printable(reason));
            m_pendingAttachments->append(attachment, reason);
            const bool unknown = isOutcomeUnknown(failure);
            (unknown ? unconfirmedNames : failedNames).append(u'\'' + attachment.filename + u'\'');
            (unknown ? lastUnknown : lastFailure) = reason;
        }
    }
    // One failure out of three files reads "1 of 3 attachments failed to upload ('a.png'): " and
    // then the reason; with several, the last reason stands for all. The three texts go into one
    // arg call, which fills them in a single pass, so a file name containing %5 stays as it is.
    const auto tell = [&](const QStringList &names, const QString &what, const QString &reason) {
        if (!names.isEmpty())
            problems.append(QStringLiteral("%1 of %2 attachments %3 (%4): %5")
                                .arg(names.size())
                                .arg(entries.size())
                                .arg(what, names.join(QStringLiteral(", ")), reason));
    };
    tell(failedNames, QStringLiteral("failed to upload"), lastFailure);
    tell(unconfirmedNames, QStringLiteral("are not confirmed"), lastUnknown);
    co_return problems;
}

// Takes over from holdCreate if that was called. The flag it raised has to fall first, or
// createIssue would take this for a second submission and return at once.
void CreateIssueViewModel::startCreateIssue()
{
    // The create holds itself as on its way, and submits, from its start.
    if (const std::shared_ptr<void> waiting = std::exchange(m_createWaiting, nullptr))
        setFlag(m_isSubmitting, false, &CreateIssueViewModel::isSubmittingChanged);
    // The task is dropped on purpose: a QCoro task starts at once and runs on without an awaiter.
    // The result comes through issueCreationFinished.
    finishCreateIssue();
}

// Marks a create as under way before it can be sent. The hold stays in m_createWaiting until
// startCreateIssue or keepCreateUnsent takes it away.
void CreateIssueViewModel::holdCreate()
{
    m_createWaiting = m_services.issueService.holdChange(IssueService::createName(m_summary));
    // Submitting from the press: the sheet closed meanwhile steps aside, and the create goes on.
    setFlag(m_isSubmitting, true, &CreateIssueViewModel::isSubmittingChanged);
}

void CreateIssueViewModel::keepCreateUnsent()
{
    // Once startCreateIssue has taken the hold there is nothing left to withdraw, so a late call
    // changes nothing.
    if (!m_createWaiting)
        return;
    // Told while the create still counts as on its way: waiting to leave for it ends.
    m_services.issueService.markNotMade();
    m_createWaiting = nullptr;
    setError(QStringLiteral("Issue not created: the editor did not answer in time. What you typed is kept "
                            "in the description: check it and create the issue again."));
    setFlag(m_isSubmitting, false, &CreateIssueViewModel::isSubmittingChanged);
    // The create ends here as one that failed: a sheet closed meanwhile comes back with the form.
    emit issueCreationFinished(false);
}

QCoro::Task<> CreateIssueViewModel::finishCreateIssue()
{
    QPointer<CreateIssueViewModel> self(this);
    bool created = false;
    try {
        // False covers a failed check, a refused second submission and an issue made with
        // problems, not just a failed request.
        created = (co_await createIssue()).has_value();
    } catch (...) {
        qCCritical(lcCreateIssue, "Failed to create issue: %s",
                   qUtf8Printable(APIError::describe(std::current_exception())));
    }
    // Sent after an exception too, so a listener waiting for the end is left waiting only if the
    // form itself is gone.
    if (self)
        emit issueCreationFinished(created);
}

} // namespace quillmere
