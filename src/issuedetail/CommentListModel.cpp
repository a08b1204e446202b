#include "CommentListModel.h"

#include <QSet>

namespace quillmere {

CommentListModel::CommentListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CommentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_comments.size());
}

QVariant CommentListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const JiraComment &comment = m_comments.at(index.row());
    switch (role) {
    case CommentRole:
        return comment.toJson().toVariant();
    case CommentIdRole:
        return comment.id;
    default:
        return {};
    }
}

QHash<int, QByteArray> CommentListModel::roleNames() const
{
    return {{CommentRole, "comment"}, {CommentIdRole, "commentId"}};
}

int CommentListModel::rowOf(const QString &commentId) const
{
    for (int row = 0; row < m_comments.size(); ++row) {
        if (m_comments.at(row).id == commentId)
            return row;
    }
    return -1;
}

void CommentListModel::setComments(const QList<JiraComment> &comments)
{
    const int countBefore = count();
    // Rows whose comment is gone leave first, from the bottom up.
    QSet<QString> kept;
    for (const JiraComment &comment : comments)
        kept.insert(comment.id);
    for (int row = count() - 1; row >= 0; --row) {
        if (!kept.contains(m_comments.at(row).id)) {
            beginRemoveRows(QModelIndex(), row, row);
            m_comments.removeAt(row);
            endRemoveRows();
        }
    }
    // Then the list is walked in its new order: a row with the same comment is updated where it
    // stands; any other comment is inserted there.
    for (int row = 0; row < comments.size(); ++row) {
        const JiraComment &comment = comments.at(row);
        if (row < count() && m_comments.at(row).id == comment.id) {
            if (!(m_comments.at(row) == comment)) {
                m_comments[row] = comment;
                emit dataChanged(index(row), index(row));
            }
            continue;
        }
        beginInsertRows(QModelIndex(), row, row);
        m_comments.insert(row, comment);
        endInsertRows();
    }
    // A comment that moved was inserted again further up; its old row is left at the end.
    if (count() > comments.size()) {
        beginRemoveRows(QModelIndex(), int(comments.size()), count() - 1);
        m_comments.resize(comments.size());
        endRemoveRows();
    }
    if (count() != countBefore)
        emit countChanged();
}

} // namespace quillmere
