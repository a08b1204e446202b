#pragma once

#include "BoardColumn.h"
#include "ColumnRowListModel.h"
#include "KeyedListModel.h"

#include <QtQmlIntegration>

namespace quillmere {

// One column as the board shows it: the column with its shown issues, and their lanes.
struct ColumnPresentation
{
    BoardColumn column;
    QList<Swimlane> lanes;
};

// One shown column with its rows worked out ahead, on any thread.
struct ArrangedColumn
{
    BoardColumn column;
    ColumnRows rows;
};

// The rows a column shows, shared, and their revision: a change of view is planned against them
// away from the window's thread.
struct ShownColumnRows
{
    QList<ColumnRowEntry> entries;
    quint64 revision = 0;
};

struct BoardColumnEntry
{
    QString key; // the column id
    QString name;
    QStringList statusIds;
    std::optional<qint64> minLimit;
    std::optional<qint64> maxLimit;
    int issueCount = 0; // the shown issues
    ColumnRowListModel *rows = nullptr; // owned by the model
};

// The board's shown columns, left to right, each with the rows of its lanes and cards. Filters,
// moves and reloads reach the views as row changes at the level where they happen.
class BoardColumnListModel : public KeyedListModel<BoardColumnEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the board view model")

public:
    enum Role {
        ColumnIdRole = Qt::UserRole + 1,
        NameRole,
        StatusIdsRole,
        MinLimitRole,
        MaxLimitRole,
        IssueCountRole,
        RowsRole,
    };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    ColumnRowListModel *rowsAt(int row) const { return m_rows.at(row).rows; }

    void sync(const QList<ColumnPresentation> &columns, const QSet<QString> &collapsedLaneIds,
              const CardPresentation &cards);
    // The same with the rows worked out ahead by arrange(), which any thread may call. Returns
    // the issues and rows the columns let go (see ColumnRowListModel::sync()).
    QList<ColumnRows> sync(QList<ArrangedColumn> columns);
    static QList<ArrangedColumn> arrange(const QList<ColumnPresentation> &columns,
                                         const QSet<QString> &collapsedLaneIds,
                                         const CardPresentation &cards);
    // Brings the one shown column of the same id up to date, the others untouched, and returns
    // what its rows let go; nothing when no shown column has that id.
    std::optional<ColumnRows> syncColumn(ArrangedColumn column);
    // Shows the card of `issueKey` moved from the column `sourceId` to the column `targetId` at
    // once (see ColumnRowListModel::takeCard()), the columns' counts with it; `issue` is the
    // card's issue. Changes nothing when the source column shows no such card: a collapsed
    // lane hides it in every column.
    void carryCard(const QString &issueKey, const QString &sourceId, const QString &targetId,
                   const JiraIssue &issue);
    // The rows each column shows now, by column id.
    QHash<QString, ShownColumnRows> shownRows() const;
    // The shown issues of every column.
    int shownIssueCount() const;

private:
    qsizetype indexOfColumn(const QString &columnId) const;
    // Takes the column's own values into the entry; returns whether any changed.
    static bool describe(BoardColumnEntry &entry, const BoardColumn &column);
};

} // namespace quillmere
