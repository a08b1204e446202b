#include "HeldInput.h"

#include "InputMethodOrder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>

namespace quillmere {

using namespace Qt::StringLiterals;

HeldInput::HeldInput(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Input methods commit to it as they would to the page: a dead key and its letter, a
    // composed character, after the keys typed before them.
    setFlag(ItemAcceptsInputMethod);
    InputMethodOrder::install();
}

HeldInput::~HeldInput() = default;

bool HeldInput::isStep(QChar character)
{
    static constexpr QChar steps[] {
        backspace,     forwardDelete, left,      right,      up,          down,     home,       end,
        documentStart, documentEnd,   pasteMark, selectLeft, selectRight, selectUp, selectDown, selectHome,
        selectEnd,     selectAll,     bold,      italic,     underline,   undo,     redo};
    return std::find(std::begin(steps), std::end(steps), character) != std::end(steps);
}

bool HeldInput::isSelecting(QChar character)
{
    static constexpr QChar selecting[] {selectLeft, selectRight, selectUp, selectDown,
                                        selectHome, selectEnd,   selectAll};
    return std::find(std::begin(selecting), std::end(selecting), character) != std::end(selecting);
}

bool HeldInput::spellsText(QStringView spelt)
{
    return std::any_of(spelt.cbegin(), spelt.cend(),
                       [](QChar character) { return !isStep(character) && !character.isSpace(); });
}

bool HeldInput::holdsText() const
{
    return spellsText(m_keys);
}

bool HeldInput::getsTheWindowsKeys() const
{
    if (hasActiveFocus())
        return true;
    const QQuickWindow *shownIn = window();
    if (!hasFocus() || !shownIn || shownIn->isActive())
        return false;
    // A window that is not active keeps where its keys go: the item with the focus in each focus
    // scope down from its content.
    for (const QQuickItem *scope = parentItem(); scope && scope != shownIn->contentItem();
         scope = scope->parentItem()) {
        if (scope->isFocusScope() && !scope->hasFocus())
            return false;
    }
    return true;
}

bool HeldInput::takesOverShortcut(int key, int modifiers)
{
    const QKeyEvent event(QEvent::ShortcutOverride, key, Qt::KeyboardModifiers(modifiers));
    static constexpr QKeySequence::StandardKey editing[] {QKeySequence::Cut,
                                                          QKeySequence::Copy,
                                                          QKeySequence::Paste,
                                                          QKeySequence::Undo,
                                                          QKeySequence::Redo,
                                                          QKeySequence::SelectAll,
                                                          QKeySequence::Bold,
                                                          QKeySequence::Italic,
                                                          QKeySequence::Underline,
                                                          QKeySequence::DeleteStartOfWord,
                                                          QKeySequence::DeleteEndOfWord,
                                                          QKeySequence::MoveToNextWord,
                                                          QKeySequence::MoveToPreviousWord,
                                                          QKeySequence::SelectNextWord,
                                                          QKeySequence::SelectPreviousWord,
                                                          QKeySequence::MoveToStartOfDocument,
                                                          QKeySequence::MoveToEndOfDocument,
                                                          QKeySequence::SelectStartOfDocument,
                                                          QKeySequence::SelectEndOfDocument};
    if (std::any_of(std::begin(editing), std::end(editing),
                    [&event](QKeySequence::StandardKey standard) { return event.matches(standard); }))
        return true;
    // Ctrl+Shift+V pastes without the marks; Ctrl+Y is redo too.
    const auto pressed = Qt::KeyboardModifiers(modifiers) & ~Qt::KeypadModifier;
    const auto control = Qt::ControlModifier;
    return (key == Qt::Key_V && pressed == (control | Qt::ShiftModifier))
        || (key == Qt::Key_Y && pressed == control)
        || (key == Qt::Key_Z && pressed == (control | Qt::ShiftModifier));
}

QString HeldInput::spelling(int key, Qt::KeyboardModifiers pressed, const QString &text)
{
    // A paste is the clipboard's text, marked so.
    const QKeyEvent event(QEvent::KeyPress, key, pressed, text);
    const auto control = Qt::ControlModifier;
    if (event.matches(QKeySequence::Paste)
        || (key == Qt::Key_V && pressed == (control | Qt::ShiftModifier))) {
        const QString clipboard = pasted(QGuiApplication::clipboard()->text());
        return clipboard.isEmpty() ? QString() : pasteMark + clipboard + pasteMark;
    }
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
    if (pressed == control && (key == Qt::Key_Home || key == Qt::Key_End))
        return key == Qt::Key_Home ? documentStart : documentEnd;
    const bool chord = pressed & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord)
        return {};
    if (key == Qt::Key_Backspace)
        return backspace;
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
    return typedBy(event);
}

QString HeldInput::typedBy(const QKeyEvent &key)
{
    constexpr Qt::KeyboardModifiers typing = Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    const QString text = key.text();
    if ((key.modifiers() & ~typing)
        || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c < u' ' || c == forwardDelete; }))
        return {};
    return text;
}

QString HeldInput::spelledAfter(const QString &spelt) const
{
    // Backspace right after a character typed takes it back, unless that character replaced a
    // selection, which the Backspace must not bring back, or went with a send.
    const qsizetype ownFrom = m_sendSteps >= 0 ? m_sendKeys : 0;
    if (spelt == backspace && m_keys.size() > ownFrom && !isStep(m_keys.back())) {
        const qsizetype typed = m_keys.size() > 1 && m_keys.back().isLowSurrogate() ? 2 : 1;
        const qsizetype before = m_keys.size() - typed - 1;
        if (m_keys.size() - typed >= ownFrom && (before < 0 || !isSelecting(m_keys.at(before))))
            return m_keys.chopped(typed);
    }
    return m_keys + spelt;
}

void HeldInput::hold(HeldStep step, const QString &spelt)
{
    constexpr std::chrono::milliseconds longestPause {1000};
    if (!m_steps.empty() && m_sinceStep.isValid())
        step.pause = std::min(std::chrono::milliseconds(m_sinceStep.elapsed()), longestPause);
    m_sinceStep.start();
    step.spelt = spelt;
    m_steps.push_back(std::move(step));
    m_keys = spelledAfter(spelt);
    emit keysChanged();
    emit inputHeld();
}

bool HeldInput::isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

void HeldInput::keyPressEvent(QKeyEvent *event)
{
    // Escape is the panel's or the dialog's; keys with no meaning at all are nobody's.
    if ((event->key() == Qt::Key_Escape && !m_holdsEscape) || event->key() == 0
        || event->key() == Qt::Key_unknown) {
        event->ignore();
        return;
    }
    // A modifier alone does nothing in the page: what it changes comes with the keys it is held
    // for. Held, it would only part a run of typed text.
    if (isModifier(event->key()))
        return;
    hold({std::shared_ptr<const QEvent>(event->clone()), {}},
         spelling(event->key(), event->modifiers(), event->text()));
}

void HeldInput::keyReleaseEvent(QKeyEvent *event)
{
    // The page is given each key's release with its press.
    event->setAccepted(event->key() != Qt::Key_Escape || m_holdsEscape);
}

void HeldInput::inputMethodEvent(QInputMethodEvent *event)
{
    // Only what an input method commits is an edit; what it composes meanwhile is its own. The
    // page is given each character committed as a key that types it, as a layout without an
    // input method gives it: its view takes commits only while it has the window's focus.
    // A character beyond a key's reach (an emoji) goes in as a paste of it.
    const QString committed = event->commitString();
    for (qsizetype at = 0; at < committed.size(); ++at) {
        const QChar character = committed.at(at);
        if (character.isLowSurrogate() || character < u' ' || character == forwardDelete)
            continue;
        if (character.isHighSurrogate()) {
            const QString text = committed.mid(at, 2);
            hold({nullptr, text}, text);
            continue;
        }
        const QString text(character);
        hold({std::make_shared<QKeyEvent>(QEvent::KeyPress, character.toUpper().unicode(), Qt::NoModifier,
                                          text),
              {}},
             text);
    }
    // After what it committed is held: the keyboard then follows that to the page.
    if (const bool composing = !event->preeditString().isEmpty(); composing != m_composing) {
        m_composing = composing;
        emit composingChanged();
    }
}

QVariant HeldInput::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    case Qt::ImCursorRectangle:
        return QRectF(0, 0, 1, std::max<qreal>(height(), 1));
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor:
        return QString();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return 0;
    default:
        return QQuickItem::inputMethodQuery(query);
    }
}

void HeldInput::pasteSelection()
{
    const QString selection = pasted(QGuiApplication::clipboard()->text(QClipboard::Selection));
    if (selection.isEmpty())
        return;
    hold({nullptr, selection}, pasteMark + selection + pasteMark);
}

void HeldInput::markSend()
{
    m_sendSteps = m_steps.empty() ? -1 : qsizetype(m_steps.size());
    m_sendKeys = m_keys.size();
    emit keysChanged();
}

QString HeldInput::take()
{
    m_sendSteps = -1;
    QString spelt;
    takeSteps(&spelt);
    return spelt;
}

QString HeldInput::takeAfterSend()
{
    if (!holdsForSend())
        return {};
    const QString after = keysAfterSend();
    if (qsizetype(m_steps.size()) == m_sendSteps)
        return after;
    m_steps.erase(m_steps.begin() + m_sendSteps, m_steps.end());
    m_keys.truncate(m_sendKeys);
    emit keysChanged();
    return after;
}

std::vector<HeldStep> HeldInput::takeSteps(QString *spelt)
{
    const bool forSend = m_sendSteps >= 0;
    const auto taken = forSend ? m_sendSteps : qsizetype(m_steps.size());
    const qsizetype spelled = forSend ? m_sendKeys : m_keys.size();
    m_sendSteps = -1;
    if (spelt)
        *spelt = m_keys.first(spelled);
    std::vector<HeldStep> steps(std::make_move_iterator(m_steps.begin()),
                                std::make_move_iterator(m_steps.begin() + taken));
    m_steps.erase(m_steps.begin(), m_steps.begin() + taken);
    if (taken > 0 || spelled > 0 || forSend) {
        m_keys.remove(0, spelled);
        emit keysChanged();
    }
    return steps;
}

QString HeldInput::pasted(const QString &clipboard)
{
    static const QRegularExpression lineBreak(u"\r\n?"_s);
    static const QRegularExpression control(u"[\\x00-\\x08\\x0b-\\x1f\\x7f]"_s);
    return QString(clipboard).replace(lineBreak, u"\n"_s).remove(control);
}

} // namespace quillmere
