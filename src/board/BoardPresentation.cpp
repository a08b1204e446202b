#include "BoardPresentation.h"

#include "IssueVisibility.h"
#include "SwimlaneGrouping.h"

namespace quillmere {

BoardPresentation presentBoard(const QList<BoardColumn> &columns, const PresentationInputs &inputs)
{
    QList<ColumnPresentation> shown;
    BoardPresentation presentation {{}, 0, inputs};
    for (const BoardColumn &column :
         filteredColumns(columns, inputs.filter, inputs.expirationDays, inputs.now)) {
        presentation.issueCount += int(column.issues.size());
        shown.append({column, groupIssues(column.issues, inputs.strategy)});
    }
    presentation.columns = BoardColumnListModel::arrange(shown, inputs.collapsedLaneIds, inputs.cards);
    return presentation;
}

} // namespace quillmere
