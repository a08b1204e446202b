#pragma once

#include "CardPresentation.h"
#include "JiraIssue.h"
#include "KeyedListModel.h"
#include "Swimlane.h"
#include "SwimlaneGrouping.h"

#include <QSet>
#include <QtQmlIntegration>

#include <list>
#include <optional>

namespace quillmere {

struct ColumnRowEntry
{
    QString key; // the issue key of a card; laneRowKey(lane id) for a lane's header
    QString laneId;
    bool isLane = false;
    // A lane's header.
    QString name;
    std::optional<QString> color;
    int issueCount = 0;
    bool isCollapsed = false;
    // A card.
    const JiraIssue *issue = nullptr; // an element of the rows' issues
    QString storyPointsText; // empty without an estimate
    QVariantList additionalFields; // the chosen fields' lines; empty when none is chosen
    bool isFirstInGroup = false;
    bool isLastInGroup = false;

    // The same issue is the same element of the same issues, not an equal one.
    bool operator==(const ColumnRowEntry &) const = default;
};

// The rows of one column worked out ahead of the model that shows them: pure values, so a worker
// thread can make them. The card entries point into `issues`, which must never be changed: it
// shares its issues with the board, so a card costs no copy of its issue.
struct ColumnRows
{
    QList<JiraIssue> issues;
    QList<ColumnRowEntry> entries;
    QString landingKey;
    // Whether these rows replace most of the rows shown, and whether they are the very rows
    // shown, worked out ahead against the rows of the model's revision `shownRevision`; the
    // model works it out itself when its rows changed since.
    std::optional<bool> replacesShown;
    bool sameAsShown = false;
    quint64 shownRevision = 0;
};

// A card taken out of one column's rows to be put in another's at once, and the header of the
// lane it sat in (none when the column is not grouped).
struct CarriedCard
{
    ColumnRowEntry card;
    std::optional<ColumnRowEntry> laneHeader;
};

// The rows of one column as its list view shows them, one after the other: each named lane's
// header followed by the lane's cards (none while the lane is collapsed), or the cards alone
// when the column is not grouped. One flat list lets the view build only the rows in sight,
// however long a lane is.
class ColumnRowListModel : public KeyedListModel<ColumnRowEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the board view model")
    // The card that a card dropped from another column comes to rest after: the last card of a
    // column that is not grouped. Empty when the column is grouped (the card joins whichever lane
    // its fields choose) or holds no card.
    Q_PROPERTY(QString landingKey READ landingKey NOTIFY landingKeyChanged)

public:
    enum Role {
        RowKindRole = Qt::UserRole + 1, // "lane" or "card"
        LaneIdRole,
        NameRole,
        ColorRole,
        IssueCountRole,
        IsCollapsedRole,
        IssueKeyRole,
        IssueRole,
        TransferItemRole,
        StoryPointsTextRole,
        AdditionalFieldsRole,
        IsFirstInGroupRole,
        IsLastInGroupRole,
    };
    Q_ENUM(Role)

    // `columnId` is the column the cards sit in: the source of their drags.
    explicit ColumnRowListModel(const QString &columnId, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The issue of a card row; null for a lane's header.
    const JiraIssue *issueAt(int row) const { return m_rows.at(row).issue; }
    const QString &landingKey() const { return m_landingKey; }

    void sync(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds, const CardPresentation &cards);
    // The same with the rows worked out ahead, on any thread, by arrange(). Returns the issues
    // and rows the model let go, whole: thousands of them are better freed off the window's
    // thread.
    ColumnRows sync(ColumnRows rows);
    static ColumnRows arrange(const QList<Swimlane> &lanes, const QSet<QString> &collapsedIds,
                              const CardPresentation &cards);
    // The same from lanes that point into `issues`.
    static ColumnRows arrange(const QList<JiraIssue> &issues, const QList<IssueLane> &lanes,
                              const QSet<QString> &collapsedIds, const CardPresentation &cards);

    // A card moved to another column, shown there in the frame that follows the move: its row
    // taken out here and put in there, with the lane headers' counts, the group ends and the
    // landing card brought along. Rows worked out anew by arrange() then place it alike.
    // Takes the card's row out; nothing when no row shows the card.
    std::optional<CarriedCard> takeCard(const QString &issueKey);
    // Puts the card in at the end of its lane, or at the end of the column when it is not
    // grouped; a lane this column lacks comes in the lanes' order. `issue` is held until the
    // next sync.
    void putCard(CarriedCard carried, const JiraIssue &issue);

    // Works out ahead, on any thread, whether `rows` replace the rows `shown` of a model's
    // revision `revision`.
    static void planAgainst(ColumnRows &rows, const QList<ColumnRowEntry> &shown, quint64 revision);

    // The key of a lane header's row, which no issue key can take.
    static QString laneRowKey(const QString &laneId);

signals:
    void landingKeyChanged();
    // Most rows came, went or moved at once (a regroup, a search): the rows before are gone.
    void rowsReplaced();

private:
    QString m_columnId;
    // The card rows point into these issues. They are never changed, only replaced by the next
    // sync.
    QList<JiraIssue> m_issues;
    // The issues of the cards put in since the last sync, which point into them.
    std::list<JiraIssue> m_carried;
    QString m_landingKey;

    void setLandingKey(const QString &key);
};

} // namespace quillmere
