/*
 * Keeps unsaved edits from being lost when an editor closes, the panel moves to another issue or a
 * save fails. A description edit can sit in the open draft, among the put-away drafts or among the
 * edits kept for an issue that is not shown, and lastDescriptionEdit() looks in that order. Edits
 * that a failed save hands back go through giveBack(), which reopens the editor when nothing is in
 * the way and otherwise queues them under the issue's key.
 */
#include "DetailQmlRecords.h"
#include "IssueDetailLog.h"
#include "IssueDetailViewModel.h"
#include "JsonReader.h"
#include "SharedADFDocument.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillmere {

void IssueDetailViewModel::putAwayDescription()
{
    if (m_editingField != Description || !m_issueKey)
        return;
    const QString key = *m_issueKey;
    // The editor puts what it still holds into the draft first: keys typed before its page was
    // ready are in it only then. Its page's last read, when there is one, comes later.
    emit puttingAwayDescription(key);
    // An emptied description is stored too, as an entry without a document: that the entry exists,
    // not what it holds, says there is an edit.
    m_putAwayDescriptions.insert(key, m_draftDescription);
    setEditingField(std::nullopt);
    setSaveError(std::nullopt);
}

void IssueDetailViewModel::keepLastDescriptionEdit(const QString &key, const QVariant &document)
{
    // An invalid value means nothing was read, so whatever is kept already stays as it is.
    if (!document.isValid())
        return;
    const std::optional<ADFDocument> read = descriptionFromQml(document);
    // A save still waiting for this read counts as editing, even with the editor closed.
    const bool editing =
        m_issueKey == key && (m_editingField == Description || m_descriptionSavesWaiting.contains(key));
    if (editing)
        setDraftDescription(read);
    // A put-away draft is updated in place before anything else is considered. With the issue
    // loaded and no edit open, only a text that differs from the issue's own comes back, so an
    // unchanged read opens no editor.
    if (const auto putAway = m_putAwayDescriptions.find(key); putAway != m_putAwayDescriptions.end())
        *putAway = read;
    else if (m_issueKey != key || !m_issue)
        m_keptDescriptions.insert(key, read);
    else if (!editing && read != m_issue->fields->description)
        keepEditShownAgain(read);
}

void IssueDetailViewModel::keepEditShownAgain(const std::optional<ADFDocument> &description)
{
    // The issue was shown again before its page told what was typed: the edit comes back as
    // it would have with the issue, in its editor, or for the pencil while another field is
    // edited.
    if (m_editingField) {
        m_putAwayDescriptions.insert(*m_issueKey, description);
        return;
    }
    setDraftDescription(description);
    setEditingField(Description);
}

// Has three kinds of answer: an invalid QVariant when there is no edit, a null one when the edit
// emptied the description, and otherwise the shared document.
QVariant IssueDetailViewModel::lastDescriptionEdit(const QString &key) const
{
    const auto shared = [](const std::optional<ADFDocument> &document) {
        return document ? QVariant::fromValue(shareDocument(*document)) : QVariant::fromValue(nullptr);
    };
    if (m_issueKey == key && (m_editingField == Description || m_descriptionSavesWaiting.contains(key)))
        return shared(m_draftDescription);
    if (const auto putAway = m_putAwayDescriptions.constFind(key); putAway != m_putAwayDescriptions.cend())
        return shared(*putAway);
    if (const auto kept = m_keptDescriptions.constFind(key); kept != m_keptDescriptions.cend())
        return shared(*kept);
    return {};
}

IssueDetailViewModel::EditingField IssueDetailViewModel::editorOf(const QString &fieldKey) const
{
    static const QHash<QString, EditingField> editors {
        {QStringLiteral("summary"), Summary}, {QStringLiteral("description"), Description},
        {QStringLiteral("labels"), Labels},   {QStringLiteral("fixVersions"), FixVersions},
        {QStringLiteral("duedate"), DueDate},
    };
    // This field's key is known only at run time, so it cannot be in the static table.
    if (fieldKey == m_estimationFieldId)
        return StoryPoints;
    return editors.value(fieldKey, None);
}

void IssueDetailViewModel::giveBack(const QString &key, const UnsavedEdit &edit)
{
    // Reopening would replace what an open editor shows, so the edit is queued while one is open.
    if (m_issue && m_issue->key == key && !m_editingField)
        reopen(edit);
    else
        m_unsavedEdits[key].append(edit);
}

void IssueDetailViewModel::reopen(const UnsavedEdit &edit)
{
    const EditingField field = editorOf(edit.fieldKey);
    // A pick has no editor to hold it: the panel says why, and the picker offers it again.
    if (field == None || (field == Description && isDescriptionUnreadable())) {
        setSaveError(edit.reason);
        return;
    }
    // Comes before the switch, so that a draft the sent value cannot replace, such as a
    // description that fails to decode, keeps what was filled in here.
    fillDrafts(field);
    const QJsonValue &sent = edit.sent;
    switch (field) {
    case Summary:
        setDraftSummary(sent.toString());
        break;
    case Description:
        try {
            setDraftDescription(sent.isObject() ? std::optional(JsonReader(sent).decode<ADFDocument>())
                                                : std::nullopt);
        } catch (const std::exception &error) {
            qCWarning(lcIssueDetailViewModel, "Could not give the description back: %s", error.what());
        }
        break;
    case Labels: {
        QStringList labels;
        for (const QJsonValue &label : sent.toArray())
            labels.append(label.toString());
        setDraftLabels(labels);
        break;
    }
    case StoryPoints:
        setDraftStoryPoints(sent.isDouble() ? storyPointsText(sent.toDouble()) : QString());
        break;
    case DueDate: {
        const std::optional<QDateTime> date =
            parseDueDate(sent.isString() ? std::optional(sent.toString()) : std::nullopt);
        // With no date sent, the draft's date is left alone and only its flag is turned off.
        if (date)
            setDraftDueDate(*date);
        setDraftHasDueDate(date.has_value());
        break;
    }
    case FixVersions: {
        QSet<QString> ids;
        // Only the ids are taken: [{"id": "7"}, {"id": "9"}] selects 7 and 9.
        for (const QJsonValue &version : sent.toArray())
            ids.insert(version.toObject().value(QLatin1String("id")).toString());
        setSelectedVersionIds(ids);
        break;
    }
    default:
        break;
    }
    setEditingField(field);
    setSaveError(edit.reason);
}

} // namespace quillmere
