#pragma once

#include "ADFDocument.h"
#include "AdditionalFieldListModel.h"
#include "AllowedValue.h"
#include "AnyCodableValue.h"
#include "CreateFieldInfo.h"
#include "CreateIssueRequest.h"
#include "CreateMetaResponse.h"
#include "JiraIssue.h"
#include "JiraIssueType.h"
#include "JiraUser.h"
#include "PendingAttachment.h"
#include "PendingAttachmentListModel.h"
#include "WriteNotices.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillmere {

class AttachmentService;
class FieldService;
class IssueService;
class JiraAPIClient;
class UsageEventSink;
class UserService;

// Everything the create-issue sheet shows and edits, for one issue of one project: the issue
// types, the create metadata of the chosen type and the form's values, the user and parent
// pickers' lists, the required-field check and the submission (create, upload the attachments,
// fetch the new issue, hand it to the board).
//
// Loads are counted: an answer for an issue type, a user search or a parent search that is no
// longer the newest is dropped. Once Jira has created the issue, the form never sends the
// create call again; what fails afterwards is reported against the new key.
class CreateIssueViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window for each create-issue sheet")

    Q_PROPERTY(QString projectKey READ projectKey CONSTANT)
    // Records cross to QML as their JSON; an absent one is null.
    Q_PROPERTY(QVariantList issueTypes READ issueTypeList NOTIFY issueTypesChanged)
    Q_PROPERTY(QVariant selectedIssueType READ selectedIssueTypeValue WRITE setSelectedIssueTypeValue NOTIFY
                   selectedIssueTypeChanged)
    Q_PROPERTY(bool hasCreateMeta READ hasCreateMeta NOTIFY createMetaChanged)
    Q_PROPERTY(QStringList createMetaFieldIds READ createMetaFieldIds NOTIFY createMetaChanged)
    // CreateFieldInfo as {"id", "name", "required", "control"}, in the sheet's order.
    Q_PROPERTY(QVariantList additionalFields READ additionalFieldList NOTIFY createMetaChanged)
    // The further fields the sheet shows, with their values.
    Q_PROPERTY(quillmere::AdditionalFieldListModel *additionalFieldModel READ additionalFieldModel CONSTANT)
    // The allowed values of the standard choice fields, as JSON.
    Q_PROPERTY(QVariantList priorityOptions READ priorityOptionList NOTIFY createMetaChanged)
    Q_PROPERTY(QVariantList componentOptions READ componentOptionList NOTIFY createMetaChanged)
    Q_PROPERTY(QVariantList fixVersionOptions READ fixVersionOptionList NOTIFY createMetaChanged)
    Q_PROPERTY(QStringList requiredFieldIds READ requiredFieldIds NOTIFY createMetaChanged)
    Q_PROPERTY(QString summary READ summary WRITE setSummary NOTIFY summaryChanged)
    Q_PROPERTY(QVariant description READ descriptionValue WRITE setDescriptionValue NOTIFY descriptionChanged)
    Q_PROPERTY(QVariant selectedPriority READ selectedPriorityValue WRITE setSelectedPriorityValue NOTIFY
                   selectedPriorityChanged)
    Q_PROPERTY(QVariant selectedAssignee READ selectedAssigneeValue WRITE setSelectedAssigneeValue NOTIFY
                   selectedAssigneeChanged)
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(QVariantList selectedFixVersions READ selectedFixVersionList WRITE setSelectedFixVersionList
                   NOTIFY selectedFixVersionsChanged)
    Q_PROPERTY(QVariantList selectedComponents READ selectedComponentList WRITE setSelectedComponentList
                   NOTIFY selectedComponentsChanged)
    // What was typed into the field, else the day as the user is asked to write it ("24.12.2026");
    // empty without a date.
    Q_PROPERTY(QString dueDate READ dueDateText NOTIFY dueDateChanged)
    // The due day as "yyyy-MM-dd", where the calendar opens; empty without one.
    Q_PROPERTY(QString dueDay READ dueCalendarDay NOTIFY dueDateChanged)
    // Why the typed due date is refused; empty when it reads.
    Q_PROPERTY(QString dueDateProblem READ dueDateProblem NOTIFY dueDateChanged)
    // Today as the user is asked to write a day ("14.12.2026"), shown in an empty date field.
    Q_PROPERTY(QString dayExample READ dayExample CONSTANT)
    Q_PROPERTY(QVariantList assignableUsers READ assignableUserList NOTIFY assignableUsersChanged)
    Q_PROPERTY(
        QString userSearchQuery READ userSearchQuery WRITE setUserSearchQuery NOTIFY userSearchQueryChanged)
    Q_PROPERTY(QVariantList userSearchResults READ userSearchResultList NOTIFY userSearchResultsChanged)
    Q_PROPERTY(
        bool isLoadingAssignableUsers READ isLoadingAssignableUsers NOTIFY isLoadingAssignableUsersChanged)
    Q_PROPERTY(QVariant selectedParent READ selectedParentValue WRITE setSelectedParentValue NOTIFY
                   selectedParentChanged)
    Q_PROPERTY(QVariantList parentCandidates READ parentCandidateList NOTIFY parentCandidatesChanged)
    Q_PROPERTY(bool isLoadingParents READ isLoadingParents NOTIFY isLoadingParentsChanged)
    Q_PROPERTY(QVariantMap userFieldSelections READ userFieldSelectionMap NOTIFY userFieldSelectionsChanged)
    Q_PROPERTY(QVariant currentUser READ currentUserValue NOTIFY currentUserChanged)
    Q_PROPERTY(
        QVariantMap additionalFieldValues READ additionalFieldValueMap NOTIFY additionalFieldValuesChanged)
    // The files to upload once the issue exists; a file whose upload failed stays with the reason.
    Q_PROPERTY(quillmere::PendingAttachmentListModel *pendingAttachments READ pendingAttachmentList CONSTANT)
    Q_PROPERTY(bool isLoadingIssueTypes READ isLoadingIssueTypes NOTIFY isLoadingIssueTypesChanged)
    Q_PROPERTY(bool isLoadingMeta READ isLoadingMeta NOTIFY isLoadingMetaChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    // Empty while there is nothing to say.
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QVariantMap validationErrors READ validationErrorMap NOTIFY validationErrorsChanged)
    // The key Jira gave the new issue; empty until the create call succeeded.
    Q_PROPERTY(QString createdIssueKey READ createdIssueKey NOTIFY createdIssueKeyChanged)

public:
    struct Services
    {
        FieldService &fieldService;
        IssueService &issueService;
        AttachmentService &attachmentService;
        UserService &userService;
        JiraAPIClient &apiClient;
    };

    // The fields with controls of their own on the sheet; every other metadata field is a
    // further field.
    static const QSet<QString> standardCreateFieldIds;
    static constexpr qint64 parentCandidateLimit = 50;

    CreateIssueViewModel(QString projectKey, const Services &services, QObject *parent = nullptr);

    void setUsageEventSink(UsageEventSink *sink) { m_usageEventSink = sink; }
    // Where the form goes once its sheet closes while Jira's answer to its create is not known,
    // and where it tells, should Jira not have made the issue.
    void setWriteNotices(WriteNotices *notices) { m_writeNotices = notices; }
    // Called with the created issue, before createIssue() returns; the board selects and reloads.
    std::function<void(const JiraIssue &)> onIssueCreated;

    // Loads. None throws: failures end in `error` or the log.
    QCoro::Task<> loadIssueTypes();
    QCoro::Task<> loadAssignableUsers();
    QCoro::Task<> searchUsers(QString query);
    QCoro::Task<> loadParentCandidates();

    // Loads the issue types unless the form has them.
    Q_INVOKABLE void startLoadIssueTypes();
    Q_INVOKABLE void startLoadAssignableUsers();
    Q_INVOKABLE void startSearchUsers(const QString &query);
    Q_INVOKABLE void startLoadParentCandidates();

    // Checks the form; rewrites validationErrors.
    bool validate();
    // The created issue as fetched, or nothing (the reason is in `error`).
    QCoro::Task<std::optional<JiraIssue>> createIssue();
    // createIssue() for the sheet: ends with issueCreationFinished.
    Q_INVOKABLE void startCreateIssue();
    // Create was pressed and waits for the description editor's last read: the form submits,
    // and the create is a change on its way meanwhile, which quitting and signing out ask about,
    // until startCreateIssue().
    Q_INVOKABLE void holdCreate();
    // The create held for the description editor's read is let go unsent: its page could not be
    // read, and the user creates again with the description shown. It ends as a create that
    // failed, saying why.
    Q_INVOKABLE void keepCreateUnsent();
    // The sheet closed. While Jira's answer to the form's create is not known, the form is kept
    // with what was typed by the write notices, which it tells should the issue not be made;
    // made, it goes.
    Q_INVOKABLE void sheetClosed();
    // The form is shown again in `sheet`, which owns it from now on.
    Q_INVOKABLE void shownIn(QObject *sheet);

    // The form as the "fields" of the create call, for the chosen issue type.
    QHash<QString, AnyCodableValue> buildFields(const JiraIssueType &issueType) const;
    bool hasValue(const QString &fieldId) const;

    // The create-metadata field that carries the epic link, if any.
    std::optional<QString> epicLinkFieldId() const;
    QList<CreateFieldInfo> additionalFields() const;
    QStringList parentIssueTypeNames() const;
    QString parentCandidatesJql() const;
    static CreateFieldControl control(const QString &fieldId, const CreateMetaField &field);
    static bool isOrderedBefore(const CreateFieldInfo &a, const CreateFieldInfo &b);
    // A value as the JSON parser gives it; a whole number becomes an integer.
    static AnyCodableValue anyCodableValue(const QJsonValue &value);

    QList<AllowedValue> allowedValues(const QString &fieldId) const;
    Q_INVOKABLE bool isRequired(const QString &fieldId) const;

    // Values of the further fields, stored under the field id in the shape the create call sends;
    // a cleared value removes the entry.
    QString textValue(const QString &fieldId) const;
    void setTextValue(const QString &text, const QString &fieldId);
    std::optional<double> numberValue(const QString &fieldId) const;
    void setNumberValue(std::optional<double> number, const QString &fieldId);
    std::optional<QDateTime> dateValue(const QString &fieldId) const;
    // A "datetime" field keeps the whole instant, a "date" field the local day.
    void setDateValue(const std::optional<QDateTime> &date, const QString &fieldId);
    std::optional<AllowedValue> selectedOption(const QString &fieldId) const;
    void setSelectedOption(const std::optional<AllowedValue> &option, const QString &fieldId);
    QList<AllowedValue> selectedOptions(const QString &fieldId) const;
    void setSelectedOptions(const QList<AllowedValue> &options, const QString &fieldId);
    QStringList stringList(const QString &fieldId) const;
    void setStringList(const QStringList &labels, const QString &fieldId);
    std::optional<JiraUser> userFieldSelection(const QString &fieldId) const;
    void setUserFieldSelection(const std::optional<JiraUser> &user, const QString &fieldId);

    // The same for the sheet, with records as JSON.
    Q_INVOKABLE QVariantList allowedValueList(const QString &fieldId) const;
    Q_INVOKABLE void setTextValueOf(const QString &fieldId, const QString &text)
    {
        setTextValue(text, fieldId);
    }
    // The number as the user typed it while it reads as the stored one, else the stored number
    // in the user's locale.
    QString numberText(const QString &fieldId) const;
    // Text typed into a number field, read in the user's locale; text that is no number clears
    // the value and is refused by the required-field check with the field's message.
    Q_INVOKABLE void setNumberTextOf(const QString &fieldId, const QString &text);
    // What was typed into the field, else the day as the user is asked to write it ("24.12.2026";
    // a date-time field's day in the local time zone).
    QString dateText(const QString &fieldId) const;
    // The field's day as "yyyy-MM-dd", where the calendar opens; empty without one.
    QString calendarDay(const QString &fieldId) const;
    // Text typed into a date field, read as a calendar day; empty text clears the date, and text
    // that is no day clears it too and is refused with the field's message, so the value sent is
    // always the one shown.
    Q_INVOKABLE void setDateTextOf(const QString &fieldId, const QString &text);
    // A day picked for a date field ("Set Date", the calendar), as "yyyy-MM-dd".
    Q_INVOKABLE void pickDayOf(const QString &fieldId, const QString &day);
    Q_INVOKABLE QVariant selectedOptionOf(const QString &fieldId) const;
    Q_INVOKABLE void setSelectedOptionOf(const QString &fieldId, const QVariant &option);
    Q_INVOKABLE QVariantList selectedOptionsOf(const QString &fieldId) const;
    Q_INVOKABLE void setSelectedOptionsOf(const QString &fieldId, const QVariant &options);
    Q_INVOKABLE void setStringListOf(const QString &fieldId, const QStringList &labels)
    {
        setStringList(labels, fieldId);
    }
    Q_INVOKABLE QVariant userFieldSelectionOf(const QString &fieldId) const;
    Q_INVOKABLE void setUserFieldSelectionOf(const QString &fieldId, const QVariant &user);
    // What is wrong with a further field's value: its validation message, else what it was told
    // that it cannot read.
    QString fieldMessage(const QString &fieldId) const;
    // A multi-line text field (the environment, a text area): Jira takes it as a document.
    bool takesDocument(const QString &fieldId) const;

    const QString &projectKey() const { return m_projectKey; }
    const QList<JiraIssueType> &issueTypes() const { return m_issueTypes; }
    const std::optional<JiraIssueType> &selectedIssueType() const { return m_selectedIssueType; }
    // Every write loads the type's create metadata, the same type again too.
    void setSelectedIssueType(const std::optional<JiraIssueType> &type);
    const std::optional<CreateMetaResponse> &createMeta() const { return m_createMeta; }
    const QString &summary() const { return m_summary; }
    void setSummary(const QString &summary);
    const std::optional<ADFDocument> &description() const { return m_description; }
    void setDescription(const std::optional<ADFDocument> &description);
    const std::optional<AllowedValue> &selectedPriority() const { return m_selectedPriority; }
    void setSelectedPriority(const std::optional<AllowedValue> &priority);
    const std::optional<JiraUser> &selectedAssignee() const { return m_selectedAssignee; }
    void setSelectedAssignee(const std::optional<JiraUser> &user);
    const QStringList &labels() const { return m_labels; }
    void setLabels(const QStringList &labels);
    const QList<AllowedValue> &selectedFixVersions() const { return m_selectedFixVersions; }
    void setSelectedFixVersions(const QList<AllowedValue> &versions);
    const QList<AllowedValue> &selectedComponents() const { return m_selectedComponents; }
    void setSelectedComponents(const QList<AllowedValue> &components);
    const std::optional<QDate> &dueDate() const { return m_dueDate; }
    void setDueDate(const std::optional<QDate> &date);
    Q_INVOKABLE void setDueDateText(const QString &text);
    // A due day picked ("Set Date", the calendar), as "yyyy-MM-dd".
    Q_INVOKABLE void pickDueDate(const QString &day);
    const QList<JiraUser> &assignableUsers() const { return m_assignableUsers; }
    const QString &userSearchQuery() const { return m_userSearchQuery; }
    void setUserSearchQuery(const QString &query);
    const QList<JiraUser> &userSearchResults() const { return m_userSearchResults; }
    bool isLoadingAssignableUsers() const { return m_isLoadingAssignableUsers; }
    const std::optional<JiraIssue> &selectedParent() const { return m_selectedParent; }
    void setSelectedParent(const std::optional<JiraIssue> &issue);
    const QList<JiraIssue> &parentCandidates() const { return m_parentCandidates; }
    bool isLoadingParents() const { return m_isLoadingParents; }
    const QHash<QString, JiraUser> &userFieldSelections() const { return m_userFieldSelections; }
    const std::optional<JiraUser> &currentUser() const { return m_currentUser; }
    const QHash<QString, AnyCodableValue> &additionalFieldValues() const { return m_additionalFieldValues; }
    QList<PendingAttachment> pendingAttachments() const { return m_pendingAttachments->attachments(); }
    void setPendingAttachments(const QList<PendingAttachment> &attachments);
    PendingAttachmentListModel *pendingAttachmentList() const { return m_pendingAttachments; }
    bool isLoadingIssueTypes() const { return m_isLoadingIssueTypes; }
    bool isLoadingMeta() const { return m_isLoadingMeta; }
    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<QString> &error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    const QHash<QString, QString> &validationErrors() const { return m_validationErrors; }
    const QString &createdIssueKey() const { return m_createdIssueKey; }

    QVariantList issueTypeList() const;
    QVariant selectedIssueTypeValue() const;
    void setSelectedIssueTypeValue(const QVariant &type);
    bool hasCreateMeta() const { return m_createMeta.has_value(); }
    QStringList createMetaFieldIds() const;
    QVariantList additionalFieldList() const;
    AdditionalFieldListModel *additionalFieldModel() const { return m_additionalFieldModel; }
    QVariantList priorityOptionList() const { return allowedValueList(QStringLiteral("priority")); }
    QVariantList componentOptionList() const { return allowedValueList(QStringLiteral("components")); }
    QVariantList fixVersionOptionList() const { return allowedValueList(QStringLiteral("fixVersions")); }
    QStringList requiredFieldIds() const;
    QVariant descriptionValue() const;
    void setDescriptionValue(const QVariant &document);
    QVariant selectedPriorityValue() const;
    void setSelectedPriorityValue(const QVariant &priority);
    QVariant selectedAssigneeValue() const;
    void setSelectedAssigneeValue(const QVariant &user);
    QVariantList selectedFixVersionList() const;
    void setSelectedFixVersionList(const QVariantList &versions);
    QVariantList selectedComponentList() const;
    void setSelectedComponentList(const QVariantList &components);
    QString dueDateText() const;
    QString dueCalendarDay() const;
    QString dueDateProblem() const;
    QString dayExample() const;
    QVariantList assignableUserList() const;
    QVariantList userSearchResultList() const;
    QVariant selectedParentValue() const;
    void setSelectedParentValue(const QVariant &issue);
    QVariantList parentCandidateList() const;
    QVariantMap userFieldSelectionMap() const;
    QVariant currentUserValue() const;
    QVariantMap additionalFieldValueMap() const;
    QVariantMap validationErrorMap() const;

signals:
    void issueTypesChanged();
    void selectedIssueTypeChanged();
    void createMetaChanged();
    void summaryChanged();
    void descriptionChanged();
    void selectedPriorityChanged();
    void selectedAssigneeChanged();
    void labelsChanged();
    void selectedFixVersionsChanged();
    void selectedComponentsChanged();
    void dueDateChanged();
    void assignableUsersChanged();
    void userSearchQueryChanged();
    void userSearchResultsChanged();
    void isLoadingAssignableUsersChanged();
    void selectedParentChanged();
    void parentCandidatesChanged();
    void isLoadingParentsChanged();
    void userFieldSelectionsChanged();
    void currentUserChanged();
    void additionalFieldValuesChanged();
    void isLoadingIssueTypesChanged();
    void isLoadingMetaChanged();
    void isSubmittingChanged();
    void errorChanged();
    void validationErrorsChanged();
    void createdIssueKeyChanged();
    // The issue Jira created, as JSON, when onIssueCreated is called.
    void issueCreated(const QVariant &issue);
    // A submission ended; `created` when the sheet may close on a complete success.
    void issueCreationFinished(bool created);

private:
    QCoro::Task<> loadCreateMeta(QString issueTypeId);
    void applyCreateMetaDefaults(const CreateMetaResponse &meta);
    QCoro::Task<> loadCurrentUser();
    // The steps after the create call; failures come back as lines of the report.
    QCoro::Task<QStringList> uploadPendingAttachments(QString issueKey);
    QCoro::Task<std::optional<JiraIssue>> runCreateIssue();
    QCoro::Task<> finishCreateIssue();

    bool metaHasField(const QString &fieldId) const;
    // The metadata belongs to the chosen type, and no newer load is on its way.
    bool createMetaIsCurrent() const;
    bool isDateTimeField(const QString &fieldId) const;
    const CreateMetaField *metaField(const QString &fieldId) const;
    // The field's message when what was typed into it does not read as a number.
    std::optional<QString> numberProblem(const QString &fieldId) const;
    // The field's message when what was typed into it does not read as a day.
    std::optional<QString> dateProblem(const QString &fieldId) const;
    // What the check before a create finds wrong with one field.
    std::optional<QString> fieldProblem(const QString &fieldId) const;
    // The form's message for the fields' messages.
    static QString validationMessage(const QHash<QString, QString> &errors);
    // The messages of the last check follow the fields as they are edited: a field's message
    // goes once it is right, and says what is wrong with it now while it is not; the form's
    // message below follows when it is the check's.
    void recheckMessages();
    // A create whose outcome was not known, settled by a later look: one not made, of this form's
    // project and summary, is said so here; one made is what Create now takes.
    void settleEarlierCreate(const QString &projectKey, const QString &summary, bool made,
                             const QString &notMadeReason);
    // A picked or typed day; a date-time field keeps the time of day it had.
    void setDay(const QString &fieldId, QDate day);
    // One change of additionalFieldValues by the user: the default it held stops counting.
    void storeAdditionalValue(const QString &fieldId, const std::optional<AnyCodableValue> &value);
    void resetParentChoice();
    void setFlag(bool &flag, bool value, void (CreateIssueViewModel::*changed)());
    void setError(const std::optional<QString> &error);
    void setValidationErrors(const QHash<QString, QString> &errors);

    QString m_projectKey;
    Services m_services;
    UsageEventSink *m_usageEventSink = nullptr;
    QPointer<WriteNotices> m_writeNotices;

    QList<JiraIssueType> m_issueTypes;
    std::optional<JiraIssueType> m_selectedIssueType;
    std::optional<CreateMetaResponse> m_createMeta;
    std::optional<QString> m_createMetaIssueTypeId; // the type `m_createMeta` belongs to
    QString m_summary;
    std::optional<ADFDocument> m_description;
    std::optional<AllowedValue> m_selectedPriority;
    std::optional<JiraUser> m_selectedAssignee;
    QStringList m_labels;
    QList<AllowedValue> m_selectedFixVersions;
    QList<AllowedValue> m_selectedComponents;
    std::optional<QDate> m_dueDate;
    QList<JiraUser> m_assignableUsers;
    QString m_userSearchQuery;
    QList<JiraUser> m_userSearchResults;
    bool m_isLoadingAssignableUsers = false;
    std::optional<JiraIssue> m_selectedParent;
    QList<JiraIssue> m_parentCandidates;
    bool m_isLoadingParents = false;
    QHash<QString, JiraUser> m_userFieldSelections;
    std::optional<JiraUser> m_currentUser;
    QHash<QString, AnyCodableValue> m_additionalFieldValues;
    // What the user typed into each number field, as typed.
    QHash<QString, QString> m_numberInputs;
    // What the user typed into each date field ("duedate" too) while it reads as no day.
    QHash<QString, QString> m_dateInputs;
    PendingAttachmentListModel *m_pendingAttachments;
    AdditionalFieldListModel *m_additionalFieldModel;
    bool m_isLoadingIssueTypes = false;
    bool m_isLoadingMeta = false;
    bool m_isSubmitting = false;
    std::optional<QString> m_error;
    QHash<QString, QString> m_validationErrors;
    QString m_createdIssueKey;
    // The last create's answer was lost: Jira may have made the issue.
    bool m_createOutcomeUnknown = false;
    std::shared_ptr<void> m_createWaiting;
    // Kept by the write notices since its sheet closed.
    bool m_keptClosed = false;

    // Fields whose value came from a metadata default the user has not touched ("priority" for
    // the chosen priority); a later type's defaults may replace only these.
    QSet<QString> m_seededDefaults;
    // The newest load of each kind; an older answer writes nothing.
    quint64 m_metaGeneration = 0;
    quint64 m_userSearchGeneration = 0;
    quint64 m_parentGeneration = 0;
};

} // namespace quillmere
