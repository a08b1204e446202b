#include "TypedText.h"

namespace quillmere {

namespace {

// The last block as a paragraph's inline nodes, to be written back; none when it is another
// kind of block.
std::optional<QList<ADFNode>> lastParagraph(const QList<ADFNode> &blocks)
{
    if (blocks.isEmpty() || blocks.last().kind() != ADFNode::Kind::Paragraph)
        return std::nullopt;
    return blocks.last().content();
}

void deleteBackward(QList<ADFNode> &blocks)
{
    std::optional<QList<ADFNode>> inlines = lastParagraph(blocks);
    if (!inlines)
        return;
    if (inlines->isEmpty()) {
        // The caret goes to the end of the block before; the empty line goes.
        if (blocks.size() > 1)
            blocks.removeLast();
        return;
    }
    const ADFNode last = inlines->takeLast();
    if (const auto *text = last.as<ADFNode::Text>()) {
        QString rest = text->text;
        rest.chop(rest.size() > 1 && rest.back().isLowSurrogate() ? 2 : 1);
        if (!rest.isEmpty())
            inlines->append(ADFNode::text(rest, text->marks));
    }
    blocks.last() = ADFNode::paragraph(*inlines);
}

void insertText(QList<ADFNode> &blocks, const QString &text)
{
    const std::optional<QList<ADFNode>> paragraph = lastParagraph(blocks);
    if (!paragraph)
        blocks.append(ADFNode::paragraph());
    QList<ADFNode> inlines = paragraph.value_or(QList<ADFNode>());
    // The caret at the end of a text carries its marks on, a link's aside.
    const ADFNode::Text *before = inlines.isEmpty() ? nullptr : inlines.last().as<ADFNode::Text>();
    QList<ADFMark> marks = before ? before->marks : QList<ADFMark>();
    marks.removeIf([](const ADFMark &mark) { return mark.kind() == ADFMark::Kind::Link; });
    if (before && marks == before->marks)
        inlines.last() = ADFNode::text(before->text + text, marks);
    else
        inlines.append(ADFNode::text(text, marks));
    blocks.last() = ADFNode::paragraph(inlines);
}

} // namespace

std::optional<ADFDocument> typedAtEnd(const std::optional<ADFDocument> &document, QStringView typed)
{
    ADFDocument result = document.value_or(ADFDocument());
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            insertText(result.content, std::exchange(run, QString()));
    };
    for (const QChar character : typed) {
        if (character == u'\n') {
            flush();
            // An empty document is one empty line to the page: Enter makes it two.
            if (result.content.isEmpty())
                result.content.append(ADFNode::paragraph());
            result.content.append(ADFNode::paragraph());
        } else if (character == u'\b') {
            flush();
            deleteBackward(result.content);
        } else {
            run.append(character);
        }
    }
    flush();
    if (!document && result.content.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace quillmere
