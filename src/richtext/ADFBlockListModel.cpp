#include "ADFBlockListModel.h"

#include <QElapsedTimer>

#include <utility>

namespace quillmere {

using namespace Qt::StringLiterals;

ADFBlockListModel::ADFBlockListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ADFBlockListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ADFBlockListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || role != NodeRole)
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> ADFBlockListModel::roleNames() const
{
    return {{NodeRole, "node"}};
}

int ADFBlockListModel::total() const
{
    if (m_read.unreadable)
        return 1;
    return m_read.document ? int(m_read.document->content.size()) : 0;
}

QVariantMap ADFBlockListModel::block(int index, const ADFBlockModel &builder) const
{
    if (m_read.unreadable)
        return *m_read.unreadable;
    return builder.block(m_read.document->content.at(index));
}

int ADFBlockListModel::pageEnd(int from) const
{
    const int blocks = total();
    if (!m_read.document)
        return blocks;
    int end = from;
    qsizetype characters = 0;
    while (end < blocks && end - from < pageBlocks && characters < pageCharacters)
        characters += m_read.document->content.at(end++).plainText().size();
    return end;
}

void ADFBlockListModel::setShownLimit(int limit)
{
    if (limit == m_shownLimit)
        return;
    m_shownLimit = limit;
    emit shownLimitChanged();
}

void ADFBlockListModel::setDocument(const QVariant &document)
{
    // The old document's handle is held until its copy in m_read is let go (see SharedADFDocument).
    const QVariant previous = std::exchange(m_documentJson, document);
    emit documentChanged();
    ADFRendering::ReadDocument read = ADFRendering::read(document);
    const bool same = read == m_read;
    const int totalBefore = total();
    const int countBefore = count();
    m_read = std::move(read);
    // The same document again, as when the rest of the issue changed: nothing to redo.
    if (same)
        return;
    // What the reader asked to see stays shown, as far as the new document goes.
    setShownLimit(std::max(pageEnd(0), std::min(m_shownLimit, total())));
    const int kept = std::min(count(), m_shownLimit);
    if (kept < count()) {
        beginRemoveRows(QModelIndex(), kept, count() - 1);
        m_rows.resize(kept);
        endRemoveRows();
    }
    const ADFBlockModel builder(m_rendering.textStyle());
    for (int row = 0; row < kept; ++row) {
        QVariantMap updated = block(row, builder);
        if (updated == m_rows.at(row))
            continue;
        // A row's view is made for its kind: a block of another kind gets a view of its own,
        // where the old view would read what its kind does not have.
        if (updated.value(u"kind"_s) != m_rows.at(row).value(u"kind"_s)) {
            beginRemoveRows(QModelIndex(), row, row);
            m_rows.removeAt(row);
            endRemoveRows();
            beginInsertRows(QModelIndex(), row, row);
            m_rows.insert(row, std::move(updated));
            endInsertRows();
        } else {
            m_rows[row] = std::move(updated);
            emit dataChanged(index(row), index(row));
        }
    }
    if (total() != totalBefore)
        emit totalChanged();
    if (count() != countBefore)
        emit countChanged();
}

void ADFBlockListModel::growFor(int milliseconds)
{
    if (count() >= m_shownLimit)
        return;
    QElapsedTimer spent;
    spent.start();
    const ADFBlockModel builder(m_rendering.textStyle());
    do {
        const int row = count();
        beginInsertRows(QModelIndex(), row, row);
        m_rows.append(block(row, builder));
        endInsertRows();
    } while (count() < m_shownLimit && spent.elapsed() < milliseconds);
    emit countChanged();
}

void ADFBlockListModel::showMore()
{
    setShownLimit(pageEnd(m_shownLimit));
}

} // namespace quillmere
