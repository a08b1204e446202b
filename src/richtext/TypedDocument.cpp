/*
 * Builds the blocks to show from a document and its typed keys, then from the following text and
 * its own. Each setter stores its input and calls update(), which rebuilds the result; documents
 * are parsed only when set, so a new key does not read them again.
 */
#include "TypedDocument.h"

#include "ADFRendering.h"
#include "TypedText.h"

namespace quillmere {

void TypedDocument::setDocument(const QVariant &document)
{
    m_document = document;
    m_read = ADFRendering::read(document).document;
    emit documentChanged();
    update();
}

void TypedDocument::setTyped(const QString &typed)
{
    if (m_typed == typed)
        return;
    m_typed = typed;
    emit typedChanged();
    update();
}

void TypedDocument::setFollowing(const QVariant &document)
{
    m_following = document;
    m_readFollowing = ADFRendering::read(document).document;
    emit followingChanged();
    update();
}

void TypedDocument::setTypedApart(const QString &typed)
{
    if (m_typedApart == typed)
        return;
    m_typedApart = typed;
    emit typedApartChanged();
    update();
}

void TypedDocument::setLastBlocks(int blocks)
{
    if (m_lastBlocks == blocks)
        return;
    m_lastBlocks = blocks;
    emit lastBlocksChanged();
    update();
}

QVariant TypedDocument::shown() const
{
    return m_shown ? QVariant::fromValue(m_shown) : QVariant::fromValue(nullptr);
}

QString TypedDocument::shownText() const
{
    if (!m_shownText)
        m_shownText = m_shown ? m_shown->plainText() : QString();
    return *m_shownText;
}

void TypedDocument::update()
{
    // Works on a copy: m_read stays without the keys, so the full key string can be applied afresh
    // each time.
    std::optional<ADFDocument> typed = typedAtEnd(m_read, m_typed);
    if (const std::optional<ADFDocument> next = typedAtEnd(m_readFollowing, m_typedApart)) {
        if (!typed)
            typed = next;
        else
            typed->content += next->content;
    }
    // Cut after both parts are joined: 5 blocks plus 2 following, with m_lastBlocks 3, leave the
    // fifth and both following.
    if (typed && m_lastBlocks > 0 && typed->content.size() > m_lastBlocks)
        typed->content = typed->content.sliced(typed->content.size() - m_lastBlocks);
    m_shown = typed && !typed->content.isEmpty() ? shareDocument(*typed) : nullptr;
    // Dropped before the signal, or a handler reading shownText() would get the earlier blocks'
    // text.
    m_shownText.reset();
    emit shownChanged();
}

} // namespace quillmere
