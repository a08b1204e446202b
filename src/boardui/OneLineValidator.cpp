/*
 * Rewrites the text and cursor in place through oneLineText and accepts every input, so typing is
 * corrected and not refused.
 */
#include "OneLineValidator.h"

#include "OneLineText.h"

namespace quillmere {

QValidator::State OneLineValidator::validate(QString &input, int &position) const
{
    qsizetype cursor = position;
    input = oneLineText(input, &cursor);
    position = int(cursor);
    return Acceptable;
}

} // namespace quillmere
