#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

namespace quillmere {

// A list model whose rows are identified by a text key. sync() brings the rows to a new list
// with row-level signals (removals, moves, insertions, data changes), so views keep the
// delegates of rows that stay; only when hundreds of rows come, go or move is it one reset. Keys
// may repeat; their occurrences pair up in order.
//
// Entry must have a member `QString key`.
template<typename Entry>
class KeyedListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

protected:
    // `make(item)` builds the entry of a new row. `update(entry, item)` refreshes a kept row
    // and returns whether its role data changed. `release(entry)` lets go of a removed row.
    template<typename Item, typename KeyOf, typename Make, typename Update, typename Release>
    void syncRows(const QList<Item> &target, KeyOf keyOf, Make make, Update update, Release release)
    {
        if (replacesMostRows(target, keyOf)) {
            // Row by row, thousands of scattered insertions (a search cleared on a long column)
            // cost the views far more than building the few rows in sight afresh.
            beginResetModel();
            for (Entry &entry : m_rows)
                release(std::move(entry));
            m_rows.clear();
            m_rows.reserve(target.size());
            for (const Item &item : target)
                m_rows.append(make(item));
            endResetModel();
            return;
        }
        removeSurplusRows(target, keyOf, release);

        // How many rows at or after the current position hold each key.
        QHash<QString, qsizetype> remaining;
        for (const Entry &entry : std::as_const(m_rows))
            ++remaining[entry.key];

        for (qsizetype i = 0; i < target.size();) {
            const QString key = keyOf(target.at(i));
            if (remaining.value(key) == 0) {
                qsizetype end = i + 1;
                while (end < target.size() && remaining.value(keyOf(target.at(end))) == 0)
                    ++end;
                beginInsertRows(QModelIndex(), int(i), int(end - 1));
                // One insertion for the whole run: row by row would shift the tail each time.
                QList<Entry> made;
                made.reserve(end - i);
                for (qsizetype j = i; j < end; ++j)
                    made.append(make(target.at(j)));
                m_rows.insert(i, end - i, Entry {});
                std::move(made.begin(), made.end(), m_rows.begin() + i);
                endInsertRows();
                i = end;
                continue;
            }
            if (m_rows.at(i).key != key) {
                qsizetype from = i + 1;
                while (m_rows.at(from).key != key)
                    ++from;
                beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(i));
                m_rows.move(from, i);
                endMoveRows();
            }
            --remaining[key];
            if (update(m_rows[i], target.at(i))) {
                const QModelIndex changed = index(int(i));
                emit dataChanged(changed, changed);
            }
            ++i;
        }
    }

    QList<Entry> m_rows;

private:
    // Whether one reset beats the row-level signals: more rows come, go or move than stay in
    // place, or so many move that moving them one by one (each a shift of the rows between, and
    // a signal the views act on) would cost more than building the rows in sight afresh. Small
    // changes, and changes to small lists, always go row by row.
    template<typename Item, typename KeyOf>
    bool replacesMostRows(const QList<Item> &target, KeyOf keyOf) const
    {
        constexpr qsizetype smallChange = 256;
        if (target.size() + m_rows.size() <= smallChange)
            return false;
        QHash<QString, QList<qsizetype>> positions;
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            positions[m_rows.at(i).key].append(i);
        // The rows the target keeps, by their place now, in the target's order.
        QList<qsizetype> keptPositions;
        QHash<QString, qsizetype> paired;
        for (const Item &item : target) {
            const QString key = keyOf(item);
            const auto found = positions.constFind(key);
            if (found == positions.cend())
                continue;
            qsizetype &next = paired[key];
            if (next < found->size())
                keptPositions.append(found->at(next++));
        }
        const qsizetype kept = keptPositions.size();
        const qsizetype staying = longestIncreasingRun(keptPositions);
        const qsizetype moves = kept - staying;
        const qsizetype changed = (m_rows.size() - kept) + (target.size() - kept) + moves;
        return moves > smallChange || (changed > smallChange && changed > staying);
    }

    // The length of the longest increasing subsequence of distinct values: the rows that can
    // stay while the others move around them.
    static qsizetype longestIncreasingRun(const QList<qsizetype> &values)
    {
        QList<qsizetype> tails;
        for (const qsizetype value : values) {
            const auto at = std::lower_bound(tails.begin(), tails.end(), value);
            if (at == tails.end())
                tails.append(value);
            else
                *at = value;
        }
        return tails.size();
    }

    // Removes the rows whose key the target holds fewer times, keeping the first occurrences.
    template<typename Item, typename KeyOf, typename Release>
    void removeSurplusRows(const QList<Item> &target, KeyOf keyOf, Release release)
    {
        QHash<QString, qsizetype> wanted;
        for (const Item &item : target)
            ++wanted[keyOf(item)];
        QList<bool> surplus(m_rows.size(), false);
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            qsizetype &count = wanted[m_rows.at(i).key];
            if (count > 0)
                --count;
            else
                surplus[i] = true;
        }
        for (qsizetype last = m_rows.size() - 1; last >= 0; --last) {
            if (!surplus.at(last))
                continue;
            qsizetype first = last;
            while (first > 0 && surplus.at(first - 1))
                --first;
            beginRemoveRows(QModelIndex(), int(first), int(last));
            for (qsizetype i = last; i >= first; --i)
                release(std::move(m_rows[i]));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
    }
};

} // namespace quillmere
