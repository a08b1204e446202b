#pragma once

#include <QList>
#include <QSet>

#include <optional>

namespace quillmere {

// The most pages one paging loop reads. A service whose total keeps growing with ever-new
// elements would otherwise be read without end; 1,000 pages of 50 is far beyond any board.
inline constexpr int maxPagesPerRead = 1000;

// How far a paging loop has come: the elements read so far and, once a page told it, how many
// the service holds.
struct PageProgress
{
    qsizetype read = 0;
    std::optional<qint64> total;

    bool operator==(const PageProgress &) const = default;
};

// Moves the elements of a page that were not gathered before to the end of `gathered` and
// returns how many there were (a page handed over with std::move is not copied). An element that moved
// between pages while they were read (re-ranked, or pushed along by a new one) comes a second time: the first
// copy stays. A page that brings nothing new (empty, or repeated by a server that ignores the offset) ends a
// paging loop: asking again would only bring it again.
template<typename Element, typename Id, typename IdOf>
qsizetype appendNewElements(QList<Element> &gathered, QList<Element> page, QSet<Id> &gatheredIds, IdOf idOf)
{
    qsizetype added = 0;
    for (Element &element : page) {
        const Id id = idOf(element);
        if (gatheredIds.contains(id))
            continue;
        gatheredIds.insert(id);
        gathered.append(std::move(element));
        ++added;
    }
    return added;
}

} // namespace quillmere
