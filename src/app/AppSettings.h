/*
 * Keeps the user's settings as typed members beside the QSettings they are stored in, so a getter
 * never touches the preferences. Each setting pairs a getter and a setter with a signal that has
 * no arguments, and QML reaches them through properties. Optionals and sets, which QML does not
 * handle as such, have a second pair of accessors in QVariant or QStringList. The selected board
 * steers the column order: a hash keeps the orders of the boards, and a separate list holds the
 * one in use. AppState hands the object to QML and drops a board id left without a project key.
 */
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The class holds only a pointer, so a declaration is enough here; a source that creates or calls
// a QSettings includes its header itself.
class QSettings;

namespace quillmere {

// The user's settings for the whole application. Every setting is read once at creation and
// written to the preferences the moment it is set (changed or not); observers hear only of
// real changes. A stored value of the wrong type, or out of its range, is ignored and the
// default used. The column order is kept per board: `columnOrder` is the selected board's.
class AppSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppSettings belongs to the application state")

    // Absent is null in QML; a present key may be the empty string.
    Q_PROPERTY(QVariant selectedProjectKey READ selectedProjectKeyValue WRITE setSelectedProjectKeyValue
                   NOTIFY selectedProjectKeyChanged)
    Q_PROPERTY(QVariant selectedBoardId READ selectedBoardIdValue WRITE setSelectedBoardIdValue NOTIFY
                   selectedBoardIdChanged)
    Q_PROPERTY(int autoRefreshInterval READ autoRefreshInterval WRITE setAutoRefreshInterval NOTIFY
                   autoRefreshIntervalChanged)
    Q_PROPERTY(bool autoRefreshEnabled READ autoRefreshEnabled WRITE setAutoRefreshEnabled NOTIFY
                   autoRefreshEnabledChanged)
    Q_PROPERTY(
        bool cardShowAssignee READ cardShowAssignee WRITE setCardShowAssignee NOTIFY cardShowAssigneeChanged)
    Q_PROPERTY(
        bool cardShowPriority READ cardShowPriority WRITE setCardShowPriority NOTIFY cardShowPriorityChanged)
    Q_PROPERTY(bool cardShowIssueType READ cardShowIssueType WRITE setCardShowIssueType NOTIFY
                   cardShowIssueTypeChanged)
    Q_PROPERTY(bool cardShowLabels READ cardShowLabels WRITE setCardShowLabels NOTIFY cardShowLabelsChanged)
    Q_PROPERTY(bool cardShowFixVersion READ cardShowFixVersion WRITE setCardShowFixVersion NOTIFY
                   cardShowFixVersionChanged)
    Q_PROPERTY(bool cardShowEpic READ cardShowEpic WRITE setCardShowEpic NOTIFY cardShowEpicChanged)
    Q_PROPERTY(bool cardShowStoryPoints READ cardShowStoryPoints WRITE setCardShowStoryPoints NOTIFY
                   cardShowStoryPointsChanged)
    Q_PROPERTY(
        bool cardShowDueDate READ cardShowDueDate WRITE setCardShowDueDate NOTIFY cardShowDueDateChanged)
    Q_PROPERTY(QStringList cardExtraFieldIds READ cardExtraFieldIds WRITE setCardExtraFieldIds NOTIFY
                   cardExtraFieldIdsChanged)
    Q_PROPERTY(QStringList columnOrder READ columnOrder WRITE setColumnOrder NOTIFY columnOrderChanged)
    Q_PROPERTY(double fontSizeScale READ fontSizeScale WRITE setFontSizeScale NOTIFY fontSizeScaleChanged)
    Q_PROPERTY(int doneColumnExpirationDays READ doneColumnExpirationDays WRITE setDoneColumnExpirationDays
                   NOTIFY doneColumnExpirationDaysChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(double detailPanelWidth READ detailPanelWidth WRITE setDetailPanelWidth NOTIFY
                   detailPanelWidthChanged)
    // Sets, seen from QML as sorted lists.
    Q_PROPERTY(QStringList hiddenIssueTypeIds READ hiddenIssueTypeIdList WRITE setHiddenIssueTypeIdList NOTIFY
                   hiddenIssueTypeIdsChanged)
    Q_PROPERTY(QStringList hiddenStatusIds READ hiddenStatusIdList WRITE setHiddenStatusIdList NOTIFY
                   hiddenStatusIdsChanged)
    Q_PROPERTY(QStringList availableColumnNames READ availableColumnNames WRITE setAvailableColumnNames NOTIFY
                   availableColumnNamesChanged)

public:
    // The settings read and write `defaults`, which must outlive them.
    explicit AppSettings(QSettings *defaults, QObject *parent = nullptr);

    std::optional<QString> selectedProjectKey() const { return m_selectedProjectKey; }
    void setSelectedProjectKey(const std::optional<QString> &key);
    std::optional<qint64> selectedBoardId() const { return m_selectedBoardId; }
    // Pass std::nullopt to drop the selection, as AppState::performStartupChecks does for a board
    // id without a project key; a board saved alone lasts only until that check. Select the board
    // before calling setColumnOrder, which acts on whichever board is selected at that moment.
    void setSelectedBoardId(std::optional<qint64> id);
    int autoRefreshInterval() const { return m_autoRefreshInterval; }
    // The interval is in minutes. It has a member of its own, apart from the on/off switch, so
    // "off" needs no special interval value.
    void setAutoRefreshInterval(int minutes);
    bool autoRefreshEnabled() const { return m_autoRefreshEnabled; }
    void setAutoRefreshEnabled(bool enabled);
    bool cardShowAssignee() const { return m_cardShowAssignee; }
    void setCardShowAssignee(bool show);
    bool cardShowPriority() const { return m_cardShowPriority; }
    void setCardShowPriority(bool show);
    bool cardShowIssueType() const { return m_cardShowIssueType; }
    void setCardShowIssueType(bool show);
    bool cardShowLabels() const { return m_cardShowLabels; }
    void setCardShowLabels(bool show);
    bool cardShowFixVersion() const { return m_cardShowFixVersion; }
    void setCardShowFixVersion(bool show);
    bool cardShowEpic() const { return m_cardShowEpic; }
    void setCardShowEpic(bool show);
    bool cardShowStoryPoints() const { return m_cardShowStoryPoints; }
    void setCardShowStoryPoints(bool show);
    bool cardShowDueDate() const { return m_cardShowDueDate; }
    void setCardShowDueDate(bool show);
    // Lists and sets are returned by value. Qt shares their data until one side changes it, so the
    // copy is cheap, and a caller can go on iterating over its copy while a setter replaces the
    // member.
    QStringList cardExtraFieldIds() const { return m_cardExtraFieldIds; }
    void setCardExtraFieldIds(const QStringList &ids);
    // The answer depends on the selected board. If board 7 has the order A, B and board 9 has B,
    // A, selecting 9 makes this B, A, and going back to 7 makes it A, B again.
    QStringList columnOrder() const { return m_columnOrder; }
    // Sets the selected board's order; the other boards' orders stay.
    void setColumnOrder(const QStringList &names);
    double fontSizeScale() const { return m_fontSizeScale; }
    void setFontSizeScale(double scale);
    int doneColumnExpirationDays() const { return m_doneColumnExpirationDays; }
    void setDoneColumnExpirationDays(int days);
    bool sidebarVisible() const { return m_sidebarVisible; }
    void setSidebarVisible(bool visible);
    double detailPanelWidth() const { return m_detailPanelWidth; }
    void setDetailPanelWidth(double width);
    // C++ callers get the set itself for quick membership tests; the list accessors further down
    // serve QML.
    QSet<QString> hiddenIssueTypeIds() const { return m_hiddenIssueTypeIds; }
    void setHiddenIssueTypeIds(const QSet<QString> &ids);
    QSet<QString> hiddenStatusIds() const { return m_hiddenStatusIds; }
    void setHiddenStatusIds(const QSet<QString> &ids);
    QStringList availableColumnNames() const { return m_availableColumnNames; }
    void setAvailableColumnNames(const QStringList &names);

    // The accessors from here to the signals exist for the property declarations above, whose READ
    // and WRITE types must match the property's type. C++ code such as AppState uses the optional
    // and set versions instead.
    QVariant selectedProjectKeyValue() const;
    void setSelectedProjectKeyValue(const QVariant &key);
    QVariant selectedBoardIdValue() const;
    void setSelectedBoardIdValue(const QVariant &id);
    // A QSet has no fixed iteration order, so without sorting the same ids could reach QML in a
    // different order on each run.
    QStringList hiddenIssueTypeIdList() const;
    // Duplicates and order are lost on the way into the set: writing 3, 1, 3 reads back as 1, 3.
    void setHiddenIssueTypeIdList(const QStringList &ids);
    QStringList hiddenStatusIdList() const;
    void setHiddenStatusIdList(const QStringList &ids);

signals:
    // No signal carries the new value; a listener reads it back through the getter. The member
    // must therefore be updated before its signal is emitted, or listeners would read the old
    // value.
    void selectedProjectKeyChanged();
    void selectedBoardIdChanged();
    void autoRefreshIntervalChanged();
    void autoRefreshEnabledChanged();
    void cardShowAssigneeChanged();
    void cardShowPriorityChanged();
    void cardShowIssueTypeChanged();
    void cardShowLabelsChanged();
    void cardShowFixVersionChanged();
    void cardShowEpicChanged();
    void cardShowStoryPointsChanged();
    void cardShowDueDateChanged();
    void cardExtraFieldIdsChanged();
    // A change of board can alter the order too, so a listener must not take this as proof that
    // setColumnOrder was called.
    void columnOrderChanged();
    void fontSizeScaleChanged();
    void doneColumnExpirationDaysChanged();
    void sidebarVisibleChanged();
    void detailPanelWidthChanged();
    void hiddenIssueTypeIdsChanged();
    void hiddenStatusIdsChanged();
    void availableColumnNamesChanged();

private:
    // T is deduced from both `field` and `value`, so the two must have exactly the same type: an
    // int given for a double field, or a bare std::nullopt for an optional one, does not compile.
    template<typename T>
    void assign(T &field, const T &value, void (AppSettings::*changed)());
    // With preferences opened by openPreferences the value ends up in QJsonValue::fromVariant, so
    // a set or an optional must first become a list or a plain value.
    void store(const char *key, const QVariant &value);
    // The hash is keyed by text while the selected id is an optional number. Lookups and saves
    // need the same key form, or a saved order would not be found again.
    QString columnOrderBoardKey() const;
    // Needed when the board changes, because columnOrder() reads m_columnOrder and not the hash.
    void followSelectedBoardColumnOrder();

    // Not owned: no destructor here deletes it.
    QSettings *m_defaults;
    std::optional<QString> m_selectedProjectKey;
    std::optional<qint64> m_selectedBoardId;
    // The initializers from here on are the values a setting has until a stored or newly set one
    // replaces them.
    int m_autoRefreshInterval = 5;
    bool m_autoRefreshEnabled = true;
    bool m_cardShowAssignee = true;
    bool m_cardShowPriority = true;
    bool m_cardShowIssueType = true;
    bool m_cardShowLabels = false;
    bool m_cardShowFixVersion = false;
    bool m_cardShowEpic = false;
    bool m_cardShowStoryPoints = false;
    bool m_cardShowDueDate = false;
    QStringList m_cardExtraFieldIds;
    // Repeats the selected board's entry of m_columnOrders, so the two must change together.
    QStringList m_columnOrder;
    QHash<QString, QStringList> m_columnOrders; // by board id; "" while no board is selected
    double m_fontSizeScale = 1.0;
    int m_doneColumnExpirationDays = 0;
    bool m_sidebarVisible = true;
    double m_detailPanelWidth = 520.0;
    QSet<QString> m_hiddenIssueTypeIds;
    QSet<QString> m_hiddenStatusIds;
    QStringList m_availableColumnNames;
};

} // namespace quillmere
