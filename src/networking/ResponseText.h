#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillmere::ResponseText {

// The bytes as UTF-8 text, or nothing when they are not valid UTF-8.
std::optional<QString> utf8(const QByteArray &bytes);

// The first `count` user-perceived characters (grapheme clusters, never split) of the text.
QString firstCharacters(const QString &text, qsizetype count);

// A Retry-After value in seconds: the whole text must be one C-locale floating-point number,
// with no white space before or after it. An HTTP date, anything else, and a number that is
// not finite give nothing.
std::optional<double> parseRetryAfter(const QByteArray &value);

} // namespace quillmere::ResponseText
