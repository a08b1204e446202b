#pragma once

#include "IssueCardListModel.h"
#include "KeyedListModel.h"
#include "Swimlane.h"

#include <QSet>
#include <QtQmlIntegration>

namespace quillmere {

struct SwimlaneEntry
{
    QString key; // the lane id
    QString name;
    std::optional<QString> color;
    bool isCollapsed = false;
    IssueCardListModel *issues = nullptr; // owned by the model
};

// The lanes of one column in display order. An ungrouped column has the one lane "__flat__"
// with an empty name, also when it holds no card; a grouping never yields an empty lane.
class SwimlaneListModel : public KeyedListModel<SwimlaneEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the board view model")

public:
    enum Role {
        LaneIdRole = Qt::UserRole + 1,
        NameRole,
        ColorRole,
        IssueCountRole,
        IsCollapsedRole,
        IssuesRole
    };
    Q_ENUM(Role)

    SwimlaneListModel(const QString &columnId, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    IssueCardListModel *issuesAt(int row) const { return m_rows.at(row).issues; }

    void sync(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds, const CardPresentation &cards);

private:
    QString m_columnId;
};

} // namespace quillmere
