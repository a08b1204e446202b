#pragma once

#include <QCollator>
#include <QList>

#include <algorithm>

namespace quillmere {

// Sorts names as the user reads them: in the current locale, ignoring letter case, and stable,
// so names that compare equal keep the server's order.
template<typename T, typename NameOf>
void sortByName(QList<T> &elements, NameOf nameOf)
{
    QCollator collator; // the default locale: the user's, unless the application set another
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(elements.begin(), elements.end(),
                     [&](const T &a, const T &b) { return collator.compare(nameOf(a), nameOf(b)) < 0; });
}

} // namespace quillmere
