#pragma once

#include <QElapsedTimer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <vector>

class QEvent;

namespace quillmere {

// One thing the user did to an editor before its page took keys: a key pressed, as the window
// delivered it, which the page is given as it would have been; or text the page is given as a
// paste: a middle click's, or a character an input method committed that no key can carry.
struct HeldStep
{
    std::shared_ptr<const QEvent> event;
    QString pasted;
    // What it does, as `keys` spells it: empty for a key it does not spell.
    QString spelt;
    // How long the user paused before it, up to a second: the page is given it after as long a
    // pause, so that what the page makes of pauses (where undo stops) comes out the same.
    std::chrono::milliseconds pause {0};
};

// Holds the keyboard for an editor whose page does not take keys yet: every key, input-method
// commit and middle-click paste the page would take, in the order they came, for the page to
// be given once it is ready (takeSteps), so that it does with them what it does with keys
// typed into it. Escape is left to the items around it unless `holdsEscape`, Tab and Ctrl+Enter
// to its owner.
//
// Beside them, `keys` spells what they do as text, for the box that shows the editor meanwhile
// and for a draft kept without the page (typedAtEnd): characters stand for themselves; a few
// control characters stand for the keys below, and a paste is its text between two pasteMark
// characters. Keys it does not spell (Ctrl+Backspace, Page Down) still reach the page.
class HeldInput : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // What is held, spelt as text; empty when nothing is.
    Q_PROPERTY(QString keys READ keys NOTIFY keysChanged)
    // Something is held for the page, whether `keys` spells it or not.
    Q_PROPERTY(bool holdsInput READ holdsInput NOTIFY keysChanged)
    // Among it, typed or pasted text that is more than blanks.
    Q_PROPERTY(bool holdsText READ holdsText NOTIFY keysChanged)
    // Escape is held too, for a page that takes keys and is being given those before it (it
    // closes the page's mention list); else it is the items' around.
    Q_PROPERTY(bool holdsEscape MEMBER m_holdsEscape NOTIFY holdsEscapeChanged)
    // An input method composes here (a dead key waits for its letter): what it commits is held
    // here too, so the keyboard stays here until then.
    Q_PROPERTY(bool composing READ isComposing NOTIFY composingChanged)
    // A send was pressed while keys were held: those are its, for the page to take before it is
    // read; what is typed after the press stays held until the box takes keys again.
    Q_PROPERTY(bool holdsForSend READ holdsForSend NOTIFY keysChanged)
    // Among `keys`, what was typed after that press: the next text's, not the send's. Empty
    // without a send.
    Q_PROPERTY(QString keysAfterSend READ keysAfterSend NOTIFY keysChanged)

public:
    static constexpr QChar enter = u'\n';
    static constexpr QChar backspace = u'\b';
    static constexpr QChar forwardDelete = u'\x7f';
    static constexpr QChar left = u'\x02';
    static constexpr QChar right = u'\x06';
    static constexpr QChar up = u'\x10';
    static constexpr QChar down = u'\x0e';
    static constexpr QChar home = u'\x01';
    static constexpr QChar end = u'\x05';
    // Ctrl+Home and Ctrl+End: the start and the end of the whole text.
    static constexpr QChar documentStart = u'\x03';
    static constexpr QChar documentEnd = u'\x04';
    static constexpr QChar pasteMark = u'\x16';
    // The caret keys with Shift, which select as they move, and Ctrl+A.
    static constexpr QChar selectLeft = u'\x11';
    static constexpr QChar selectRight = u'\x12';
    static constexpr QChar selectUp = u'\x13';
    static constexpr QChar selectDown = u'\x14';
    static constexpr QChar selectHome = u'\x15';
    static constexpr QChar selectEnd = u'\x17';
    static constexpr QChar selectAll = u'\x18';
    // Ctrl+B, Ctrl+I and Ctrl+U: the marks for the selection or for what is typed next.
    static constexpr QChar bold = u'\x1c';
    static constexpr QChar italic = u'\x1d';
    static constexpr QChar underline = u'\x1e';
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y.
    static constexpr QChar undo = u'\x1a';
    static constexpr QChar redo = u'\x19';

    explicit HeldInput(QQuickItem *parent = nullptr);
    ~HeldInput() override;

    const QString &keys() const { return m_keys; }
    bool holdsInput() const { return !m_steps.empty(); }
    bool holdsText() const;
    bool isComposing() const { return m_composing; }
    bool holdsForSend() const { return m_sendSteps > 0; }
    QString keysAfterSend() const { return holdsForSend() ? m_keys.mid(m_sendKeys) : QString(); }

    // Whether a chord is the page's own (an editing key) rather than the application's shortcut:
    // the page takes it over any shortcut, as the web view does.
    Q_INVOKABLE static bool takesOverShortcut(int key, int modifiers);
    // Holds the middle click's paste: the text the window's selection holds now.
    Q_INVOKABLE void pasteSelection();
    // Whether the keys typed into its window come here: now, or, while another window is
    // active, once its own is again.
    Q_INVOKABLE bool getsTheWindowsKeys() const;
    // What is held now goes with the send just pressed: takeSteps() gives the page that much
    // and no more, and what follows waits for the next.
    Q_INVOKABLE void markSend();
    // Everything held, spelt as text, which is then held no more: the owner keeps it without
    // the page, all of it, as the user typed it.
    Q_INVOKABLE QString take();
    // What was typed after the send pressed (markSend), spelt as text, which is then held no
    // more: the next text, not the send's. Empty without a send.
    Q_INVOKABLE QString takeAfterSend();
    // Everything held, for the page, or what a send pressed meanwhile takes; `spelt` gets its
    // text form.
    std::vector<HeldStep> takeSteps(QString *spelt = nullptr);

    // Whether keys so spelt hold typed or pasted text that is more than blanks.
    static bool spellsText(QStringView spelt);
    // The text of a paste as it is held: line breaks as "\n", and no control characters but
    // those and tabs.
    static QString pasted(const QString &clipboard);
    // The text a key only types: empty for a chord, or a key whose text is a control character.
    static QString typedBy(const QKeyEvent &key);
    // The text form of a key pressed; empty for the keys it does not spell.
    static QString spelling(int key, Qt::KeyboardModifiers modifiers, const QString &text);

signals:
    void keysChanged();
    void holdsEscapeChanged();
    void composingChanged();
    // A step was held: its owner hands it over when the page is there.
    void inputHeld();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    static bool isStep(QChar character);
    static bool isModifier(int key);
    // Whether the step leaves a selection, which what is typed next replaces.
    static bool isSelecting(QChar character);
    void hold(HeldStep step, const QString &spelt);
    // Adds the text form of a key; Backspace right after a character typed takes it back.
    QString spelledAfter(const QString &spelt) const;

    QString m_keys;
    std::vector<HeldStep> m_steps;
    // Since the last step held.
    QElapsedTimer m_sinceStep;
    // How many of the steps held first, and how much of m_keys, a send pressed meanwhile takes;
    // -1 without one.
    qsizetype m_sendSteps = -1;
    qsizetype m_sendKeys = 0;
    bool m_holdsEscape = false;
    bool m_composing = false;
};

} // namespace quillmere
