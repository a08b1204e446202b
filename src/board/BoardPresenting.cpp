// What the board shows of its columns. A change of view (a search, a regroup, a hidden column) is
// worked out on the board service's worker over a copy of the board and shown in one step; a
// move shows its two columns at once, as the rest of the board is shown.
#include "AppSettings.h"
#include "BoardPresentation.h"
#include "BoardService.h"
#include "BoardViewModel.h"
#include "IssueVisibility.h"
#include "SwimlaneGrouping.h"

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace quillmere {

void BoardViewModel::updatePresentation()
{
    // A newer change moves the version on, and what this one works out is then dropped.
    const quint64 version = ++m_presentationVersion;
    m_presentationPending = true;
    QtConcurrent::run(
        &m_boardService.executor(),
        [columns = m_columns, inputs = presentationInputs(), shown = m_columnModel->shownRows()]() mutable {
            BoardPresentation presentation = presentBoard(columns, inputs, shown);
            // Let go of the shown rows here: held on, they would make the model copy
            // its rows when it next changes them.
            shown.clear();
            return presentation;
        })
        .then(this, [this, version](BoardPresentation presentation) {
            if (version == m_presentationVersion && isLive())
                showPresentation(std::move(presentation));
        });
}

void BoardViewModel::showPresentation(BoardPresentation presentation)
{
    ++m_presentationVersion;
    m_presentationPending = false;
    QList<ColumnRows> letGo = m_columnModel->sync(std::move(presentation.columns));
    // The rows and issues a change of view replaced are freed on the worker: thousands of them
    // would hold up the window's next frame.
    m_boardService.executor().start([letGo = std::move(letGo)] {});
    m_shownInputs = std::move(presentation.inputs);
    setFilteredIssueCount(presentation.issueCount);
    // The rows and cards let go stay with the process until the heap is trimmed.
    m_heapRelease->start();
}

PresentationInputs BoardViewModel::presentationInputs() const
{
    return {m_filterState,
            m_settings.doneColumnExpirationDays(),
            m_clock(),
            m_swimlaneStrategy,
            m_collapsedSwimlaneIds,
            cardPresentation()};
}

void BoardViewModel::presentColumns(const QList<qsizetype> &changed)
{
    ++m_presentationVersion;
    emit columnsChanged();
    // The changed columns are shown as the board on screen is, so a move shows at once even
    // while a change of view is worked out; that one began from the columns before the move and
    // is worked out again.
    const PresentationInputs &shownAs = m_shownInputs;
    const IssueVisibility visibility(shownAs.filter, shownAs.expirationDays, shownAs.now);
    for (const qsizetype index : changed) {
        ColumnPresentation shown {m_columns.at(index), {}};
        shown.column.issues = visibility.narrow(shown.column.issues);
        shown.lanes = groupIssues(shown.column.issues, shownAs.strategy);
        m_columnModel->syncColumn(shown, shownAs.collapsedLaneIds, shownAs.cards);
    }
    setFilteredIssueCount(m_columnModel->shownIssueCount());
    if (m_presentationPending)
        updatePresentation();
}

CardPresentation BoardViewModel::cardPresentation() const
{
    CardPresentation cards;
    cards.estimationFieldId =
        m_boardConfiguration && m_boardConfiguration->estimation && m_boardConfiguration->estimation->field
        ? m_boardConfiguration->estimation->field->fieldId
        : std::nullopt;
    cards.extraFieldIds = m_settings.cardExtraFieldIds();
    cards.fieldDefinitions = m_fieldDefinitions;
    return cards;
}

void BoardViewModel::setFilteredIssueCount(int count)
{
    if (count == m_filteredIssueCount)
        return;
    m_filteredIssueCount = count;
    emit filteredIssueCountChanged();
}

} // namespace quillmere
