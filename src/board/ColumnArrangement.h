#pragma once

#include "BoardColumn.h"

#include <QList>
#include <QStringList>

namespace quillmere {

// Sorts the columns by the saved order of column names: listed columns first, in list order
// (a name listed twice counts where it first appears), the others after them in their current
// order. Names compare exactly.
void sortByColumnOrder(QList<BoardColumn> &columns, const QStringList &order);

// Makes every column id unique: a column whose name an earlier column already uses gets the
// name with " #2", " #3" … appended, skipping ids already taken. Names stay as they are.
void makeColumnIdsUnique(QList<BoardColumn> &columns);

} // namespace quillmere
