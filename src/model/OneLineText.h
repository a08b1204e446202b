#pragma once

#include <QString>

namespace quillmere {

// The text of a one-line field, as it is shown and sent: each line break in it (pasted with a
// line copied from a mail, say), with the blanks around it, becomes one space, and those at its
// start and end go. Jira refuses a summary that holds a line break, and a search for a line with
// a break in it finds nothing. Blanks typed without a line break stay as typed. `cursor`, when
// given, is moved along with the text before it.
QString oneLineText(const QString &text, qsizetype *cursor = nullptr);

} // namespace quillmere
