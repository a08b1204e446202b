/*
 * Turns the raw bytes of an answer into text and numbers, giving nothing for input that does not
 * fit.
 */
#include "ResponseText.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace quillmere::ResponseText {

std::optional<QString> utf8(const QByteArray &bytes)
{
    // Stateless makes a character cut off at the end an error, not a remainder kept for the next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype taken = 0; taken < count; ++taken) {
        if (boundaries.toNextBoundary() < 0)
            return text;
    }
    return text.left(boundaries.position());
}

std::optional<double> parseRetryAfter(const QByteArray &value)
{
    // strtod_l would skip leading white space by itself, so it is refused beforehand.
    if (value.isEmpty() || std::isspace(static_cast<unsigned char>(value.front())))
        return std::nullopt;
    // The application's locale may write numbers with a decimal comma; the header never does.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double seconds = strtod_l(value.constData(), &end, cLocale);
    // For "12 " parsing stops after two of three bytes, so the value is refused; "1e999" overflows
    // to infinity and is refused too.
    if (end != value.constData() + value.size() || !std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

} // namespace quillmere::ResponseText
