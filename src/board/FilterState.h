#pragma once

#include <QSet>
#include <QString>

namespace quillmere {

// What the user has chosen to see on the board. The two hidden sets outlive the run through
// the settings; the assignee filter and the search start empty on every launch.
struct FilterState
{
    QSet<QString> userAccountIds; // empty: no assignee filter
    bool includeUnassigned = false;
    QString searchText; // matched against key and summary, as typed
    QSet<QString> hiddenIssueTypeIds;
    QSet<QString> hiddenStatusIds; // hide whole columns that map one of them

    bool isActive() const
    {
        return !userAccountIds.isEmpty() || includeUnassigned || !searchText.isEmpty()
            || !hiddenIssueTypeIds.isEmpty() || !hiddenStatusIds.isEmpty();
    }

    friend bool operator==(const FilterState &, const FilterState &) = default;
};

} // namespace quillmere
