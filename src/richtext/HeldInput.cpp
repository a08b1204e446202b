#include "HeldInput.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>

namespace quillmere {

using namespace Qt::StringLiterals;

bool HeldInput::isStep(QChar character)
{
    static constexpr QChar steps[] {backspace,  forwardDelete, left,      right,      up,          down,
                                    home,       end,           pasteMark, selectLeft, selectRight, selectUp,
                                    selectDown, selectHome,    selectEnd, selectAll,  bold,        italic,
                                    underline,  undo,          redo};
    return std::find(std::begin(steps), std::end(steps), character) != std::end(steps);
}

bool HeldInput::isSelecting(QChar character)
{
    static constexpr QChar selecting[] {selectLeft, selectRight, selectUp, selectDown,
                                        selectHome, selectEnd,   selectAll};
    return std::find(std::begin(selecting), std::end(selecting), character) != std::end(selecting);
}

bool HeldInput::holdsText() const
{
    return std::any_of(m_keys.cbegin(), m_keys.cend(),
                       [](QChar character) { return !isStep(character) && !character.isSpace(); });
}

QString HeldInput::step(int key, int modifiers, const QString &text)
{
    const auto pressed = Qt::KeyboardModifiers(modifiers);
    // A paste is the clipboard's text, marked so: the page pastes it, as Ctrl+V would.
    const QKeyEvent event(QEvent::KeyPress, key, pressed, text);
    if (event.matches(QKeySequence::Paste))
        return pasteMark;
    const auto control = Qt::ControlModifier;
    if (event.matches(QKeySequence::Redo) || (key == Qt::Key_Y && pressed == control)
        || (key == Qt::Key_Z && pressed == (control | Qt::ShiftModifier)))
        return redo;
    if (event.matches(QKeySequence::Undo))
        return undo;
    if (event.matches(QKeySequence::SelectAll))
        return selectAll;
    if (event.matches(QKeySequence::Bold))
        return bold;
    if (event.matches(QKeySequence::Italic))
        return italic;
    if (event.matches(QKeySequence::Underline))
        return underline;
    if (key == Qt::Key_Backspace)
        return backspace;
    const bool chord = pressed & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord)
        return {};
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return enter;
    // With Shift the caret keys select as they move.
    const bool shift = pressed & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Delete:
        return shift ? QString() : QString(forwardDelete);
    case Qt::Key_Left:
        return shift ? selectLeft : left;
    case Qt::Key_Right:
        return shift ? selectRight : right;
    case Qt::Key_Up:
        return shift ? selectUp : up;
    case Qt::Key_Down:
        return shift ? selectDown : down;
    case Qt::Key_Home:
        return shift ? selectHome : home;
    case Qt::Key_End:
        return shift ? selectEnd : end;
    default:
        break;
    }
    if (text.isEmpty() || text.front() < u' ' || text == QString(forwardDelete))
        return {};
    return text;
}

bool HeldInput::isEdit(int key, int modifiers, const QString &text)
{
    return !step(key, modifiers, text).isEmpty();
}

bool HeldInput::press(int key, int modifiers, const QString &text)
{
    const QString held = step(key, modifiers, text);
    if (held.isEmpty())
        return false;
    if (held == pasteMark) {
        const QString clipboard = pasted(QGuiApplication::clipboard()->text());
        if (!clipboard.isEmpty())
            setKeys(m_keys + pasteMark + clipboard + pasteMark);
        return true;
    }
    // Backspace right after a character typed takes it back, unless that character replaced a
    // selection, which the Backspace must not bring back; after anything else it is held.
    if (held == backspace && !m_keys.isEmpty() && !isStep(m_keys.back())) {
        const qsizetype typed = m_keys.size() > 1 && m_keys.back().isLowSurrogate() ? 2 : 1;
        const qsizetype before = m_keys.size() - typed - 1;
        if (before < 0 || !isSelecting(m_keys.at(before))) {
            setKeys(m_keys.chopped(typed));
            return true;
        }
    }
    setKeys(m_keys + held);
    return true;
}

QString HeldInput::take()
{
    const QString keys = m_keys;
    setKeys({});
    return keys;
}

QString HeldInput::pasted(const QString &clipboard)
{
    static const QRegularExpression lineBreak(u"\r\n?"_s);
    static const QRegularExpression control(u"[\\x00-\\x08\\x0b-\\x1f\\x7f]"_s);
    return QString(clipboard).replace(lineBreak, u"\n"_s).remove(control);
}

void HeldInput::setKeys(const QString &keys)
{
    if (m_keys == keys)
        return;
    m_keys = keys;
    emit keysChanged();
}

} // namespace quillmere
