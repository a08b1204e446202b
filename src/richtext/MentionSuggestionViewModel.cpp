/*
 * Keeps the state of the mention list and signals its changes to the QML bound to it. show() sets
 * the rows, highlight and position before it raises the shown flag, so the panel appears with its
 * content in place; hide() lowers only the flag. commit() just passes the index on: the
 * coordinator hides the panel and tells the page.
 */
#include "MentionSuggestionViewModel.h"

#include <QVariantMap>

#include <algorithm>

namespace quillmere {

QVariantList MentionSuggestionViewModel::itemsJson() const
{
    QVariantList list;
    for (const MentionItem &item : m_items)
        list.append(QVariantMap {{QStringLiteral("accountId"), item.accountId},
                                 {QStringLiteral("displayName"), item.displayName}});
    return list;
}

void MentionSuggestionViewModel::setSelectedIndex(int index)
{
    if (m_selectedIndex == index)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

qreal MentionSuggestionViewModel::panelHeight() const
{
    // Three rows give 110; none gives 42, and seven, at 246, are cut to 220.
    return std::clamp(34.0 * qreal(m_items.size()) + 8, 42.0, 220.0);
}

void MentionSuggestionViewModel::show(const QList<MentionItem> &items, int selectedIndex, QPointF anchor,
                                      qreal caretHeight)
{
    m_items = items;
    // Sent for equal rows too; panelHeight is also renewed by it.
    emit itemsChanged();
    setSelectedIndex(selectedIndex);
    // Both properties share this signal, so a change of either sends it once.
    if (m_anchor != anchor || m_caretHeight != caretHeight) {
        m_anchor = anchor;
        m_caretHeight = caretHeight;
        emit anchorChanged();
    }
    if (!m_shown) {
        m_shown = true;
        emit shownChanged();
    }
}

void MentionSuggestionViewModel::hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    emit shownChanged();
}

void MentionSuggestionViewModel::commit(int index)
{
    emit committed(index);
}

} // namespace quillmere
