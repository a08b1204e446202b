#include "BoardPresentation.h"

#include "IssueVisibility.h"
#include "SwimlaneGrouping.h"

namespace quillmere {

BoardPresentation presentBoard(const QList<BoardColumn> &columns, const PresentationInputs &inputs)
{
    BoardPresentation presentation {{}, 0, inputs};
    const QList<BoardColumn> shown =
        filteredColumns(columns, inputs.filter, inputs.expirationDays, inputs.now);
    for (const BoardColumn &column : shown) {
        presentation.issueCount += int(column.issues.size());
        // The rows point into the column's issues, shared with the board: nothing is copied.
        const QList<IssueLane> lanes = laneIssues(column.issues, inputs.strategy);
        presentation.columns.append(
            {column,
             ColumnRowListModel::arrange(column.issues, lanes, inputs.collapsedLaneIds, inputs.cards)});
    }
    return presentation;
}

} // namespace quillmere
