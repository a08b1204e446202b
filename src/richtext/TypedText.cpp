#include "TypedText.h"

#include "HeldInput.h"

#include <QRegularExpression>

#include <functional>

namespace quillmere {

namespace {

using namespace Qt::StringLiterals;
using Inlines = QList<ADFNode>;

// A text node counts a place for each UTF-16 unit, any other inline node one.
qsizetype places(const ADFNode &node)
{
    const auto *text = node.as<ADFNode::Text>();
    return text ? text->text.size() : 1;
}

qsizetype length(const Inlines &inlines)
{
    qsizetype total = 0;
    for (const ADFNode &node : inlines)
        total += places(node);
    return total;
}

// The character at `place`, or none where an inline node that is not text stands.
QChar characterAt(const Inlines &inlines, qsizetype place)
{
    for (const ADFNode &node : inlines) {
        if (place < places(node)) {
            const auto *text = node.as<ADFNode::Text>();
            return text ? text->text.at(place) : QChar();
        }
        place -= places(node);
    }
    return {};
}

// How many places the character before `place` takes, or the one after it: two for an emoji.
qsizetype stepBack(const Inlines &inlines, qsizetype place)
{
    return place > 1 && characterAt(inlines, place - 1).isLowSurrogate()
            && characterAt(inlines, place - 2).isHighSurrogate()
        ? 2
        : 1;
}

qsizetype stepForward(const Inlines &inlines, qsizetype place)
{
    return characterAt(inlines, place).isHighSurrogate() && characterAt(inlines, place + 1).isLowSurrogate()
        ? 2
        : 1;
}

std::pair<Inlines, Inlines> splitAt(const Inlines &inlines, qsizetype place)
{
    Inlines before;
    Inlines after;
    for (const ADFNode &node : inlines) {
        const qsizetype size = places(node);
        const auto *text = node.as<ADFNode::Text>();
        if (place <= 0) {
            after.append(node);
        } else if (place >= size) {
            before.append(node);
        } else {
            before.append(ADFNode::text(text->text.left(place), text->marks));
            after.append(ADFNode::text(text->text.mid(place), text->marks));
        }
        place -= size;
    }
    return {before, after};
}

// The two runs side by side, a text on either side of the seam made one when their marks agree.
Inlines joined(Inlines before, const Inlines &after)
{
    for (const ADFNode &node : after) {
        const auto *last = before.isEmpty() ? nullptr : before.last().as<ADFNode::Text>();
        const auto *text = node.as<ADFNode::Text>();
        if (last && text && last->marks == text->marks)
            before.last() = ADFNode::text(last->text + text->text, text->marks);
        else
            before.append(node);
    }
    return before;
}

QList<ADFMark> marksOf(const ADFNode *node)
{
    const auto *text = node ? node->as<ADFNode::Text>() : nullptr;
    return text ? text->marks : QList<ADFMark>();
}

// The marks text typed between the two runs carries: those before it (after it at a line's
// start), but a link only inside it.
QList<ADFMark> marksBetween(const Inlines &before, const Inlines &after)
{
    const ADFNode *main = before.isEmpty() ? (after.isEmpty() ? nullptr : &after.first()) : &before.last();
    const ADFNode *other = before.isEmpty() || after.isEmpty() ? nullptr : &after.first();
    QList<ADFMark> marks = marksOf(main);
    const QList<ADFMark> otherMarks = marksOf(other);
    marks.removeIf([&otherMarks](const ADFMark &mark) {
        return mark.kind() == ADFMark::Kind::Link && !otherMarks.contains(mark);
    });
    return marks;
}

// The top-level blocks and the caret among them: at a place in a paragraph, or after a block
// of another kind. No block at all before the first is made.
class TypedBlocks
{
public:
    explicit TypedBlocks(QList<ADFNode> blocks)
        : m_blocks(std::move(blocks))
        , m_block(m_blocks.size() - 1)
        , m_place(inParagraph() ? length(paragraph()) : 0)
    {
    }

    QList<ADFNode> blocks() const { return m_blocks; }
    bool hasSelection() const { return m_whole || (m_anchor && *m_anchor != Place {m_block, m_place}); }

    // A move with Shift keeps where the selection started; any other move ends the selection,
    // Left at its start and Right at its end, the others from where it had got to.
    void select(const std::function<void()> &move)
    {
        if (std::exchange(m_whole, false) && isParagraph(0)) {
            toEnd();
            m_anchor = Place {0, 0};
        }
        if (!inParagraph())
            return;
        if (!m_anchor)
            m_anchor = Place {m_block, m_place};
        move();
    }

    void move(const std::function<void()> &move, int collapse = 0)
    {
        if (std::exchange(m_whole, false)) {
            toEnd();
            if (collapse < 0 && isParagraph(0))
                m_block = m_place = 0;
            if (collapse == 0)
                move();
            return;
        }
        if (collapse != 0 && m_anchor && Place {m_block, m_place} != *m_anchor) {
            const auto [start, end] = ends();
            const Place place = collapse < 0 ? start : end;
            m_anchor.reset();
            m_block = place.block;
            m_place = place.place;
            return;
        }
        m_anchor.reset();
        move();
    }

    // The whole document, which what is typed next replaces, with the caret at its end.
    void selectAll()
    {
        m_anchor.reset();
        m_whole = !m_blocks.isEmpty();
    }

    void type(const QString &text)
    {
        deleteSelection();
        enterParagraph();
        const auto [before, after] = splitAt(paragraph(), m_place);
        setParagraph(joined(joined(before, {ADFNode::text(text, marksBetween(before, after))}), after));
        m_place += text.size();
    }

    void enter()
    {
        deleteSelection();
        // An empty document is one empty line to the page: Enter makes it two.
        if (m_blocks.isEmpty())
            enterParagraph();
        if (!inParagraph()) {
            enterParagraph();
            return;
        }
        const auto [before, after] = splitAt(paragraph(), m_place);
        setParagraph(before);
        m_blocks.insert(++m_block, ADFNode::paragraph(after));
        m_place = 0;
    }

    void deleteBackward()
    {
        if (deleteSelection())
            return;
        if (!inParagraph())
            return;
        if (m_place > 0) {
            const qsizetype size = stepBack(paragraph(), m_place);
            remove(m_place - size, size);
            m_place -= size;
        } else if (paragraph().isEmpty() && m_block > 0) {
            // The caret goes to the end of the block before; the empty line goes.
            m_blocks.removeAt(m_block--);
            m_place = inParagraph() ? length(paragraph()) : 0;
        } else if (m_block > 0 && isParagraph(m_block - 1)) {
            --m_block;
            m_place = length(paragraph());
            joinNext();
        }
    }

    void deleteForward()
    {
        if (deleteSelection())
            return;
        if (!inParagraph())
            return;
        if (m_place < length(paragraph()))
            remove(m_place, stepForward(paragraph(), m_place));
        else if (isParagraph(m_block + 1))
            joinNext();
    }

    void moveLeft()
    {
        if (!inParagraph())
            return;
        if (m_place > 0)
            m_place -= stepBack(paragraph(), m_place);
        else if (isParagraph(m_block - 1))
            m_place = length(m_blocks.at(--m_block).content());
    }

    void moveRight()
    {
        if (!inParagraph())
            return;
        if (m_place < length(paragraph())) {
            m_place += stepForward(paragraph(), m_place);
        } else if (isParagraph(m_block + 1)) {
            ++m_block;
            m_place = 0;
        }
    }

    // To the same place in the paragraph above or below, or its end when it is shorter; on the
    // first line to its start, on the last to its end.
    void moveLine(int direction)
    {
        if (!inParagraph())
            return;
        const qsizetype next = m_block + direction;
        if (next < 0 || next >= m_blocks.size()) {
            m_place = direction < 0 ? 0 : length(paragraph());
        } else if (isParagraph(next)) {
            m_block = next;
            m_place = std::min(m_place, length(paragraph()));
        }
    }

    void moveToStart()
    {
        if (inParagraph())
            m_place = 0;
    }

    void moveToEnd()
    {
        if (inParagraph())
            m_place = length(paragraph());
    }

    void moveToDocumentStart()
    {
        m_block = 0;
        m_place = 0;
    }

    void moveToDocumentEnd() { toEnd(); }

    // Its lines go in as the paragraphs they are, blank lines left out, as the page pastes text.
    void paste(const QString &text)
    {
        deleteSelection();
        static const QRegularExpression lineBreaks(u"\n+"_s);
        const QStringList lines = text.split(lineBreaks);
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0)
                enter();
            if (!lines.at(line).isEmpty())
                type(lines.at(line));
        }
    }

private:
    struct Place
    {
        qsizetype block;
        qsizetype place;
        auto operator<=>(const Place &) const = default;
    };

    void toEnd()
    {
        m_block = m_blocks.size() - 1;
        m_place = inParagraph() ? length(paragraph()) : 0;
    }

    std::pair<Place, Place> ends() const
    {
        const Place caret {m_block, m_place};
        return std::minmax(caret, *m_anchor);
    }

    // What is selected goes, the paragraphs it ends in made one; false when nothing is.
    bool deleteSelection()
    {
        if (m_whole) {
            m_whole = false;
            m_blocks = {ADFNode::paragraph()};
            m_block = 0;
            m_place = 0;
            return true;
        }
        if (!m_anchor)
            return false;
        const auto [start, end] = ends();
        m_anchor.reset();
        if (start == end)
            return false;
        const Inlines after = splitAt(m_blocks.at(end.block).content(), end.place).second;
        m_blocks.remove(start.block + 1, end.block - start.block);
        m_block = start.block;
        m_place = start.place;
        setParagraph(joined(splitAt(paragraph(), start.place).first, after));
        return true;
    }

    bool isParagraph(qsizetype block) const
    {
        return block >= 0 && block < m_blocks.size() && m_blocks.at(block).kind() == ADFNode::Kind::Paragraph;
    }
    bool inParagraph() const { return isParagraph(m_block); }
    const Inlines &paragraph() const { return m_blocks.at(m_block).content(); }
    void setParagraph(const Inlines &inlines) { m_blocks[m_block] = ADFNode::paragraph(inlines); }

    // After a block of another kind, or in an empty document, a paragraph of its own.
    void enterParagraph()
    {
        if (inParagraph())
            return;
        m_blocks.insert(++m_block, ADFNode::paragraph());
        m_place = 0;
    }

    void remove(qsizetype from, qsizetype count)
    {
        const auto [before, rest] = splitAt(paragraph(), from);
        setParagraph(joined(before, splitAt(rest, count).second));
    }

    void joinNext()
    {
        const Inlines next = m_blocks.takeAt(m_block + 1).content();
        setParagraph(joined(paragraph(), next));
    }

    QList<ADFNode> m_blocks;
    qsizetype m_block;
    qsizetype m_place;
    // Where a selection started, when there is one; or the whole document is selected.
    std::optional<Place> m_anchor;
    bool m_whole = false;
};

} // namespace

std::optional<ADFDocument> typedAtEnd(const std::optional<ADFDocument> &document, QStringView typed)
{
    ADFDocument result = document.value_or(ADFDocument());
    TypedBlocks blocks(result.content);
    // Each key that changes the text is a step of its own for undo, as the page replays them.
    QList<TypedBlocks> done;
    QList<TypedBlocks> undone;
    const auto edit = [&](const std::function<void()> &change, bool marks = false) {
        TypedBlocks before = blocks;
        change();
        if (marks || blocks.blocks() != before.blocks()) {
            done.append(std::move(before));
            undone.clear();
        }
    };
    const auto back = [&blocks](QList<TypedBlocks> &from, QList<TypedBlocks> &to) {
        if (from.isEmpty())
            return;
        to.append(blocks);
        blocks = from.takeLast();
    };
    QString run;
    bool pasting = false;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        const QString text = std::exchange(run, QString());
        if (pasting)
            edit([&] { blocks.paste(text); });
        else
            edit([&] { blocks.type(text); });
    };
    for (const QChar character : typed) {
        if (character == HeldInput::pasteMark) {
            flush();
            pasting = !pasting;
            continue;
        }
        if (pasting || !(character < u' ' || character == HeldInput::forwardDelete)) {
            run.append(character);
            continue;
        }
        flush();
        switch (character.unicode()) {
        case HeldInput::enter.unicode():
            edit([&] { blocks.enter(); });
            break;
        case HeldInput::backspace.unicode():
            edit([&] { blocks.deleteBackward(); });
            break;
        case HeldInput::forwardDelete.unicode():
            edit([&] { blocks.deleteForward(); });
            break;
        // The marks are not shown here, but over a selection they are a step to undo.
        case HeldInput::bold.unicode():
        case HeldInput::italic.unicode():
        case HeldInput::underline.unicode():
            edit([] {}, blocks.hasSelection());
            break;
        case HeldInput::undo.unicode():
            back(done, undone);
            break;
        case HeldInput::redo.unicode():
            back(undone, done);
            break;
        case HeldInput::left.unicode():
            blocks.move([&] { blocks.moveLeft(); }, -1);
            break;
        case HeldInput::right.unicode():
            blocks.move([&] { blocks.moveRight(); }, 1);
            break;
        case HeldInput::up.unicode():
            blocks.move([&] { blocks.moveLine(-1); });
            break;
        case HeldInput::down.unicode():
            blocks.move([&] { blocks.moveLine(1); });
            break;
        case HeldInput::home.unicode():
            blocks.move([&] { blocks.moveToStart(); });
            break;
        case HeldInput::end.unicode():
            blocks.move([&] { blocks.moveToEnd(); });
            break;
        case HeldInput::documentStart.unicode():
            blocks.move([&] { blocks.moveToDocumentStart(); });
            break;
        case HeldInput::documentEnd.unicode():
            blocks.move([&] { blocks.moveToDocumentEnd(); });
            break;
        case HeldInput::selectLeft.unicode():
            blocks.select([&] { blocks.moveLeft(); });
            break;
        case HeldInput::selectRight.unicode():
            blocks.select([&] { blocks.moveRight(); });
            break;
        case HeldInput::selectUp.unicode():
            blocks.select([&] { blocks.moveLine(-1); });
            break;
        case HeldInput::selectDown.unicode():
            blocks.select([&] { blocks.moveLine(1); });
            break;
        case HeldInput::selectHome.unicode():
            blocks.select([&] { blocks.moveToStart(); });
            break;
        case HeldInput::selectEnd.unicode():
            blocks.select([&] { blocks.moveToEnd(); });
            break;
        case HeldInput::selectAll.unicode():
            blocks.selectAll();
            break;
        default:
            break;
        }
    }
    flush();
    result.content = blocks.blocks();
    if (!document && result.content.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace quillmere
