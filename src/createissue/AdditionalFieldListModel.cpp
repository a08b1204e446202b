/*
 * Presents the create form's further fields to QML as a flat list, one row per field that has a
 * control. Each row keeps only the field's description; data() reads values and messages from the
 * view model by field id on every request, so nothing here can go stale between signals. New
 * create metadata goes to reload(), which resets the rows if they differ, while changes of values,
 * users or validation errors go to refreshValues(), which keeps the rows and announces their value
 * roles again.
 */
#include "AdditionalFieldListModel.h"

#include "CreateIssueViewModel.h"
#include "QmlRecords.h"

namespace quillmere {

// The view model is also the QObject parent, so this model does not outlive it and can hold it by
// reference.
AdditionalFieldListModel::AdditionalFieldListModel(CreateIssueViewModel &viewModel)
    : QAbstractListModel(&viewModel)
    , m_viewModel(viewModel)
{
    // Rows are not loaded here: the list stays empty until createMetaChanged is emitted for the
    // first time.
    connect(&viewModel, &CreateIssueViewModel::createMetaChanged, this, &AdditionalFieldListModel::reload);
    connect(&viewModel, &CreateIssueViewModel::additionalFieldValuesChanged, this,
            &AdditionalFieldListModel::refreshValues);
    connect(&viewModel, &CreateIssueViewModel::userFieldSelectionsChanged, this,
            &AdditionalFieldListModel::refreshValues);
    connect(&viewModel, &CreateIssueViewModel::validationErrorsChanged, this,
            &AdditionalFieldListModel::refreshValues);
}

int AdditionalFieldListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant AdditionalFieldListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, so the at() below always finds its row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CreateFieldInfo &field = m_fields.at(index.row());
    const QString &id = field.id;
    switch (role) {
    case FieldIdRole:
        return id;
    case NameRole:
        return field.name;
    case IsRequiredRole:
        return field.required;
    case ControlRole:
        return controlName(field.control);
    case MultilineRole:
        return m_viewModel.takesDocument(id);
    case OptionsRole:
        return m_viewModel.allowedValueList(id);
    case TextValueRole:
        return m_viewModel.textValue(id);
    case NumberTextRole:
        return m_viewModel.numberText(id);
    case DateTextRole:
        return m_viewModel.dateText(id);
    case CalendarDayRole:
        return m_viewModel.calendarDay(id);
    case SelectedOptionRole:
        return m_viewModel.selectedOptionOf(id);
    case SelectedOptionsRole:
        return m_viewModel.selectedOptionsOf(id);
    case LabelsRole:
        return m_viewModel.stringList(id);
    case UserRole:
        return m_viewModel.userFieldSelectionOf(id);
    case MessageRole:
        return m_viewModel.fieldMessage(id);
    default:
        return {};
    }
}

QHash<int, QByteArray> AdditionalFieldListModel::roleNames() const
{
    return {
        {FieldIdRole, "fieldId"},
        {NameRole, "name"},
        {IsRequiredRole, "isRequired"},
        {ControlRole, "control"},
        {MultilineRole, "multiline"},
        {OptionsRole, "options"},
        {TextValueRole, "textValue"},
        {NumberTextRole, "numberText"},
        {DateTextRole, "dateText"},
        {CalendarDayRole, "calendarDay"},
        {SelectedOptionRole, "selectedOption"},
        {SelectedOptionsRole, "selectedOptions"},
        {LabelsRole, "labels"},
        {UserRole, "user"},
        {MessageRole, "message"},
    };
}

void AdditionalFieldListModel::reload()
{
    // Fields without a control get no row, so a row number is not a position in
    // additionalFields().
    QList<CreateFieldInfo> shown;
    for (const CreateFieldInfo &field : m_viewModel.additionalFields()) {
        if (field.control != CreateFieldControl::unsupported)
            shown.append(field);
    }
    // A reset makes views rebuild their delegates, which would interrupt someone typing, so equal
    // rows are kept. The values still need a refresh: the allowed options, for one, come from the
    // metadata but are not part of CreateFieldInfo.
    if (shown == m_fields) {
        refreshValues();
        return;
    }
    beginResetModel();
    m_fields = shown;
    endResetModel();
}

void AdditionalFieldListModel::refreshValues()
{
    // Without rows the last index would be row -1, which is no valid range to announce.
    if (m_fields.isEmpty())
        return;
    // Id, name, required flag and control are left out because they change only with a reset. A
    // new role that reads from the view model has to be added here, or views keep its old value.
    emit dataChanged(index(0), index(int(m_fields.size()) - 1),
                     {MultilineRole, OptionsRole, TextValueRole, NumberTextRole, DateTextRole,
                      CalendarDayRole, SelectedOptionRole, SelectedOptionsRole, LabelsRole, UserRole,
                      MessageRole});
}

} // namespace quillmere
