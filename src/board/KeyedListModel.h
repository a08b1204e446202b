#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

namespace quillmere {

// A list model whose rows are identified by a text key. sync() brings the rows to a new list
// with row-level signals (removals, moves, insertions, data changes), so views keep the
// delegates of rows that stay; when hundreds of rows come, go or move, every row is removed and
// the new ones inserted, one signal each. Keys may repeat; their occurrences pair up in order.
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

    // The rows as they stand, shared: another thread may read them while they are replaced here.
    const QList<Entry> &entries() const { return m_rows; }
    // Moves on whenever the rows may have changed; never the same for two lists of rows.
    quint64 revision() const { return m_revision; }

    // Whether `target` replaces the rows `shown` rather than changes them: more rows come, go or
    // move than stay in place, or so many move that moving them one by one (each a shift of the
    // rows between, and a signal the views act on) would cost more than building the rows in
    // sight afresh. Small changes, and changes to small lists, always go row by row. Touches
    // nothing but its arguments: any thread may call it.
    template<typename Item, typename KeyOf>
    static bool replacesMostRows(const QList<Entry> &shown, const QList<Item> &target, KeyOf keyOf)
    {
        constexpr qsizetype smallChange = 256;
        if (target.size() + shown.size() <= smallChange)
            return false;
        QHash<QString, QList<qsizetype>> positions;
        for (qsizetype i = 0; i < shown.size(); ++i)
            positions[shown.at(i).key].append(i);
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
        const qsizetype changed = (shown.size() - kept) + (target.size() - kept) + moves;
        return moves > smallChange || (changed > smallChange && changed > staying);
    }

protected:
    // `make(item)` builds the entry of a new row. `update(entry, item)` refreshes a kept row
    // and returns whether its role data changed. `release(entry)` lets go of a removed row.
    // `replaces` is replacesMostRows() worked out ahead against the rows of this revision, if
    // it was. Returns whether the rows were replaced.
    template<typename Item, typename KeyOf, typename Make, typename Update, typename Release>
    bool syncRows(const QList<Item> &target, KeyOf keyOf, Make make, Update update, Release release,
                  std::optional<bool> replaces = std::nullopt)
    {
        m_revision = ++s_revisions;
        if (replaces ? *replaces : replacesMostRows(m_rows, target, keyOf)) {
            QList<Entry> made;
            made.reserve(target.size());
            for (const Item &item : target)
                made.append(make(item));
            replaceRows(std::move(made), release);
            return true;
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
        return false;
    }

    // Removes every row in one step and inserts `made` in another. Views reuse the delegates
    // of the rows they let go; a reset would make them build every row in sight afresh. Returns
    // the rows removed, whole, so the caller chooses where they are freed.
    template<typename Release>
    QList<Entry> replaceRows(QList<Entry> made, Release release)
    {
        m_revision = ++s_revisions;
        QList<Entry> removed;
        if (!m_rows.isEmpty()) {
            beginRemoveRows(QModelIndex(), 0, int(m_rows.size() - 1));
            // Read only: the rows may be shared with another thread, and a write would copy them.
            for (const Entry &entry : std::as_const(m_rows))
                release(entry);
            removed = std::exchange(m_rows, {});
            endRemoveRows();
        }
        if (!made.isEmpty()) {
            beginInsertRows(QModelIndex(), 0, int(made.size() - 1));
            m_rows = std::move(made);
            endInsertRows();
        }
        return removed;
    }

    // One row put in at `row`, taken out, or changed in place: a change small enough to make on
    // the window's thread without comparing the rows.
    void insertEntry(qsizetype row, Entry entry)
    {
        m_revision = ++s_revisions;
        beginInsertRows(QModelIndex(), int(row), int(row));
        m_rows.insert(row, std::move(entry));
        endInsertRows();
    }
    Entry takeEntry(qsizetype row)
    {
        m_revision = ++s_revisions;
        beginRemoveRows(QModelIndex(), int(row), int(row));
        Entry taken = m_rows.takeAt(row);
        endRemoveRows();
        return taken;
    }
    void entryChanged(qsizetype row)
    {
        m_revision = ++s_revisions;
        const QModelIndex changed = index(int(row));
        emit dataChanged(changed, changed);
    }

    QList<Entry> m_rows;

private:
    inline static quint64 s_revisions = 0; // the models live on the window's thread
    quint64 m_revision = 0;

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
                release(std::as_const(m_rows).at(i));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }
    }
};

} // namespace quillmere
