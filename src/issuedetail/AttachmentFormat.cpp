/*
 * Turns an attachment's MIME type, file name, play time or address into what the views show or
 * open. The free functions hold the symbol, extension and link rules, and the QML-facing methods
 * convert the arguments and delegate to them; the media kind and the play time are worked out in
 * the methods themselves. Nothing is remembered between calls beyond constant lookup tables, so
 * the calls need no order.
 */
#include "AttachmentFormat.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace quillmere {

namespace {

// The text after the last dot of the name's last path component; empty when there is none.
QString pathExtension(const QString &filename)
{
    const QString name = filename.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 starts a hidden file's name, not an extension: ".profile" gives nothing,
    // while "a/b.tar.gz" gives "gz". A trailing dot gives an empty text too.
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

std::optional<QString> optionalText(const QVariant &value)
{
    // QML's undefined arrives as an invalid variant and its null as a null one; both mean that no
    // type is known.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

} // namespace

AttachmentSymbol attachmentPlaceholder(const std::optional<QString> &mimeType)
{
    // Each of symbol and colour takes the first matching row that has one.
    struct Row
    {
        bool (*matches)(const QString &type);
        const char *symbol;
        const char *color;
    };
    // Order matters: "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" contains
    // "document" as well as "spreadsheet", so the spreadsheet and presentation rows must stay
    // above the document row. The comparisons are case-sensitive.
    static const Row rows[] = {
        {[](const QString &t) { return t.startsWith(QLatin1String("video/")); }, "play.rectangle", "purple"},
        {[](const QString &t) { return t.startsWith(QLatin1String("audio/")); }, "waveform", "orange"},
        {[](const QString &t) { return t.contains(QLatin1String("pdf")); }, "doc.text", "red"},
        {[](const QString &t) { return t.contains(QLatin1String("zip")); }, "doc.zipper", "gray"},
        {[](const QString &t) { return t.contains(QLatin1String("archive")); }, "doc.zipper", "gray"},
        {[](const QString &t) { return t.contains(QLatin1String("compressed")); }, "doc.zipper", nullptr},
        {[](const QString &t) { return t.contains(QLatin1String("spreadsheet")); }, "tablecells", "green"},
        {[](const QString &t) { return t.contains(QLatin1String("excel")); }, "tablecells", "green"},
        {[](const QString &t) { return t.contains(QLatin1String("presentation")); }, "rectangle.on.rectangle",
         "orange"},
        {[](const QString &t) { return t.contains(QLatin1String("powerpoint")); }, "rectangle.on.rectangle",
         "orange"},
        {[](const QString &t) { return t.contains(QLatin1String("document")); }, "doc.richtext", "blue"},
        {[](const QString &t) { return t.contains(QLatin1String("word")); }, "doc.richtext", "blue"},
        {[](const QString &t) { return t.startsWith(QLatin1String("text/")); }, "doc.plaintext", nullptr},
    };
    AttachmentSymbol choice {QStringLiteral("doc"), QStringLiteral("secondary")};
    if (!mimeType)
        return choice;
    bool symbolChosen = false;
    bool colorChosen = false;
    for (const Row &row : rows) {
        if (!row.matches(*mimeType))
            continue;
        if (!symbolChosen) {
            choice.symbol = QLatin1String(row.symbol);
            symbolChosen = true;
        }
        // A row without a colour settles the symbol but lets the search go on.
        // "application/x-compressed-document" takes "doc.zipper" from the "compressed" row and
        // "blue" from the "document" row; "text/plain" finds no colour and keeps "secondary".
        if (!colorChosen && row.color) {
            choice.color = QLatin1String(row.color);
            colorChosen = true;
        }
        if (symbolChosen && colorChosen)
            break;
    }
    return choice;
}

QString extensionLabel(const QString &filename)
{
    const QString extension = pathExtension(filename);
    return extension.isEmpty() ? QStringLiteral("FILE") : extension.toUpper();
}

QString pendingFileSymbol(const QString &filename)
{
    // Separate from the MIME table, and the symbols differ: a PDF is "doc.richtext" here but
    // "doc.text" there. Keys must be lower case, because the extension is lowered before the
    // lookup.
    static const QList<QPair<QStringList, QString>> rows = {
        {{"pdf"}, "doc.richtext"},
        {{"doc", "docx"}, "doc.text"},
        {{"xls", "xlsx"}, "tablecells"},
        {{"ppt", "pptx"}, "rectangle.on.rectangle"},
        {{"zip", "rar", "7z"}, "archivebox"},
        {{"txt", "md"}, "doc.plaintext"},
        {{"json", "xml", "yaml", "yml"}, "chevron.left.forwardslash.chevron.right"},
        {{"mp4", "mov", "avi"}, "film"},
        {{"mp3", "wav", "aac"}, "waveform"},
    };
    const QString extension = pathExtension(filename).toLower();
    for (const auto &row : rows)
        if (row.first.contains(extension))
            return row.second;
    return QStringLiteral("doc");
}

QString safeExtension(const QString &filename, const QString &fallback)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QString extension = pathExtension(filename);
    // An empty extension fails the pattern, so "notes" gets the fallback. A match keeps its case:
    // "A.PNG" gives "PNG".
    return plain.match(extension).hasMatch() ? extension : fallback;
}

bool isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host is required too, so "https:/page" is refused although its scheme fits.
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QVariantMap AttachmentFormat::placeholder(const QVariant &mimeType) const
{
    const AttachmentSymbol choice = attachmentPlaceholder(optionalText(mimeType));
    return {{QStringLiteral("symbol"), choice.symbol}, {QStringLiteral("color"), choice.color}};
}

QString AttachmentFormat::extensionLabel(const QString &filename) const
{
    // The qualification is needed: the bare name would find this method first and recurse without
    // end.
    return quillmere::extensionLabel(filename);
}

QString AttachmentFormat::pendingFileSymbol(const QString &filename) const
{
    return quillmere::pendingFileSymbol(filename);
}

QString AttachmentFormat::kind(const QVariant &mimeType) const
{
    const std::optional<QString> type = optionalText(mimeType);
    if (type && type->startsWith(QLatin1String("image/")))
        return QStringLiteral("image");
    if (type && type->startsWith(QLatin1String("video/")))
        return QStringLiteral("video");
    return QStringLiteral("file");
}

QString AttachmentFormat::durationText(qint64 milliseconds) const
{
    // Part seconds are dropped, so 59999 ms shows as "0:59", and a negative time counts as zero.
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // For 3725000 ms, 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "1:02:05".
    return QStringLiteral("%1:%2").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        + QStringLiteral(":%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool AttachmentFormat::openExternally(const QString &address) const
{
    // Strict parsing leaves a malformed address invalid instead of repairing it, and the link
    // check then refuses it.
    const QUrl url(address, QUrl::StrictMode);
    if (!isOpenableLink(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace quillmere
