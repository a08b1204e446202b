// What the board shows of its columns. A change of view (a search, a regroup, a hidden column, a
// moved card) is worked out on the board service's worker over a copy of the board and shown in
// one step.
#include "AppSettings.h"
#include "BoardPresentation.h"
#include "BoardService.h"
#include "BoardViewModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace quillmere {

namespace {

// Hands what the worker worked out to `show` on the window's thread, if the board is still there.
// The application carries it across: with the board as the go-between, the worker would look the
// board up while the window's thread may be destroying it.
template<typename Result, typename Show>
void showWhenWorkedOut(QFuture<Result> working, BoardViewModel *board, Show show)
{
    working.then(QCoreApplication::instance(),
                 [board = QPointer<BoardViewModel>(board), show = std::move(show)](Result result) mutable {
                     if (board)
                         show(std::move(result));
                 });
}

} // namespace

void BoardViewModel::updatePresentation()
{
    // A stopped board's services are going or gone: it works nothing out any more.
    if (!isLive())
        return;
    // A newer change moves the version on, and what this one works out is then dropped.
    const quint64 version = ++m_presentationVersion;
    m_presentationPending = true;
    QFuture<BoardPresentation> working = QtConcurrent::run(
        &m_boardService.executor(),
        [columns = m_columns, inputs = presentationInputs(), shown = m_columnModel->shownRows()]() mutable {
            BoardPresentation presentation = presentBoard(columns, inputs, shown);
            // Let go of the shown rows here: held on, they would make the model copy
            // its rows when it next changes them.
            shown.clear();
            return presentation;
        });
    showWhenWorkedOut(std::move(working), this, [this, version](BoardPresentation presentation) {
        if (version == m_presentationVersion && isLive())
            showPresentation(std::move(presentation));
    });
}

void BoardViewModel::showPresentation(BoardPresentation presentation)
{
    ++m_presentationVersion;
    m_presentationPending = false;
    m_columnsToPresent.clear();
    letGoOfReplaced(m_columnModel->sync(std::move(presentation.columns)));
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
    if (!isLive())
        return;
    emit columnsChanged();
    // A change of view under way began from the columns before this change: worked out again,
    // it shows every column as it now stands.
    if (m_presentationPending) {
        updatePresentation();
        return;
    }
    // The newest of these works out every column changed since the columns were last shown, so
    // one that a newer change makes moot loses nothing.
    for (const qsizetype index : changed)
        m_columnsToPresent.insert(m_columns.at(index).id);
    QList<BoardColumn> columns;
    for (const BoardColumn &column : std::as_const(m_columns)) {
        if (m_columnsToPresent.contains(column.id))
            columns.append(column);
    }
    const quint64 version = ++m_presentationVersion;
    QFuture<BoardPresentation> working = QtConcurrent::run(
        &m_boardService.executor(),
        [columns = std::move(columns), inputs = m_shownInputs, shown = m_columnModel->shownRows()]() mutable {
            BoardPresentation presentation = presentBoard(columns, inputs, shown);
            // Held on, these would make the window's thread copy the lists and
            // rows when it next changes them.
            columns.clear();
            shown.clear();
            return presentation;
        });
    showWhenWorkedOut(std::move(working), this, [this, version](BoardPresentation presentation) {
        if (version == m_presentationVersion && isLive())
            showColumns(std::move(presentation.columns));
    });
}

void BoardViewModel::showColumns(QList<ArrangedColumn> columns)
{
    m_columnsToPresent.clear();
    QList<ColumnRows> replaced;
    for (ArrangedColumn &column : columns) {
        if (std::optional<ColumnRows> rows = m_columnModel->syncColumn(std::move(column)))
            replaced.append(std::move(*rows));
    }
    setFilteredIssueCount(m_columnModel->shownIssueCount());
    letGoOfReplaced(std::move(replaced));
}

QList<JiraIssue> &BoardViewModel::changeIssues(qsizetype index)
{
    m_replacedLists.append(m_columns.at(index).issues);
    return m_columns[index].issues;
}

void BoardViewModel::letGoOfReplaced(QList<ColumnRows> rows)
{
    // Freeing thousands of rows and issues would hold up the window's next frame.
    m_boardService.executor().start([rows = std::move(rows), lists = std::exchange(m_replacedLists, {})] {});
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
