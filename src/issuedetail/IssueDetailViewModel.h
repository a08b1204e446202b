#pragma once

#include "ADFDocument.h"
#include "AnyCodableValue.h"
#include "CommentComposer.h"
#include "CommentListModel.h"
#include "JiraComment.h"
#include "JiraFixVersion.h"
#include "JiraIssue.h"
#include "JiraIssueType.h"
#include "JiraPriority.h"
#include "JiraTransition.h"
#include "JiraUser.h"
#include "PendingAttachmentListModel.h"
#include "SharedADFDocument.h"
#include "UnsettledChanges.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQmlIntegration>

#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

class AttachmentService;
class CommentService;
class IssueService;
class ProjectService;
class UsageEventSink;
class UserService;

// Everything the issue detail panel shows and edits: the issue with its comments, loading and
// error state, the open inline editor with its drafts, the editors' option lists, the files
// waiting for upload, the comment composer, and the two callbacks that tell the board.
//
// Operations never throw: failures end as text in `error`, `saveError` or the composer's
// `commentError` and as log lines. Every result applies only to the issue it was asked for: a
// fetch started for one issue writes nothing once another is shown. Showing another issue resets
// what the user typed or picked for the previous one.
class IssueDetailViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main view model")

    // Records cross to QML in their JSON form; an absent record or document is null. The issue's
    // description and its rendered HTML are left out of it: see `description`; its texts are as
    // shown (see ShownName.h).
    Q_PROPERTY(QVariant issue READ issueValue NOTIFY issueChanged)
    // The issue's description handed to the renderer as the document itself (a SharedADFDocument),
    // not as JSON: a long one is megabytes that QML would copy, and the renderer read again, on
    // every change of the issue. Null when the issue has none or it cannot be read.
    Q_PROPERTY(QVariant description READ descriptionValue NOTIFY issueChanged)
    // The description's media ids with their attachment ids, paired here: the rendered HTML they
    // come from is megabytes for a long description, and a string that size in QML sets off its
    // garbage collector.
    Q_PROPERTY(QVariantMap descriptionMediaIds READ descriptionMediaIds NOTIFY issueChanged)
    // The comments as a list model: a change inserts, updates or removes rows, never resets them.
    Q_PROPERTY(quillmere::CommentListModel *comments READ commentModel CONSTANT)
    Q_PROPERTY(QVariantList attachments READ attachmentList NOTIFY issueChanged)
    // The issue's estimate where the site keeps it; why it cannot be edited, empty when it can.
    Q_PROPERTY(QVariant storyPoints READ storyPointsValue NOTIFY storyPointsChanged)
    Q_PROPERTY(
        QString storyPointsUnavailableReason READ storyPointsUnavailableReason NOTIFY storyPointsFieldChanged)
    // The service sent a description that cannot be read: it is shown as such and not edited here.
    Q_PROPERTY(bool isDescriptionUnreadable READ isDescriptionUnreadable NOTIFY issueChanged)
    Q_PROPERTY(bool isLoadingIssue READ isLoadingIssue NOTIFY isLoadingIssueChanged)
    Q_PROPERTY(bool isLoadingComments READ isLoadingComments NOTIFY isLoadingCommentsChanged)
    // Texts below are empty when there is nothing to say.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QString issueKey READ issueKeyText NOTIFY issueKeyChanged)
    Q_PROPERTY(EditingField editingField READ editingFieldValue WRITE setEditingFieldValue NOTIFY
                   editingFieldChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(QString saveError READ saveErrorText WRITE setSaveErrorText NOTIFY saveErrorChanged)

    Q_PROPERTY(QString draftSummary READ draftSummary WRITE setDraftSummary NOTIFY draftSummaryChanged)
    // The description being edited, handed to the editor as the document itself (a
    // SharedADFDocument), like `description`; taken back so, or as ADF JSON.
    Q_PROPERTY(QVariant draftDescription READ draftDescriptionValue WRITE setDraftDescriptionValue NOTIFY
                   draftDescriptionChanged)
    Q_PROPERTY(QStringList draftLabels READ draftLabels WRITE setDraftLabels NOTIFY draftLabelsChanged)
    Q_PROPERTY(
        QString draftLabelInput READ draftLabelInput WRITE setDraftLabelInput NOTIFY draftLabelInputChanged)
    Q_PROPERTY(QString draftStoryPoints READ draftStoryPoints WRITE setDraftStoryPoints NOTIFY
                   draftStoryPointsChanged)
    Q_PROPERTY(QDateTime draftDueDate READ draftDueDate WRITE setDraftDueDate NOTIFY draftDueDateChanged)
    Q_PROPERTY(
        bool draftHasDueDate READ draftHasDueDate WRITE setDraftHasDueDate NOTIFY draftHasDueDateChanged)

    Q_PROPERTY(QVariantList assignableUsers READ assignableUserList NOTIFY assignableUsersChanged)
    Q_PROPERTY(
        bool isLoadingAssignableUsers READ isLoadingAssignableUsers NOTIFY isLoadingAssignableUsersChanged)
    Q_PROPERTY(QVariantList userSearchResults READ userSearchResultList NOTIFY userSearchResultsChanged)
    Q_PROPERTY(
        QString userSearchQuery READ userSearchQuery WRITE setUserSearchQuery NOTIFY userSearchQueryChanged)
    Q_PROPERTY(QVariantList availableVersions READ availableVersionList NOTIFY availableVersionsChanged)
    Q_PROPERTY(bool isLoadingVersions READ isLoadingVersions NOTIFY isLoadingVersionsChanged)
    // Why the project's versions could not be loaded; empty when they were.
    Q_PROPERTY(QString versionsError READ versionsError NOTIFY versionsErrorChanged)
    // A set: order carries no meaning.
    Q_PROPERTY(QStringList selectedVersionIds READ selectedVersionIdList WRITE setSelectedVersionIdList NOTIFY
                   selectedVersionIdsChanged)
    Q_PROPERTY(QVariantList availablePriorities READ availablePriorityList NOTIFY availablePrioritiesChanged)
    Q_PROPERTY(bool isLoadingPriorities READ isLoadingPriorities NOTIFY isLoadingPrioritiesChanged)
    Q_PROPERTY(QVariantList availableIssueTypes READ availableIssueTypeList NOTIFY availableIssueTypesChanged)
    Q_PROPERTY(bool isLoadingIssueTypes READ isLoadingIssueTypes NOTIFY isLoadingIssueTypesChanged)
    Q_PROPERTY(
        QVariantList availableTransitions READ availableTransitionList NOTIFY availableTransitionsChanged)
    Q_PROPERTY(bool isLoadingTransitions READ isLoadingTransitions NOTIFY isLoadingTransitionsChanged)

    Q_PROPERTY(quillmere::PendingAttachmentListModel *pendingAttachments READ pendingAttachments CONSTANT)
    Q_PROPERTY(bool isUploadingAttachments READ isUploadingAttachments NOTIFY isUploadingAttachmentsChanged)
    Q_PROPERTY(bool isPerformingDestructiveAction READ isPerformingDestructiveAction NOTIFY
                   isPerformingDestructiveActionChanged)
    Q_PROPERTY(quillmere::CommentComposer *composer READ composer CONSTANT)
    // Why nothing more is sent for the shown issue: Jira answered that it is not there (deleted, or
    // out of the user's sight). Empty while the issue is there.
    Q_PROPERTY(QString goneNotice READ goneNotice NOTIFY goneNoticeChanged)

public:
    // The inline editor that is open; None when no editor is.
    enum EditingField {
        None = -1,
        Summary,
        Description,
        Assignee,
        Labels,
        FixVersions,
        StoryPoints,
        DueDate,
        Priority,
        IssueType,
        Status
    };
    Q_ENUM(EditingField)

    struct Services
    {
        IssueService &issueService;
        CommentService &commentService;
        UserService &userService;
        AttachmentService &attachmentService;
        ProjectService &projectService;
        // The session's changes whose outcome is not known: the panel's are kept there.
        UnsettledChanges &unsettledChanges;
    };

    explicit IssueDetailViewModel(const Services &services, QObject *parent = nullptr);
    ~IssueDetailViewModel() override;

    void setUsageEventSink(UsageEventSink *sink) { m_usageEvents = sink; }
    // The field where the site keeps story points: the board's estimation field, else the site's
    // story-points field. Without one, story points cannot be edited.
    void setEstimationFieldId(const std::optional<QString> &fieldId);
    const std::optional<QString> &estimationFieldId() const { return m_estimationFieldId; }

    std::function<void(const JiraIssue &)> onIssueUpdated;
    std::function<void(const QString &)> onIssueRemoved;
    // The issue is no longer in Jira: the board drops its card, the panel stays with what was typed.
    std::function<void(const QString &)> onIssueGone;

    // Loading. A load of the issue already shown, or already on its way, fetches nothing.
    QCoro::Task<> load(QString issueKey);
    // The user's delete or archive of `key` took it off the board and closed the panel: when it is
    // the issue held here, it is let go with all that belongs to it, so that nothing reads it again.
    void letGo(const QString &key);
    QCoro::Task<> reload();
    QCoro::Task<> loadIssue(QString key);
    QCoro::Task<> loadComments(QString key);
    QCoro::Task<> refreshVersions();
    void startEditing(EditingField field);

    // Option lists.
    QCoro::Task<> loadAssignableUsers();
    QCoro::Task<> loadVersions();
    QCoro::Task<> loadPriorities();
    QCoro::Task<> loadIssueTypes();
    QCoro::Task<> loadTransitions();

    // Saves of the shown issue.
    QCoro::Task<> saveField(QString fieldKey, AnyCodableValue value);
    QCoro::Task<> saveSummary();
    QCoro::Task<> saveDescription();
    QCoro::Task<> saveLabels();
    QCoro::Task<> saveStoryPoints();
    QCoro::Task<> saveDueDate();
    QCoro::Task<> changeIssueType(JiraIssueType issueType);
    QCoro::Task<> changeStatus(JiraTransition transition);
    QCoro::Task<bool> deleteIssue();
    QCoro::Task<bool> archiveIssue();
    QCoro::Task<> uploadAttachments();
    QCoro::Task<> searchUsers(QString query);

    // Posts a document to the shown issue.
    QCoro::Task<bool> addComment(ADFDocument body);
    // The same to the issue `key`, also one left since the post was asked for; the composer
    // posts through it.
    QCoro::Task<bool> addCommentTo(QString key, ADFDocument body);

    // A change to `key` made on the board whose outcome is not known: the issue is read back with
    // the session's unsettled changes once Jira answers, so the panel ends showing what Jira holds.
    void readBackLater(const QString &key) { m_services.unsettledChanges.keep(key, UnsettledChange()); }
    bool awaitsReadBack(const QString &key) const { return m_services.unsettledChanges.contains(key); }

    // "yyyy-MM-dd" in the local time zone; nothing for any other text.
    static std::optional<QDateTime> parseDueDate(const std::optional<QString> &text);
    // The editor's text of an estimate, as the panel shows it in the user's locale.
    static QString storyPointsText(std::optional<double> points, const QLocale &locale = QLocale());
    // A finite number written in the user's locale with nothing around it; nothing otherwise.
    static std::optional<double> parseStoryPoints(const QString &text, const QLocale &locale = QLocale());

    // The same operations, started from QML without waiting for them.
    Q_INVOKABLE void startLoad(const QString &issueKey);
    // The panel closes: the editors keep what was typed with the issue shown.
    Q_INVOKABLE void leaveIssue() { emit leavingIssue(); }
    Q_INVOKABLE void startReload();
    Q_INVOKABLE void startLoadVersions() { loadVersions(); }
    Q_INVOKABLE void beginEditing(quillmere::IssueDetailViewModel::EditingField field)
    {
        startEditing(field);
    }
    // Escape in the description editor: it closes, and what was typed, also what its page has not
    // told yet, is kept with the issue for the next edit of its description.
    Q_INVOKABLE void putAwayDescription();
    // The editor could not take the description: editing ends with nothing sent, and says why.
    Q_INVOKABLE void closeUneditableDescription();
    Q_INVOKABLE void startSaveField(const QString &fieldKey, const QVariant &value);
    Q_INVOKABLE void startSaveSummary();
    Q_INVOKABLE void startSaveDescription();
    // Save was pressed and waits for the editor's last read of `key`'s description: the save is
    // a change on its way meanwhile, which quitting and signing out ask about.
    Q_INVOKABLE void holdDescriptionSave(const QString &key);
    // A Save that waited for the editor's last read, with the document read (`document`): it is
    // saved to `key`, wherever the panel is by then, its editor open, closed by Escape or left with
    // its issue meanwhile.
    Q_INVOKABLE void startSaveDescriptionOf(const QString &key, const QVariant &document);
    // A Save that waited for the editor's last read is let go unsent: the editor's page could
    // not be read, and the user saves the draft kept again. An editor out of sight (`away`: its
    // issue left, or its edit put away) says so through the panel or over the main window.
    Q_INVOKABLE void keepDescriptionUnsaved(const QString &key, bool away = false);
    Q_INVOKABLE void startSaveLabels();
    Q_INVOKABLE void startSaveStoryPoints();
    Q_INVOKABLE void startSaveDueDate();
    Q_INVOKABLE void startChangeIssueType(const QVariant &issueType);
    Q_INVOKABLE void startChangeStatus(const QVariant &transition);
    // Act only while `confirmedKey`, the key the confirmation named, is still the issue shown.
    Q_INVOKABLE void startDeleteIssue(const QString &confirmedKey);
    Q_INVOKABLE void startArchiveIssue(const QString &confirmedKey);
    Q_INVOKABLE void startUploadAttachments();
    Q_INVOKABLE void startSearchUsers(const QString &query);

    // State.
    const std::optional<JiraIssue> &issue() const { return m_issue; }
    const QList<JiraComment> &comments() const { return m_comments; }
    QList<JiraAttachment> attachments() const;
    bool isLoadingIssue() const { return m_isLoadingIssue; }
    bool isLoadingComments() const { return m_isLoadingComments; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &issueKey() const { return m_issueKey; }
    std::optional<EditingField> editingField() const { return m_editingField; }
    void setEditingField(std::optional<EditingField> field);
    bool isSaving() const { return m_isSaving; }
    const std::optional<QString> &saveError() const { return m_saveError; }
    void setSaveError(const std::optional<QString> &message);

    const QString &draftSummary() const { return m_draftSummary; }
    void setDraftSummary(const QString &text);
    const std::optional<ADFDocument> &draftDescription() const { return m_draftDescription; }
    void setDraftDescription(const std::optional<ADFDocument> &document);
    const QStringList &draftLabels() const { return m_draftLabels; }
    void setDraftLabels(const QStringList &labels);
    const QString &draftLabelInput() const { return m_draftLabelInput; }
    void setDraftLabelInput(const QString &text);
    const QString &draftStoryPoints() const { return m_draftStoryPoints; }
    void setDraftStoryPoints(const QString &text);
    const QDateTime &draftDueDate() const { return m_draftDueDate; }
    void setDraftDueDate(const QDateTime &date);
    bool draftHasDueDate() const { return m_draftHasDueDate; }
    void setDraftHasDueDate(bool has);

    const QList<JiraUser> &assignableUsers() const { return m_assignableUsers; }
    bool isLoadingAssignableUsers() const { return m_isLoadingAssignableUsers; }
    const QList<JiraUser> &userSearchResults() const { return m_userSearchResults; }
    const QString &userSearchQuery() const { return m_userSearchQuery; }
    void setUserSearchQuery(const QString &text);
    const QList<JiraFixVersion> &availableVersions() const { return m_availableVersions; }
    bool isLoadingVersions() const { return m_isLoadingVersions; }
    const QString &versionsError() const { return m_versionsError; }
    const QSet<QString> &selectedVersionIds() const { return m_selectedVersionIds; }
    void setSelectedVersionIds(const QSet<QString> &ids);
    const QList<JiraPriority> &availablePriorities() const { return m_availablePriorities; }
    bool isLoadingPriorities() const { return m_isLoadingPriorities; }
    const QList<JiraIssueType> &availableIssueTypes() const { return m_availableIssueTypes; }
    bool isLoadingIssueTypes() const { return m_isLoadingIssueTypes; }
    const QList<JiraTransition> &availableTransitions() const { return m_availableTransitions; }
    bool isLoadingTransitions() const { return m_isLoadingTransitions; }
    PendingAttachmentListModel *pendingAttachments() const { return m_pendingAttachments; }
    bool isUploadingAttachments() const { return m_isUploadingAttachments; }
    bool isPerformingDestructiveAction() const { return m_isPerformingDestructiveAction; }
    CommentComposer *composer() const { return m_composer; }
    QString goneNotice() const;

    // The QML faces of the state.
    QVariant issueValue() const;
    QVariant descriptionValue() const;
    QVariantMap descriptionMediaIds() const;
    QVariant storyPointsValue() const;
    QString storyPointsUnavailableReason() const;
    bool isDescriptionUnreadable() const;
    CommentListModel *commentModel() const { return m_commentModel; }
    QVariantList attachmentList() const;
    QString errorText() const { return m_error.value_or(QString()); }
    QString issueKeyText() const { return m_issueKey.value_or(QString()); }
    EditingField editingFieldValue() const { return m_editingField.value_or(None); }
    void setEditingFieldValue(EditingField field);
    QString saveErrorText() const { return m_saveError.value_or(QString()); }
    void setSaveErrorText(const QString &message);
    QVariant draftDescriptionValue() const;
    void setDraftDescriptionValue(const QVariant &document);
    // The description editor's last read of what was typed for `key`, undefined when it found
    // nothing new: the draft of that issue's edit, shown or kept.
    Q_INVOKABLE void keepLastDescriptionEdit(const QString &key, const QVariant &document);
    // What the draft of the edit of `key` holds now, shown or kept, as keepLastDescriptionEdit()
    // left it; undefined when there is no such edit.
    Q_INVOKABLE QVariant lastDescriptionEdit(const QString &key) const;
    QVariantList assignableUserList() const;
    QVariantList userSearchResultList() const;
    QVariantList availableVersionList() const;
    QStringList selectedVersionIdList() const;
    void setSelectedVersionIdList(const QStringList &ids);
    QVariantList availablePriorityList() const;
    QVariantList availableIssueTypeList() const;
    QVariantList availableTransitionList() const;

signals:
    void issueChanged();
    void storyPointsChanged();
    void storyPointsFieldChanged();
    void commentsChanged();
    // A comment posted from here was added to the comments.
    void commentAdded(const QString &commentId);
    void isLoadingIssueChanged();
    void isLoadingCommentsChanged();
    void errorChanged();
    void issueKeyChanged();
    // Another issue is about to be shown, or the panel closes: the editors put what was typed
    // and is not in their drafts yet into them, so that it is kept with the issue left.
    void leavingIssue();
    // The description editor of `issueKey` closes with its draft kept: what its page has not told
    // yet goes to that draft.
    void puttingAwayDescription(const QString &issueKey);
    // A write to `issueKey` (a comment, a file, an edit, a status change, a delete or an archive)
    // was refused, was found not made when its outcome was not known, or `issueGone` took it away;
    // the panel says so while it shows that issue, and `message` says it wherever the user is.
    void writeNotMade(const QString &issueKey, const QString &title, const QString &message, bool issueGone);
    void editingFieldChanged();
    void isSavingChanged();
    void saveErrorChanged();
    void draftSummaryChanged();
    void draftDescriptionChanged();
    void draftLabelsChanged();
    void draftLabelInputChanged();
    void draftStoryPointsChanged();
    void draftDueDateChanged();
    void draftHasDueDateChanged();
    void assignableUsersChanged();
    void isLoadingAssignableUsersChanged();
    void userSearchResultsChanged();
    void userSearchQueryChanged();
    void availableVersionsChanged();
    void isLoadingVersionsChanged();
    void versionsErrorChanged();
    void selectedVersionIdsChanged();
    void availablePrioritiesChanged();
    void isLoadingPrioritiesChanged();
    void availableIssueTypesChanged();
    void isLoadingIssueTypesChanged();
    void availableTransitionsChanged();
    void isLoadingTransitionsChanged();
    void isUploadingAttachmentsChanged();
    void isPerformingDestructiveActionChanged();
    void goneNoticeChanged();

private:
    // Why an unreadable description is not opened in the editor nor saved over.
    static QString unreadableDescriptionMessage();
    // Why a description the editor could not take is not edited nor saved over.
    static QString uneditableDescriptionMessage();
    // Stores a value and notifies only when it differs from the stored one.
    template<typename T>
    void assign(T &member, const T &value, void (IssueDetailViewModel::*changed)())
    {
        if (member == value)
            return;
        member = value;
        emit(this->*changed)();
    }

    // Where an option loader keeps its list and its loading flag.
    template<typename T>
    struct OptionListSlot
    {
        QList<T> IssueDetailViewModel::*list;
        void (IssueDetailViewModel::*listChanged)();
        bool IssueDetailViewModel::*flag;
        void (IssueDetailViewModel::*flagChanged)();
    };
    // The frame of every option loader: the flag is up while the call runs; a result is stored
    // while `stillWanted()` holds; a failure is logged and, with `emptyOnFailure`, empties the list.
    // Gives the failure's description, empty when the list came.
    template<typename T, typename Fetch, typename StillWanted>
    QCoro::Task<QString> runOptionLoader(OptionListSlot<T> slot, Fetch fetch, StillWanted stillWanted,
                                         QString failureMessage, bool emptyOnFailure = false);
    // Which issue types may replace an issue's type: sub-task types for a sub-task, standard
    // types of the same hierarchy level otherwise (any standard type when the level is unknown).
    struct IssueTypeKind
    {
        bool subtask = false;
        std::optional<qint64> hierarchyLevel;

        static IssueTypeKind of(const std::optional<JiraIssue> &issue);
        bool offers(const JiraIssueType &type) const;
        bool operator==(const IssueTypeKind &) const = default;
    };
    // The project's issue types of the shown issue's kind.
    QCoro::Task<QList<JiraIssueType>> fetchSameKindIssueTypes(QString projectKey);
    // The project key of the loaded issue.
    std::optional<QString> shownProjectKey() const;
    void notifyIssueUpdated(const std::optional<JiraIssue> &reloaded, const QString &key, quint64 generation);

    static QHash<QString, AnyCodableValue> oneField(const QString &key, const AnyCodableValue &value);
    static QVariantMap oneProperty(const QString &name, const QVariant &value);

    // Whether `key`, read when an operation began at load `generation`, is still the issue shown.
    bool isShown(const QString &key, quint64 generation) const;
    // The key of the loaded issue: what saves and actions act on.
    std::optional<QString> shownIssueKey() const;
    // Fetches the issue and applies it while it is still the one shown; the fetched issue, or
    // nothing after a failure.
    QCoro::Task<std::optional<JiraIssue>> fetchIssue(QString key, quint64 generation);
    // The issue and its comments, together.
    QCoro::Task<> loadBoth(QString key);
    void applyIssue(const JiraIssue &issue);
    // Shows `issue`, its description shared with the renderer, and notifies on a change.
    void setIssue(const std::optional<JiraIssue> &issue);
    // A field as the user knows it: "due date" for "duedate".
    QString editedFieldName(const QString &fieldKey) const;
    // Marks the edit of `fieldKey` of `key` as a change on its way until the hold is let go.
    std::shared_ptr<void> holdEdit(const QString &key, const QString &fieldKey);
    // Sends one field update of issue `key` and, after it, reloads the issue and tells the board.
    // A description saved from an editor of an issue left since carries its document (`description`),
    // the draft of the issue shown otherwise.
    QCoro::Task<> sendFieldUpdate(QString key, quint64 generation, QString fieldKey, AnyCodableValue value,
                                  std::optional<std::optional<ADFDocument>> description = std::nullopt);
    // Saves `document` as the description of `key`, shown or left since Save was pressed.
    QCoro::Task<> saveDescriptionTo(QString key, std::optional<ADFDocument> document);
    // Adds comments Jira made on issue `key` to the list, while that issue is shown and does
    // not list them yet.
    void showComments(const QString &key, const QList<JiraComment> &posted);
    // A post or an upload whose outcome was not known, settled by a later look: one made shows
    // as if its answer had come, one not made says so, and so does one its issue took away.
    void settleEarlierPost(const QString &key, const ADFDocument &body, bool made,
                           const QString &notMadeReason, bool issueGone);
    void settleEarlierUpload(const QString &key, const QString &filename, const UploadData &data, bool made,
                             const QString &notMadeReason, bool issueGone);
    // Runs a delete or an archive of the shown issue.
    struct DestructiveAction;
    QCoro::Task<bool> performDestructiveAction(DestructiveAction action);
    // Resets what belongs to the previous issue: drafts, errors, selections and pending files;
    // the composer turns to the issue shown.
    void resetForAnotherIssue();
    // An unsaved description edit of the issue being left, kept until it is shown again. The
    // composer keeps its own.
    void keepDrafts();
    void restoreDrafts(const QString &key);
    // The last read of an edit of the issue shown, left before its page told it and not taken up
    // again since: it is that edit's draft.
    void keepEditShownAgain(const std::optional<ADFDocument> &description);
    // A field's save that was not made, with why: given back to the user in that field's editor.
    struct UnsavedEdit
    {
        QString fieldKey;
        QJsonValue sent;
        QString reason;
    };
    // The inline editor of `fieldKey`; None for a field set by a pick.
    EditingField editorOf(const QString &fieldKey) const;
    // The save of `edit` to `key` was not made: its editor opens with what was sent and why while
    // the issue is shown with no editor open, else when the issue is shown next.
    void giveBack(const QString &key, const UnsavedEdit &edit);
    // Opens the editor of `edit` on the shown issue with what was sent in it, saying why.
    void reopen(const UnsavedEdit &edit);
    // The drafts of `field`'s editor from the shown issue, with the option lists it offers.
    void fillDrafts(EditingField field);
    // The description editor holds more than the save that just ended sent: it stays open.
    bool descriptionEditedSince(const std::optional<ADFDocument> &sent) const;
    void record(const QString &event, const QVariantMap &properties = {});
    // Whether a failure says that the issue asked for is not in Jira.
    static bool isNotFound(const std::exception_ptr &error);
    // Issue `key`, asked for at load `generation`, answered 404: nothing more is sent for it, the
    // board drops its card, and the panel says so while it shows it.
    void markGone(const QString &key, quint64 generation);
    // Issue `key` came back from Jira after all.
    void forgetGone(const QString &key);
    bool isGone(const QString &key) const { return m_goneKeys.contains(key); }
    // Why nothing more goes to `key`, as told where what was typed is not shown.
    static QString goneReason(const QString &key);
    // The same, where what was typed stays shown.
    static QString goneMessage(const QString &key);
    // After a write to `key` ended with `failure`: when Jira may have made it, `change` is kept with
    // the session's unsettled changes, held (`hold`) until a read-back settles it; refused, it is
    // told wherever the user is.
    void settleLater(const QString &key, std::exception_ptr failure, UnsettledChange change,
                     const std::shared_ptr<void> &hold);
    // The user's delete or archive of `key`, made: the board drops the card and the panel closes.
    void endRemoval(const QString &key, const UnsettledChange &removal);
    // Issue `key` read back (`read`, none when Jira answered 404) settles `changes`. A delete or an
    // archive found made ends as one Jira answered; a change the panel sent and Jira does not hold
    // is said not made, in the panel while it shows the issue and by writeNotMade() wherever the
    // user is; the panel and the board show what Jira holds.
    void settleReadBack(const QString &key, const std::optional<JiraIssue> &read,
                        const QList<UnsettledChange> &changes);
    // Told after the reason of a change whose outcome is not known.
    static QString readBackNote();

    Services m_services;
    UsageEventSink *m_usageEvents = nullptr;
    std::optional<QString> m_estimationFieldId;
    // Counts the issues shown; a result of an older count belongs to an issue no longer shown.
    quint64 m_generation = 0;
    // Counts the user searches; only the newest stores its answer.
    quint64 m_userSearchGeneration = 0;
    // The project whose users, versions and issue types the option lists hold.
    std::optional<QString> m_optionListsProject;
    // The kind of issue the issue-type list was chosen for.
    IssueTypeKind m_issueTypesKind;

    // The shown issue's description for the renderer; before the issue, so that the issue's copy
    // of the document is let go first (see SharedADFDocument).
    SharedADFDocument m_description;
    std::optional<JiraIssue> m_issue;
    QList<JiraComment> m_comments;
    bool m_isLoadingIssue = false;
    bool m_isLoadingComments = false;
    std::optional<QString> m_error;
    std::optional<QString> m_issueKey;
    std::optional<EditingField> m_editingField;
    bool m_isSaving = false;
    std::optional<QString> m_saveError;
    QString m_draftSummary;
    std::optional<ADFDocument> m_draftDescription;
    QStringList m_draftLabels;
    QString m_draftLabelInput;
    QString m_draftStoryPoints;
    QDateTime m_draftDueDate = QDateTime::currentDateTime();
    bool m_draftHasDueDate = false;
    QList<JiraUser> m_assignableUsers;
    bool m_isLoadingAssignableUsers = false;
    QList<JiraUser> m_userSearchResults;
    QString m_userSearchQuery;
    QList<JiraFixVersion> m_availableVersions;
    bool m_isLoadingVersions = false;
    QString m_versionsError;
    QSet<QString> m_selectedVersionIds;
    QList<JiraPriority> m_availablePriorities;
    bool m_isLoadingPriorities = false;
    QList<JiraIssueType> m_availableIssueTypes;
    bool m_isLoadingIssueTypes = false;
    QList<JiraTransition> m_availableTransitions;
    bool m_isLoadingTransitions = false;
    PendingAttachmentListModel *m_pendingAttachments;
    CommentListModel *m_commentModel;
    bool m_isUploadingAttachments = false;
    bool m_isPerformingDestructiveAction = false;
    CommentComposer *m_composer;
    // Unsaved description edits of issues left, by issue key.
    QHash<QString, std::optional<ADFDocument>> m_keptDescriptions;
    // Description drafts of editors closed by Escape, by issue key: the next edit starts from it.
    QHash<QString, std::optional<ADFDocument>> m_putAwayDescriptions;
    // Saves not made, by issue key, oldest first, given back as the issue is shown.
    QHash<QString, QList<UnsavedEdit>> m_unsavedEdits;
    // Saves of descriptions waiting for their editor's last read (holdDescriptionSave).
    QHash<QString, std::shared_ptr<void>> m_descriptionSavesWaiting;
    // Issues Jira answered 404 for.
    QSet<QString> m_goneKeys;
    // Files found not uploaded to issues not shown then, with why, listed again once the issue is.
    QHash<QString, QList<PendingAttachmentListModel::Entry>> m_keptFiles;
};

} // namespace quillmere
