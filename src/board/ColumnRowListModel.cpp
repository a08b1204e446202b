/*
 * Flattens one column's swimlanes into a single list of rows, lane headers and cards, and keeps
 * the shown list in step with it. A full change goes through arrange(), which builds the rows,
 * optionally planAgainst(), which compares them with the shown ones ahead of time, and sync(),
 * which puts them in. A single moved card skips that path: takeCard() lifts it out of one model
 * and putCard() adds it to another, both repairing group edges, lane counts and the landing key as
 * they go. Card rows only point at their issues, so the lists behind them, m_issues and m_carried,
 * must outlive the rows that use them.
 */
#include "ColumnRowListModel.h"

#include "CardFieldDisplay.h"
#include "IssueCardData.h"
#include "IssueTransferItem.h"
#include "StoryPoints.h"

#include <QCollator>

#include <algorithm>

namespace quillmere {

namespace {

// Identifies a row when old and new rows are matched; headers and cards share this one key space.
QString keyOf(const ColumnRowEntry &entry)
{
    return entry.key;
}

QString storyPointsTextOf(const JiraIssue &issue, const std::optional<QString> &estimationFieldId)
{
    // Only an absent estimate gives no text; an estimate of zero still gets its label.
    const std::optional<double> estimate = storyPointEstimate(issue, estimationFieldId);
    return estimate ? storyPointsLabel(*estimate) : QString();
}

// Only the chosen fields reach the card, already reduced to what it draws.
QVariantList additionalFieldsOf(const JiraIssue &issue, const CardPresentation &presentation)
{
    QVariantList lines;
    if (presentation.extraFieldIds.isEmpty())
        return lines;
    const QList<CardFieldEntry> entries = additionalFieldEntries(
        issue.fields->additionalFields, presentation.extraFieldIds, presentation.fieldDefinitions);
    for (const CardFieldEntry &entry : entries)
        lines.append(entry.toVariant());
    return lines;
}

} // namespace

ColumnRowListModel::ColumnRowListModel(const QString &columnId, QObject *parent)
    : KeyedListModel(parent)
    , m_columnId(columnId)
{
}

// The leading control character keeps a header's key apart from a card's, even when a lane's id
// reads the same as an issue key.
QString ColumnRowListModel::laneRowKey(const QString &laneId)
{
    // Issue keys hold no control characters.
    return QChar(0x1) + laneId;
}

QVariant ColumnRowListModel::data(const QModelIndex &index, int role) const
{
    // The list is flat, so an index with a parent is refused along with one out of range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ColumnRowEntry &entry = m_rows.at(index.row());
    switch (role) {
    case RowKindRole:
        return entry.isLane ? QStringLiteral("lane") : QStringLiteral("card");
    case LaneIdRole:
        return entry.laneId;
    case NameRole:
        return entry.name;
    case ColorRole:
        return entry.color ? QVariant(*entry.color) : QVariant();
    case IssueCountRole:
        return entry.issueCount;
    case IsCollapsedRole:
        return entry.isCollapsed;
    case IssueKeyRole:
        return entry.isLane ? QString() : entry.key;
    case IssueRole:
        // The card's data is built at each call, unlike the story points and additional fields,
        // which arrange() has already worked out.
        return entry.issue ? QVariant(issueCardData(*entry.issue)) : QVariant();
    case TransferItemRole: {
        // Lane headers have no issue and so nothing to drag.
        if (!entry.issue)
            return {};
        const auto &status = entry.issue->fields->status;
        return QVariant::fromValue(IssueTransferItem {entry.issue->key, entry.issue->id, m_columnId,
                                                      status ? status->id : QString()});
    }
    case StoryPointsTextRole:
        return entry.storyPointsText;
    case AdditionalFieldsRole:
        return entry.additionalFields;
    case IsFirstInGroupRole:
        return entry.isFirstInGroup;
    case IsLastInGroupRole:
        return entry.isLastInGroup;
    }
    return {};
}

QHash<int, QByteArray> ColumnRowListModel::roleNames() const
{
    // QML delegates read roles by these names; a role added here also needs its case in data(), or
    // it reads as empty.
    return {
        {RowKindRole, "rowKind"},
        {LaneIdRole, "laneId"},
        {NameRole, "name"},
        {ColorRole, "color"},
        {IssueCountRole, "issueCount"},
        {IsCollapsedRole, "isCollapsed"},
        {IssueKeyRole, "issueKey"},
        {IssueRole, "issue"},
        {TransferItemRole, "transferItem"},
        {StoryPointsTextRole, "storyPointsText"},
        {AdditionalFieldsRole, "additionalFields"},
        {IsFirstInGroupRole, "isFirstInGroup"},
        {IsLastInGroupRole, "isLastInGroup"},
    };
}

void ColumnRowListModel::sync(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds,
                              const CardPresentation &cards)
{
    // One column's change: what it lets go is freed here.
    sync(arrange(lanes, collapsedIds, cards));
}

ColumnRows ColumnRowListModel::arrange(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds,
                                       const CardPresentation &cards)
{
    // One lane shares its issues; several are put one after the other.
    QList<JiraIssue> issues = lanes.size() == 1 ? lanes.constFirst().issues : QList<JiraIssue>();
    if (lanes.size() > 1) {
        for (const Swimlane &lane : lanes)
            issues.append(lane.issues);
    }
    QList<IssueLane> referring;
    // Taken only after the last append, since appending can move the issues. The const access
    // keeps a shared list from being detached and copied. The pointer then runs on across the
    // lanes, in the order their issues were joined.
    const JiraIssue *next = std::as_const(issues).data();
    for (const Swimlane &lane : lanes) {
        IssueLane refers {lane.id, lane.name, lane.color, {}};
        for (qsizetype i = 0; i < lane.issues.size(); ++i)
            refers.issues.append(next++);
        referring.append(std::move(refers));
    }
    return arrange(issues, referring, collapsedIds, cards);
}

// The lanes must point into `issues`: the returned rows hold that list, and nothing else here
// keeps the pointed-at issues alive. For example, an open lane of two cards and a collapsed one of
// three, both named, give four rows: header, two cards, and a header with count 3.
ColumnRows ColumnRowListModel::arrange(const QList<JiraIssue> &issues, const QList<IssueLane> &lanes,
                                       const QSet<QString> &collapsedIds, const CardPresentation &cards)
{
    // A copy that shares the issues the lanes point into.
    ColumnRows rows {issues, {}, {}};
    for (const IssueLane &lane : lanes) {
        const bool collapsed = collapsedIds.contains(lane.id);
        const int count = int(lane.issues.size());
        // An unnamed lane gets no header, and a named lane without issues leaves no row at all.
        if (!lane.name.isEmpty() && count > 0) {
            ColumnRowEntry header {laneRowKey(lane.id), lane.id, true,     lane.name,
                                   lane.color,          count,   collapsed};
            rows.entries.append(std::move(header));
        }
        // An unnamed lane shows its cards even if its id is in the collapsed set, as it has no
        // header to open it again.
        if (collapsed && !lane.name.isEmpty())
            continue;
        for (qsizetype i = 0; i < count; ++i) {
            const JiraIssue &issue = *lane.issues.at(i);
            ColumnRowEntry card {issue.key, lane.id};
            card.issue = &issue;
            card.storyPointsText = storyPointsTextOf(issue, cards.estimationFieldId);
            card.additionalFields = additionalFieldsOf(issue, cards);
            card.isFirstInGroup = i == 0;
            card.isLastInGroup = i == count - 1;
            rows.entries.append(std::move(card));
        }
    }
    // Only a column with a single unnamed lane has a landing key, the key of its last card;
    // otherwise it stays empty.
    const bool grouped = lanes.size() > 1 || (lanes.size() == 1 && !lanes.constFirst().name.isEmpty());
    if (!grouped && !lanes.isEmpty() && !lanes.constFirst().issues.isEmpty())
        rows.landingKey = lanes.constFirst().issues.constLast()->key;
    return rows;
}

void ColumnRowListModel::planAgainst(ColumnRows &rows, const QList<ColumnRowEntry> &shown, quint64 revision)
{
    rows.sameAsShown = rows.entries == shown;
    rows.replacesShown = !rows.sameAsShown && replacesMostRows(shown, rows.entries, keyOf);
    // The plan holds only for the rows it was compared with; sync() checks this revision and
    // ignores the plan if the model has changed since.
    rows.shownRevision = revision;
}

// What the model gives up is returned rather than freed here, so the caller decides where that
// happens.
ColumnRows ColumnRowListModel::sync(ColumnRows rows)
{
    // Rows not reached yet still point into the previous issues: they stay alive until the end.
    ColumnRows letGo;
    letGo.issues = std::exchange(m_issues, std::move(rows.issues));

    // Without a plan, or with one made for an older revision, syncRows() compares the rows itself.
    const bool plannedAhead = rows.replacesShown && rows.shownRevision == revision();
    bool replaced = plannedAhead && *rows.replacesShown;
    if (replaced)
        letGo.entries = replaceRows(std::move(rows.entries), [](const ColumnRowEntry &) {});
    else if (plannedAhead && rows.sameAsShown)
        // Nothing to compare: a change of view elsewhere on the board (a column hidden or
        // moved) left these rows as they are.
        letGo.entries = std::move(rows.entries);
    else
        replaced = syncRows(
            rows.entries, keyOf, [](const ColumnRowEntry &target) { return target; },
            [](ColumnRowEntry &entry, const ColumnRowEntry &target) {
                // Issues shared with the last sync are the very same: no need to compare them.
                const bool issueChanged = entry.issue != target.issue
                    && (!entry.issue || !target.issue || *entry.issue != *target.issue);
                const bool changed = issueChanged || entry.laneId != target.laneId
                    || entry.name != target.name || entry.color != target.color
                    || entry.issueCount != target.issueCount || entry.isCollapsed != target.isCollapsed
                    || entry.storyPointsText != target.storyPointsText
                    || entry.additionalFields != target.additionalFields
                    || entry.isFirstInGroup != target.isFirstInGroup
                    || entry.isLastInGroup != target.isLastInGroup;
                // Assigned even when nothing visible changed, because the entry must stop pointing
                // into the previous issues, which leave with `letGo`.
                entry = target;
                return changed;
            },
            [](const ColumnRowEntry &) {}, plannedAhead ? std::optional(false) : std::nullopt);

    // Set before rowsReplaced() is emitted, so its receivers already read the new key.
    setLandingKey(rows.landingKey);
    if (replaced)
        emit rowsReplaced();
    // Every row now points into the rows' own issues.
    m_carried.clear();
    return letGo;
}

void ColumnRowListModel::setLandingKey(const QString &key)
{
    if (key == m_landingKey)
        return;
    m_landingKey = key;
    emit landingKeyChanged();
}

std::optional<CarriedCard> ColumnRowListModel::takeCard(const QString &issueKey)
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const ColumnRowEntry &entry) {
        return !entry.isLane && entry.key == issueKey;
    });
    if (found == m_rows.cend())
        return std::nullopt;
    // Once the entry is taken out, `row` is the index of the card's former successor and `row - 1`
    // still that of its predecessor.
    const qsizetype row = found - m_rows.cbegin();
    CarriedCard carried {takeEntry(row), std::nullopt};
    const ColumnRowEntry &card = carried.card;
    // The neighbours in its lane close the group where the card did.
    const auto isLaneCard = [&](qsizetype at) {
        return at >= 0 && at < m_rows.size() && !m_rows.at(at).isLane && m_rows.at(at).laneId == card.laneId;
    };
    if (card.isFirstInGroup && isLaneCard(row)) {
        m_rows[row].isFirstInGroup = true;
        entryChanged(row);
    }
    if (card.isLastInGroup && isLaneCard(row - 1)) {
        m_rows[row - 1].isLastInGroup = true;
        entryChanged(row - 1);
    }
    qsizetype header = row - 1;
    while (header >= 0 && !m_rows.at(header).isLane)
        --header;
    // The nearest header above may belong to another lane when the card's own lane is unnamed;
    // then no header is carried.
    if (header >= 0 && m_rows.at(header).laneId == card.laneId) {
        carried.laneHeader = m_rows.at(header);
        // A header goes with its last card, matching arrange(), which makes none for an empty
        // lane.
        if (--m_rows[header].issueCount == 0)
            takeEntry(header);
        else
            entryChanged(header);
    }
    // The card above takes over as landing card, or the key becomes empty when there is none.
    if (m_landingKey == issueKey)
        setLandingKey(isLaneCard(row - 1) ? m_rows.at(row - 1).key : QString());
    return carried;
}

void ColumnRowListModel::putCard(CarriedCard carried, const JiraIssue &issue)
{
    ColumnRowEntry card = std::move(carried.card);
    // The carried entry still points at an issue held elsewhere, so this model keeps its own copy
    // until the next sync() clears it. The row stores the element's address, so m_carried must not
    // move its elements when it grows.
    card.issue = &m_carried.emplace_back(issue);
    card.isLastInGroup = true;
    // Takes the closing edge from the card at `at` and tells whether there was one; the new card
    // is first in its group exactly when there was not.
    const auto closeGroupBefore = [&](qsizetype at) {
        const bool follows = at >= 0 && !m_rows.at(at).isLane;
        if (follows) {
            m_rows[at].isLastInGroup = false;
            entryChanged(at);
        }
        return follows;
    };
    if (!carried.laneHeader) {
        card.isFirstInGroup = !closeGroupBefore(m_rows.size() - 1);
        setLandingKey(card.key);
        insertEntry(m_rows.size(), std::move(card));
        return;
    }
    const auto header = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const ColumnRowEntry &entry) {
        return entry.isLane && entry.laneId == card.laneId;
    });
    if (header != m_rows.cend()) {
        // Its lane is open here as it was in the column it came from.
        const qsizetype at = header - m_rows.cbegin();
        ++m_rows[at].issueCount;
        entryChanged(at);
        // Runs to the next header or the end of the list: with rows header A, a1, a2, header B,
        // the card for A goes in at 3, just before B.
        qsizetype end = at + 1;
        while (end < m_rows.size() && !m_rows.at(end).isLane)
            ++end;
        card.isFirstInGroup = !closeGroupBefore(end - 1);
        insertEntry(end, std::move(card));
        return;
    }
    // Named lanes by name, the catch-all lane after them.
    ColumnRowEntry lane = std::move(*carried.laneHeader);
    // The copied header still has the count of the column it came from; here the lane starts with
    // this one card.
    lane.issueCount = 1;
    const QCollator collator = laneNameCollator();
    const bool catchAll = lane.laneId == catchAllSwimlaneId;
    // For the catch-all lane nothing matches, so it goes to the end. A named lane goes before the
    // first header that sorts after it, or else before the catch-all: Beta lands between Alpha and
    // Gamma. This keeps the lane in place until the next full sync().
    const auto next = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const ColumnRowEntry &entry) {
        return entry.isLane && !catchAll
            && (entry.laneId == catchAllSwimlaneId || collator.compare(lane.name, entry.name) < 0);
    });
    const qsizetype at = next - m_rows.cbegin();
    insertEntry(at, std::move(lane));
    // The lane's only card both opens and closes the group; isLastInGroup was set above.
    card.isFirstInGroup = true;
    insertEntry(at + 1, std::move(card));
}

} // namespace quillmere
