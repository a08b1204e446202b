/*
 * Keeps the user's preferences as typed fields backed by QSettings. The constructor reads the
 * stored values straight into the fields, without signals, and a missing or refused value leaves
 * the initial one. After that a persistent setter goes through assign(), which updates the field
 * and signals a real change, and then store(), which writes the key. The column order is kept per
 * board, so the current one is derived from the selected board and switches with it. The QVariant
 * and list accessors near the end convert and call the typed setters.
 */
#include "AppSettings.h"

#include "Loggers.h"
#include "PreferenceValue.h"

#include <QSettings>

#include <algorithm>
#include <climits>

namespace quillmere {

namespace {

// QSet has no fixed order; sorting gives equal sets the same list, both in the settings and for
// callers.
QStringList sortedList(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

// Without a stored value the field keeps the default it was initialised with.
template<typename T>
void readInto(T &field, const std::optional<T> &stored)
{
    if (stored)
        field = *stored;
}

// A stored value outside what the settings window offers is not taken.
template<typename T>
std::optional<T> within(const std::optional<T> &stored, T lowest, T highest)
{
    // Both bounds are allowed. A stored font scale of 1.5 passes the 0.8 to 1.5 range, while 2.0
    // gives nullopt and readInto() then keeps the default.
    if (stored && *stored >= lowest && *stored <= highest)
        return stored;
    return std::nullopt;
}

// Each board's saved column order, by board id: an object of arrays of strings.
QHash<QString, QStringList> toColumnOrders(const QVariant &value)
{
    QHash<QString, QStringList> orders;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // An entry that is not a list of strings is skipped alone; the other boards keep their
        // orders.
        if (const auto names = PreferenceValue::toStringList(it.value()))
            orders.insert(it.key(), *names);
    }
    return orders;
}

QVariantMap toVariantMap(const QHash<QString, QStringList> &orders)
{
    QVariantMap map;
    for (auto it = orders.cbegin(); it != orders.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

AppSettings::AppSettings(QSettings *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    using namespace PreferenceValue;
    const auto value = [this](const char *key) { return m_defaults->value(key); };
    m_selectedProjectKey = toString(value("selectedProjectKey"));
    // Has to be read before the column orders, because columnOrderBoardKey() depends on the
    // selected board.
    m_selectedBoardId = toInteger(value("selectedBoardId"));
    // With INT_MAX as the upper bound only negative numbers are refused; 0 is accepted.
    readInto(m_autoRefreshInterval, within(toInt(value("autoRefreshInterval")), 0, INT_MAX));
    readInto(m_autoRefreshEnabled, toBool(value("autoRefreshEnabled")));
    readInto(m_cardShowAssignee, toBool(value("cardConfig.showAssignee")));
    readInto(m_cardShowPriority, toBool(value("cardConfig.showPriority")));
    readInto(m_cardShowIssueType, toBool(value("cardConfig.showIssueType")));
    readInto(m_cardShowLabels, toBool(value("cardConfig.showLabels")));
    readInto(m_cardShowFixVersion, toBool(value("cardConfig.showFixVersion")));
    readInto(m_cardShowEpic, toBool(value("cardConfig.showEpic")));
    readInto(m_cardShowStoryPoints, toBool(value("cardConfig.showStoryPoints")));
    readInto(m_cardShowDueDate, toBool(value("cardConfig.showDueDate")));
    readInto(m_cardExtraFieldIds, toStringList(value("cardConfig.customFieldIds")));
    // The per-board map wins whenever its key exists. Otherwise, with board 12 selected, the
    // single old list becomes the entry "12". That happens in memory only, until setColumnOrder()
    // writes the map.
    if (m_defaults->contains("board.columnOrders")) {
        m_columnOrders = toColumnOrders(value("board.columnOrders"));
    } else if (const auto names = toStringList(value("board.columnOrder"))) {
        // An order saved before orders were kept per board belongs to the board chosen then.
        m_columnOrders.insert(columnOrderBoardKey(), *names);
    }
    // A board without an entry gets an empty list.
    m_columnOrder = m_columnOrders.value(columnOrderBoardKey());
    readInto(m_fontSizeScale, within(toNumber(value("board.fontSizeScale")), 0.8, 1.5));
    readInto(m_doneColumnExpirationDays, within(toInt(value("board.doneColumnExpirationDays")), 0, INT_MAX));
    readInto(m_sidebarVisible, toBool(value("ui.sidebarVisible")));
    readInto(m_detailPanelWidth, toNumber(value("ui.detailPanelWidth")));
    if (const auto ids = toStringList(value("filter.hiddenIssueTypeIds")))
        m_hiddenIssueTypeIds = toSet(*ids);
    if (const auto ids = toStringList(value("filter.hiddenStatusIds")))
        m_hiddenStatusIds = toSet(*ids);
}

// The field is set before the signal, so a handler that calls the getter sees the new value.
// Setters call store() afterwards, so a directly connected handler still finds the old value in
// QSettings.
template<typename T>
void AppSettings::assign(T &field, const T &value, void (AppSettings::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

// An invalid QVariant means "no value" and removes the key, so a cleared selection is read back as
// absent at the next start.
void AppSettings::store(const char *key, const QVariant &value)
{
    if (value.isValid())
        m_defaults->setValue(key, value);
    else
        m_defaults->remove(key);
}

void AppSettings::setSelectedProjectKey(const std::optional<QString> &key)
{
    assign(m_selectedProjectKey, key, &AppSettings::selectedProjectKeyChanged);
    store("selectedProjectKey", key ? QVariant(*key) : QVariant());
    qCDebug(lcSettings, "Selected project: %s", key ? qPrintable(*key) : "none");
}

void AppSettings::setSelectedBoardId(std::optional<qint64> id)
{
    assign(m_selectedBoardId, id, &AppSettings::selectedBoardIdChanged);
    store("selectedBoardId", id ? QVariant(*id) : QVariant());
    // Must follow the assignment above, since the lookup uses the new board id. Handlers of
    // selectedBoardIdChanged therefore run while columnOrder is still that of the previous board.
    followSelectedBoardColumnOrder();
    qCDebug(lcSettings, "Selected board: %s", id ? qPrintable(QString::number(*id)) : "none");
}

void AppSettings::setAutoRefreshInterval(int minutes)
{
    assign(m_autoRefreshInterval, minutes, &AppSettings::autoRefreshIntervalChanged);
    store("autoRefreshInterval", minutes);
}

void AppSettings::setAutoRefreshEnabled(bool enabled)
{
    assign(m_autoRefreshEnabled, enabled, &AppSettings::autoRefreshEnabledChanged);
    store("autoRefreshEnabled", enabled);
}

// This setter and the other card setters must write the same key the constructor reads, or the
// choice is lost at the next start.
void AppSettings::setCardShowAssignee(bool show)
{
    assign(m_cardShowAssignee, show, &AppSettings::cardShowAssigneeChanged);
    store("cardConfig.showAssignee", show);
}

void AppSettings::setCardShowPriority(bool show)
{
    assign(m_cardShowPriority, show, &AppSettings::cardShowPriorityChanged);
    store("cardConfig.showPriority", show);
}

void AppSettings::setCardShowIssueType(bool show)
{
    assign(m_cardShowIssueType, show, &AppSettings::cardShowIssueTypeChanged);
    store("cardConfig.showIssueType", show);
}

void AppSettings::setCardShowLabels(bool show)
{
    assign(m_cardShowLabels, show, &AppSettings::cardShowLabelsChanged);
    store("cardConfig.showLabels", show);
}

void AppSettings::setCardShowFixVersion(bool show)
{
    assign(m_cardShowFixVersion, show, &AppSettings::cardShowFixVersionChanged);
    store("cardConfig.showFixVersion", show);
}

void AppSettings::setCardShowEpic(bool show)
{
    assign(m_cardShowEpic, show, &AppSettings::cardShowEpicChanged);
    store("cardConfig.showEpic", show);
}

void AppSettings::setCardShowStoryPoints(bool show)
{
    assign(m_cardShowStoryPoints, show, &AppSettings::cardShowStoryPointsChanged);
    store("cardConfig.showStoryPoints", show);
}

void AppSettings::setCardShowDueDate(bool show)
{
    assign(m_cardShowDueDate, show, &AppSettings::cardShowDueDateChanged);
    store("cardConfig.showDueDate", show);
}

// The order of the ids matters here: the same ids in another order count as a change, unlike the
// hidden-id sets below.
void AppSettings::setCardExtraFieldIds(const QStringList &ids)
{
    assign(m_cardExtraFieldIds, ids, &AppSettings::cardExtraFieldIdsChanged);
    store("cardConfig.customFieldIds", ids);
}

void AppSettings::setColumnOrder(const QStringList &names)
{
    assign(m_columnOrder, names, &AppSettings::columnOrderChanged);
    // An empty order removes the board's entry instead of keeping an empty one.
    if (names.isEmpty())
        m_columnOrders.remove(columnOrderBoardKey());
    else
        m_columnOrders.insert(columnOrderBoardKey(), names);
    // The single list is written along with the map, but the constructor reads it only if the
    // map's key is absent.
    store("board.columnOrder", names);
    store("board.columnOrders", toVariantMap(m_columnOrders));
}

// With no board selected the key is the empty string, so an order set then has its own entry and
// returns when the selection is cleared.
QString AppSettings::columnOrderBoardKey() const
{
    return m_selectedBoardId ? QString::number(*m_selectedBoardId) : QString();
}

// Writes nothing to the settings, as the order was only looked up. The signal comes only if the
// two boards' orders differ.
void AppSettings::followSelectedBoardColumnOrder()
{
    assign(m_columnOrder, m_columnOrders.value(columnOrderBoardKey()), &AppSettings::columnOrderChanged);
}

void AppSettings::setFontSizeScale(double scale)
{
    // The scale is taken as given; the 0.8 to 1.5 range is applied when it is read at start.
    assign(m_fontSizeScale, scale, &AppSettings::fontSizeScaleChanged);
    store("board.fontSizeScale", scale);
}

void AppSettings::setDoneColumnExpirationDays(int days)
{
    assign(m_doneColumnExpirationDays, days, &AppSettings::doneColumnExpirationDaysChanged);
    store("board.doneColumnExpirationDays", days);
}

void AppSettings::setSidebarVisible(bool visible)
{
    assign(m_sidebarVisible, visible, &AppSettings::sidebarVisibleChanged);
    store("ui.sidebarVisible", visible);
}

void AppSettings::setDetailPanelWidth(double width)
{
    assign(m_detailPanelWidth, width, &AppSettings::detailPanelWidthChanged);
    store("ui.detailPanelWidth", width);
}

void AppSettings::setHiddenIssueTypeIds(const QSet<QString> &ids)
{
    // Compared as sets, so the same ids in a different order raise no signal.
    assign(m_hiddenIssueTypeIds, ids, &AppSettings::hiddenIssueTypeIdsChanged);
    store("filter.hiddenIssueTypeIds", sortedList(ids));
}

void AppSettings::setHiddenStatusIds(const QSet<QString> &ids)
{
    assign(m_hiddenStatusIds, ids, &AppSettings::hiddenStatusIdsChanged);
    store("filter.hiddenStatusIds", sortedList(ids));
}

// Held in memory only: there is no store() call, and the constructor does not read it.
void AppSettings::setAvailableColumnNames(const QStringList &names)
{
    assign(m_availableColumnNames, names, &AppSettings::availableColumnNamesChanged);
}

QVariant AppSettings::selectedProjectKeyValue() const
{
    // A null pointer in the QVariant reaches QML as null, where an invalid QVariant would be
    // undefined.
    return m_selectedProjectKey ? QVariant(*m_selectedProjectKey) : QVariant::fromValue(nullptr);
}

void AppSettings::setSelectedProjectKeyValue(const QVariant &key)
{
    // If the conversion yields no value, the selection is cleared and its key removed.
    setSelectedProjectKey(PreferenceValue::toString(key));
}

QVariant AppSettings::selectedBoardIdValue() const
{
    return m_selectedBoardId ? QVariant(*m_selectedBoardId) : QVariant::fromValue(nullptr);
}

void AppSettings::setSelectedBoardIdValue(const QVariant &id)
{
    // Going through the typed setter also switches the column order to the new board.
    setSelectedBoardId(PreferenceValue::toInteger(id));
}

QStringList AppSettings::hiddenIssueTypeIdList() const
{
    return sortedList(m_hiddenIssueTypeIds);
}

void AppSettings::setHiddenIssueTypeIdList(const QStringList &ids)
{
    // Duplicates in the list collapse in the set, so the list read back may be shorter and is
    // sorted.
    setHiddenIssueTypeIds(toSet(ids));
}

QStringList AppSettings::hiddenStatusIdList() const
{
    return sortedList(m_hiddenStatusIds);
}

void AppSettings::setHiddenStatusIdList(const QStringList &ids)
{
    setHiddenStatusIds(toSet(ids));
}

} // namespace quillmere
