#pragma once

#include "JiraField.h"
#include "JiraIssue.h"
#include "KeyedListModel.h"

#include <QHash>
#include <QStringList>
#include <QtQmlIntegration>

#include <optional>

namespace quillmere {

// What cards show beyond their issue's own fields: the board's estimation field (read when an
// issue has no story points) and the additional fields the user chose, with the site's
// definitions that name and format them.
struct CardPresentation
{
    std::optional<QString> estimationFieldId;
    QStringList extraFieldIds;
    QHash<QString, JiraField> fieldDefinitions;

    bool operator==(const CardPresentation &) const = default;
};

struct IssueCardEntry
{
    QString key; // the issue key
    QString storyPointsText; // empty without an estimate
    QVariantList additionalFields; // the chosen fields' lines; empty when none is chosen
    const JiraIssue *issue = nullptr; // an element of the model's issue list
};

// The cards of one lane, in display order. A card's `issue` is the issue in its JSON form, as
// the card views read it; `transferItem` is what a drag of the card carries.
class IssueCardListModel : public KeyedListModel<IssueCardEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the board view model")

public:
    enum Role {
        IssueKeyRole = Qt::UserRole + 1,
        IssueRole,
        TransferItemRole,
        StoryPointsTextRole,
        AdditionalFieldsRole
    };
    Q_ENUM(Role)

    // `columnId` is the column the cards sit in: the source of their drags.
    IssueCardListModel(const QString &columnId, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void sync(const QList<JiraIssue> &issues, const CardPresentation &presentation);

private:
    QString m_columnId;
    // The rows point into this list, which is shared with the lane it came from: a card costs
    // no copy of its issue. It is never changed, only replaced by the next sync.
    QList<JiraIssue> m_issues;
    CardPresentation m_presentation;
};

} // namespace quillmere
