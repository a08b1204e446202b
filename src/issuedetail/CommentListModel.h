#pragma once

#include "JiraComment.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration>

namespace quillmere {

// The comments of the shown issue as the panel's list shows them, one row per comment. A new
// list is merged in by comment id: rows that stay are updated in place, new ones are inserted
// and gone ones removed, so a posted or reloaded comment leaves the reader where they were.
class CommentListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the issue detail view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        CommentRole = Qt::UserRole + 1, // the comment's JSON
        CommentIdRole
    };
    Q_ENUM(Role)

    explicit CommentListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_comments.size()); }
    const QList<JiraComment> &comments() const { return m_comments; }
    void setComments(const QList<JiraComment> &comments);
    // The row of the comment with that id, or -1.
    Q_INVOKABLE int rowOf(const QString &commentId) const;

signals:
    void countChanged();

private:
    QList<JiraComment> m_comments;
};

} // namespace quillmere
