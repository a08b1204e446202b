/*
 * Translates the symbol names used across the board's interface into the paths of the SVG icons
 * that draw them. The names returned by issueTypeSymbol, prioritySymbol and boardTypeSymbol,
 * fallbacks included, all have an entry here, so a name added there needs a row in this table as
 * well. The table is the single link between the two sets of names: callers keep the symbol name,
 * and changing the drawing behind it means changing one value. Colour plays no part here and
 * travels separately in SymbolChoice.
 */
#include "SymbolCatalog.h"

#include <QHash>

namespace quillmere {

// The lookup is exact and case-sensitive, with no attempt at a similar name: "bolt" and
// "bolt.fill" are separate keys with separate icons, and "Bolt" is unknown. For example,
// "bolt.fill" finds "zap-fill" and returns ":/qt/qml/Quillmere/BoardUI/icons/zap-fill.svg".
QString symbolIconPath(const QString &symbol)
{
    // Built on the first call and only read afterwards. Keys must be unique, because a repeated
    // key would keep just one of its values, but several keys may share an icon: both
    // "arrowshape.turn.up.left" and its ".fill" form give "reply", and both forms of
    // "exclamationmark.triangle" give "triangle-alert". Values are bare file names, since the
    // folder and the ".svg" ending are added at the end of the function.
    static const QHash<QString, QString> files = {
        {QStringLiteral("ladybug"), QStringLiteral("bug")},
        {QStringLiteral("book"), QStringLiteral("book")},
        {QStringLiteral("square.split.2x1"), QStringLiteral("columns-2")},
        {QStringLiteral("checkmark.square"), QStringLiteral("square-check")},
        {QStringLiteral("bolt"), QStringLiteral("zap")},
        {QStringLiteral("bolt.fill"), QStringLiteral("zap-fill")},
        {QStringLiteral("arrow.up.circle"), QStringLiteral("circle-arrow-up")},
        {QStringLiteral("star"), QStringLiteral("star")},
        {QStringLiteral("doc.text"), QStringLiteral("file-text")},
        {QStringLiteral("doc"), QStringLiteral("file")},
        {QStringLiteral("doc.richtext"), QStringLiteral("file-pen-line")},
        {QStringLiteral("doc.plaintext"), QStringLiteral("file-type")},
        {QStringLiteral("doc.zipper"), QStringLiteral("file-archive")},
        {QStringLiteral("play.rectangle"), QStringLiteral("square-play")},
        {QStringLiteral("waveform"), QStringLiteral("audio-waveform")},
        {QStringLiteral("tablecells"), QStringLiteral("table")},
        {QStringLiteral("rectangle.on.rectangle"), QStringLiteral("presentation")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("code-xml")},
        {QStringLiteral("film"), QStringLiteral("film")},
        {QStringLiteral("calendar"), QStringLiteral("calendar")},
        {QStringLiteral("photo"), QStringLiteral("image")},
        {QStringLiteral("paperclip"), QStringLiteral("paperclip")},
        {QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("reply")},
        {QStringLiteral("arrowshape.turn.up.left.fill"), QStringLiteral("reply")},
        {QStringLiteral("pause.fill"), QStringLiteral("pause")},
        {QStringLiteral("chevron.up.2"), QStringLiteral("chevrons-up")},
        {QStringLiteral("chevron.up"), QStringLiteral("chevron-up")},
        {QStringLiteral("minus"), QStringLiteral("minus")},
        {QStringLiteral("chevron.down.2"), QStringLiteral("chevrons-down")},
        {QStringLiteral("chevron.down"), QStringLiteral("chevron-down")},
        {QStringLiteral("chevron.right"), QStringLiteral("chevron-right")},
        {QStringLiteral("person.fill"), QStringLiteral("user-round-fill")},
        {QStringLiteral("person.2"), QStringLiteral("users")},
        {QStringLiteral("person.slash"), QStringLiteral("user-round-x")},
        {QStringLiteral("folder"), QStringLiteral("folder")},
        {QStringLiteral("rectangle.3.group"), QStringLiteral("columns-3")},
        {QStringLiteral("chart.bar.xaxis"), QStringLiteral("chart-column")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("clipboard-list")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("triangle-alert")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("search")},
        {QStringLiteral("checkmark"), QStringLiteral("check")},
        {QStringLiteral("gearshape"), QStringLiteral("settings")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("rotate-cw")},
        {QStringLiteral("xmark"), QStringLiteral("x")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("circle-x-fill")},
        {QStringLiteral("tray"), QStringLiteral("inbox")},
        {QStringLiteral("tag"), QStringLiteral("tag")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("circle-check-fill")},
        {QStringLiteral("circle"), QStringLiteral("circle")},
        {QStringLiteral("rectangle.portrait.and.arrow.right"), QStringLiteral("log-out")},
        {QStringLiteral("sidebar.left"), QStringLiteral("panel-left")},
        {QStringLiteral("info.circle"), QStringLiteral("info")},
        {QStringLiteral("note.text"), QStringLiteral("sticky-note")},
        {QStringLiteral("xmark.circle"), QStringLiteral("circle-x")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("circle-check")},
        {QStringLiteral("link"), QStringLiteral("link")},
        {QStringLiteral("play.fill"), QStringLiteral("play-fill")},
        {QStringLiteral("person.circle"), QStringLiteral("circle-user")},
        {QStringLiteral("rectangle.stack"), QStringLiteral("layers")},
        {QStringLiteral("line.3.horizontal.decrease.circle"), QStringLiteral("list-filter")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("menu")},
        {QStringLiteral("ellipsis"), QStringLiteral("ellipsis")},
        {QStringLiteral("safari"), QStringLiteral("compass")},
        {QStringLiteral("archivebox"), QStringLiteral("archive")},
        {QStringLiteral("trash"), QStringLiteral("trash-2")},
        {QStringLiteral("pencil"), QStringLiteral("pencil")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("triangle-alert")},
    };
    const auto it = files.constFind(symbol);
    // An unknown or empty name gives an empty string and not a path, so a caller can tell that
    // there is no icon by testing for emptiness.
    if (it == files.constEnd())
        return {};
    // The leading ":/" is Qt's resource path form, which QFile and QIcon open directly; a QML URL
    // to the same file starts with "qrc:/" instead. The folder must match where the icons are
    // placed in the resources. Nothing checks that the file exists, so a misspelt value in the
    // table still yields a path.
    return QStringLiteral(":/qt/qml/Quillmere/BoardUI/icons/%1.svg").arg(*it);
}

} // namespace quillmere
