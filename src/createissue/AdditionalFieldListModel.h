#pragma once

#include "CreateFieldInfo.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

class CreateIssueViewModel;

// The further fields the create sheet shows, one row each with what the form holds for it: the
// rows follow the create metadata, and every change of a value, a user choice or a message
// refreshes the value roles, so each control shows the value it last stored.
class AdditionalFieldListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Belongs to a create-issue view model")

public:
    enum Role {
        FieldIdRole = Qt::UserRole + 1,
        NameRole,
        IsRequiredRole,
        ControlRole, // "text", "number", "date", "user", "singleSelect", "multiSelect", "labelsLike",
                     // "parent"
        MultilineRole, // a text field that takes paragraphs
        OptionsRole, // the allowed values, as JSON
        TextValueRole,
        NumberTextRole, // the number as typed, or in the user's locale
        DateTextRole, // the date as typed, or the day as the user is asked to write it
        CalendarDayRole, // the day as "yyyy-MM-dd", or empty
        SelectedOptionRole,
        SelectedOptionsRole,
        LabelsRole,
        UserRole,
        MessageRole, // what is wrong with the value, or empty
    };

    explicit AdditionalFieldListModel(CreateIssueViewModel &viewModel);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    void reload();
    void refreshValues();

    CreateIssueViewModel &m_viewModel;
    QList<CreateFieldInfo> m_fields;
};

} // namespace quillmere
