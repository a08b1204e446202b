#pragma once

#include <QList>
#include <QSet>

namespace quillmere {

// The most pages one paging loop reads. A service whose total keeps growing with ever-new
// elements would otherwise be read without end; 1,000 pages of 50 is far beyond any board.
inline constexpr int maxPagesPerRead = 1000;

// Appends the elements of a page that were not gathered before and returns how many there were.
// An element that moved between pages while they were read (re-ranked, or pushed along by a
// new one) comes a second time: the first copy stays. A page that brings nothing new (empty, or
// repeated by a server that ignores the offset) ends a paging loop: asking again would only
// bring it again.
template<typename Element, typename Id, typename IdOf>
qsizetype appendNewElements(QList<Element> &gathered, const QList<Element> &page, QSet<Id> &gatheredIds,
                            IdOf idOf)
{
    qsizetype added = 0;
    for (const Element &element : page) {
        const Id id = idOf(element);
        if (gatheredIds.contains(id))
            continue;
        gatheredIds.insert(id);
        gathered.append(element);
        ++added;
    }
    return added;
}

} // namespace quillmere
