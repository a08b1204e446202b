#pragma once

#include <QList>
#include <QSet>

namespace quillmere {

// Whether a page brings an element not gathered before, and marks its elements as gathered.
// A paging loop stops at a page that brings nothing new (empty, or repeated by a server that
// ignores the offset): asking again would only bring it again.
template<typename Element, typename Id, typename IdOf>
bool bringsNewElements(const QList<Element> &page, QSet<Id> &gatheredIds, IdOf idOf)
{
    bool progress = false;
    for (const Element &element : page) {
        const Id id = idOf(element);
        if (!gatheredIds.contains(id)) {
            gatheredIds.insert(id);
            progress = true;
        }
    }
    return progress;
}

} // namespace quillmere
