#pragma once

#include "ADFDocument.h"

#include <QStringView>

#include <optional>

namespace quillmere {

// `document` with `typed` (as HeldInput spells it) typed with the caret at its end: a picture of
// what the editor page makes of those keys, for the box while the page is not there and for a
// draft kept without the page. Text goes in at the caret, Enter splits the paragraph, Backspace and
// Delete take the character or inline node beside the caret, or join the paragraphs they meet,
// the caret keys move it within and between paragraphs (Up and Down to the same place in the
// paragraph above or below, or to the ends of the first and the last line, Home and End to its
// ends, Ctrl+Home and Ctrl+End to the ends of the whole text), and a paste puts its lines in at the caret as
// paragraphs. With Shift the caret keys select, Ctrl+A selects the whole document, and text, Enter,
// Backspace, Delete or a paste then replace the selection. Undo takes back the last key that changed the text
// (a run of text typed is one), redo brings it again. Bold, italic and underline are left out: what they mark
// stays plain text here, and keys HeldInput does not spell are not in it. After any other kind
// of block the caret starts in a paragraph of its own. None when nothing is left.
std::optional<ADFDocument> typedAtEnd(const std::optional<ADFDocument> &document, QStringView typed);

} // namespace quillmere
