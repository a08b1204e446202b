/*
 * Builds error texts of a chosen size for the fake site, computed from the count alone, so that
 * equal calls give equal text.
 */
#include "LongErrorMessage.h"

#include <QStringList>

namespace quillmere {

QString manyLinedJiraError(int lines)
{
    QStringList said;
    for (int line = 1; line <= lines; ++line)
        said.append(
            QStringLiteral("Line %1 of %2: the workflow validator refused the value of customfield_10042.")
                .arg(line)
                .arg(lines));
    return said.join(u'\n');
}

QString unbrokenJiraError(int letters)
{
    QString word;
    word.reserve(letters);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    // The alphabet has 36 characters and repeats, so letter 36 is "a" again.
    for (int letter = 0; letter < letters; ++letter)
        word.append(alphabet.at(letter % alphabet.size()));
    return word;
}

} // namespace quillmere
