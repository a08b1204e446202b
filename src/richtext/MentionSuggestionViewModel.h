#pragma once

#include <QObject>
#include <QPointF>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// One person offered for an @mention.
struct MentionItem
{
    QString accountId;
    QString displayName;
    bool operator==(const MentionItem &) const = default;
};

// The suggestion list under the caret while an @mention is typed: its rows, the highlighted
// row, where it hangs and whether it is shown. The panel never takes the keyboard; the page
// moves the highlight and a click commits a row.
class MentionSuggestionViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the editor bridge")
    Q_PROPERTY(QVariantList items READ itemsJson NOTIFY itemsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QPointF anchor READ anchor NOTIFY anchorChanged)
    Q_PROPERTY(qreal caretHeight READ caretHeight NOTIFY anchorChanged)
    Q_PROPERTY(qreal panelHeight READ panelHeight NOTIFY itemsChanged)

public:
    static constexpr qreal panelWidth = 240;

    using QObject::QObject;

    const QList<MentionItem> &items() const { return m_items; }
    QVariantList itemsJson() const;
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    bool isShown() const { return m_shown; }
    // The point under the caret, in the web view's coordinates; the panel's top edge is 4 below.
    QPointF anchor() const { return m_anchor; }
    // How high the caret above the anchor is: where there is no room below it, the list opens
    // above the caret.
    qreal caretHeight() const { return m_caretHeight; }
    // 34 per row and 8, between 42 and 220.
    qreal panelHeight() const;

    void show(const QList<MentionItem> &items, int selectedIndex, QPointF anchor, qreal caretHeight);
    void hide();

    // A row was clicked.
    Q_INVOKABLE void commit(int index);

signals:
    void itemsChanged();
    void selectedIndexChanged();
    void shownChanged();
    void anchorChanged();
    void committed(int index);

private:
    QList<MentionItem> m_items;
    int m_selectedIndex = 0;
    bool m_shown = false;
    QPointF m_anchor;
    qreal m_caretHeight = 0;
};

} // namespace quillmere
