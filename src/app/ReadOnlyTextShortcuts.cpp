#include "ReadOnlyTextShortcuts.h"

#include <QKeyEvent>
#include <QtQml/qqml.h>

#include <algorithm>
#include <array>

namespace quillmere {

namespace {

bool isOwnKey(const QKeyEvent &key)
{
    static constexpr std::array ownKeys {
        QKeySequence::Copy,
        QKeySequence::SelectAll,
        QKeySequence::SelectNextChar,
        QKeySequence::SelectPreviousChar,
        QKeySequence::SelectNextWord,
        QKeySequence::SelectPreviousWord,
        QKeySequence::SelectNextLine,
        QKeySequence::SelectPreviousLine,
        QKeySequence::SelectStartOfLine,
        QKeySequence::SelectEndOfLine,
        QKeySequence::SelectStartOfBlock,
        QKeySequence::SelectEndOfBlock,
        QKeySequence::SelectStartOfDocument,
        QKeySequence::SelectEndOfDocument,
    };
    return std::any_of(ownKeys.begin(), ownKeys.end(),
                       [&](QKeySequence::StandardKey own) { return key.matches(own); });
}

} // namespace

bool ReadOnlyTextShortcuts::eventFilter(QObject *receiver, QEvent *event)
{
    // Only items the application's QML made are asked what they are: the web engine makes the
    // items inside its view that take the keyboard itself, in a library built without type
    // information, where a call on them is not ours to make. Read-only texts are all made in QML.
    if (event->type() != QEvent::ShortcutOverride || !qmlContext(receiver)
        || !receiver->inherits("QQuickTextEdit") || !receiver->property("readOnly").toBool())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (isOwnKey(*key))
        return false;
    // Not taken here: the items around the text and then the window's shortcuts get the key.
    key->ignore();
    return true;
}

} // namespace quillmere
