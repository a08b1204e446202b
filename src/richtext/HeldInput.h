#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// What the user typed into an editor whose page does not take keys yet: characters, pastes
// and the editing keys, in the order pressed, held as one text that the page replays in that
// order (editorAPI.typeText) and that typedAtEnd() models. Characters stand for themselves;
// a few control characters stand for the keys below, and a paste is its text between two
// pasteMark characters.
class HeldInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Everything held, in order; empty when nothing is.
    Q_PROPERTY(QString keys READ keys NOTIFY keysChanged)
    // Among it, typed or pasted text that is more than blanks.
    Q_PROPERTY(bool holdsText READ holdsText NOTIFY keysChanged)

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

    using QObject::QObject;

    const QString &keys() const { return m_keys; }
    bool holdsText() const;

    // Whether the editor's page would take this key as an edit: text, Enter, Backspace, Delete,
    // the caret keys, with Shift too, Ctrl+A, bold, italic, underline, undo, redo or a paste.
    // Others (Tab, Escape, other shortcuts) are not held.
    Q_INVOKABLE static bool isEdit(int key, int modifiers, const QString &text);
    // Holds the key when it is an edit; a paste holds the clipboard's text. False otherwise.
    Q_INVOKABLE bool press(int key, int modifiers, const QString &text);
    // Everything held, which is then held no more.
    Q_INVOKABLE QString take();

    // The text of a paste as it is held: line breaks as "\n", and no control characters but
    // those and tabs.
    static QString pasted(const QString &clipboard);

signals:
    void keysChanged();

private:
    // The held form of an edit key; empty for other keys.
    static QString step(int key, int modifiers, const QString &text);
    static bool isStep(QChar character);
    // Whether the step leaves a selection, which what is typed next replaces.
    static bool isSelecting(QChar character);
    void setKeys(const QString &keys);

    QString m_keys;
};

} // namespace quillmere
