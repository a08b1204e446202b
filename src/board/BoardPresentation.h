#pragma once

#include "BoardColumn.h"
#include "BoardColumnListModel.h"
#include "CardPresentation.h"
#include "FilterState.h"
#include "SwimlaneStrategy.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

namespace quillmere {

// Everything besides the columns that decides what the board shows, taken as values so that
// the shown board can be worked out away from the window's thread.
struct PresentationInputs
{
    FilterState filter;
    int expirationDays = 0;
    QDateTime now;
    SwimlaneStrategy strategy = SwimlaneStrategy::None;
    QSet<QString> collapsedLaneIds;
    CardPresentation cards;
};

// The board as it is shown: the columns that pass the hidden statuses, each with the rows of its
// narrowed and grouped issues, and how many issues they show.
struct BoardPresentation
{
    QList<ArrangedColumn> columns;
    int issueCount = 0;
    PresentationInputs inputs; // what it was worked out with
};

// Touches nothing but its arguments: any thread may call it. With the rows each column shows now
// (BoardColumnListModel::shownRows()), it also works out how each column's rows are best handed
// to its model.
BoardPresentation presentBoard(const QList<BoardColumn> &columns, const PresentationInputs &inputs,
                               const QHash<QString, ShownColumnRows> &shownRows = {});

} // namespace quillmere
