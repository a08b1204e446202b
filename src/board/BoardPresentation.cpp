/*
 * Turns board columns into displayable rows in a fixed sequence: filter the columns, group each
 * one's issues into lanes, arrange those as rows, then plan them against the rows already shown
 * under the same column id.
 */
#include "BoardPresentation.h"

#include "IssueVisibility.h"
#include "SwimlaneGrouping.h"

namespace quillmere {

BoardPresentation presentBoard(const QList<BoardColumn> &columns, const PresentationInputs &inputs,
                               const QHash<QString, ShownColumnRows> &shownRows)
{
    BoardPresentation presentation {{}, 0, inputs};
    const QList<BoardColumn> shown =
        filteredColumns(columns, inputs.filter, inputs.expirationDays, inputs.now);
    for (const BoardColumn &column : shown) {
        // Counted before lanes fold, so three issues in a collapsed lane still add three.
        presentation.issueCount += int(column.issues.size());
        // The rows point into the column's issues, shared with the board: nothing is copied.
        const QList<IssueLane> lanes = laneIssues(column.issues, inputs.strategy);
        ColumnRows rows =
            ColumnRowListModel::arrange(column.issues, lanes, inputs.collapsedLaneIds, inputs.cards);
        // A column not shown yet has no entry, and its rows go without a plan.
        const auto now = shownRows.constFind(column.id);
        if (now != shownRows.cend())
            ColumnRowListModel::planAgainst(rows, now->entries, now->revision);
        presentation.columns.append({column, std::move(rows)});
    }
    return presentation;
}

} // namespace quillmere
