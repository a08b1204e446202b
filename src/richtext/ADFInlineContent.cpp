/*
 * Renders inline ADF nodes as HTML for a rich text view. buildHtml() joins what html() returns for
 * each node; text goes on to styledText(), which folds its marks into one RunAttributes, and
 * span() turns such a set and the escaped text into markup. Text without a usable link mark is
 * also searched by detectLinks() and cut into plain and linked pieces. The block model calls
 * cardLink() and mentionText() directly, so a card or mention reads the same as a block and within
 * a run. No function keeps state between calls beyond constant tables built once.
 */
#include "ADFInlineContent.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace quillmere::ADFInlineContent {

namespace {

using namespace Qt::StringLiterals;

// What the marks of one run add up to; unset members leave the TextEdit's own.
struct RunAttributes
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<QString> fontFamily;
    // In points, not relative to the block: code sets the body size here, sub- and superscript a
    // size derived from the block's.
    std::optional<qreal> pointSize;
    std::optional<QColor> background;
    // Shared by link and text colour marks, so the one that comes later in the mark list wins.
    std::optional<QColor> color;
    std::optional<QString> verticalAlign;
    // A link mark sets the colour and underline whether or not its href parses.
    std::optional<QUrl> link;
};

// An opaque colour is written as #rrggbb, any other as rgba() with alpha as a fraction: (82, 67,
// 170) at a quarter opacity gives "rgba(82,67,170,0.25)".
QString cssColor(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return u"rgba(%1,%2,%3,%4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'g', 3));
}

QString escaped(const QString &text)
{
    // Escaping has to come first, or the inserted break tags would be escaped too. "a<b", a
    // newline and "c" become "a&lt;b<br/>c".
    return text.toHtmlEscaped().replace(u'\n', u"<br/>"_s);
}

// Returns an empty string when nothing is set; span() relies on that to leave out the element
// altogether.
QString css(const RunAttributes &run)
{
    QStringList rules;
    if (run.bold)
        rules << u"font-weight:bold"_s;
    if (run.italic)
        rules << u"font-style:italic"_s;
    if (run.fontFamily)
        rules << u"font-family:'%1'"_s.arg(*run.fontFamily);
    if (run.pointSize)
        rules << u"font-size:%1pt"_s.arg(*run.pointSize);
    if (run.background)
        rules << u"background-color:"_s + cssColor(*run.background);
    if (run.color)
        rules << u"color:"_s + cssColor(*run.color);
    if (run.verticalAlign)
        rules << u"vertical-align:"_s + *run.verticalAlign;
    // Underline and strike share one CSS property. Written as two rules the later would replace
    // the earlier, so both go into one: "text-decoration:underline line-through".
    QStringList decorations;
    if (run.underline)
        decorations << u"underline"_s;
    if (run.strike)
        decorations << u"line-through"_s;
    if (!decorations.isEmpty())
        rules << u"text-decoration:"_s + decorations.join(u' ');
    return rules.join(u';');
}

QString span(const QString &text, const RunAttributes &run)
{
    const QString style = css(run);
    QString inner =
        style.isEmpty() ? escaped(text) : u"<span style=\"%1\">%2</span>"_s.arg(style, escaped(text));
    // The anchor goes around the styled span. Both arguments are filled in by a single arg() call:
    // with chained calls a percent-encoded byte in the address, such as "%1F", could be taken for
    // a place marker. Escaping after the encoding turns the "&" of a query into "&amp;", as an
    // attribute needs.
    if (run.link)
        inner = u"<a href=\"%1\">%2</a>"_s.arg(run.link->toString(QUrl::FullyEncoded).toHtmlEscaped(), inner);
    return inner;
}

// Qt draws a sub- or superscript run at two thirds of its font's whole point size, on top of the
// size the run asks for: the run asks for the size that Qt then draws at three quarters of the
// block's, rounded to a whole point. Three quarters asked for would be drawn at half, at a body
// size of 9 points a stroke of a few pixels.
qreal scriptPointSize(qreal basePointSize)
{
    // For a base of 13, 9.75 rounds to 10 and the run asks for 31 / 2 = 15, two thirds of which is
    // 10. For a base of 9, 6.75 rounds to 7 and the run asks for 11, drawn at about 7. The added 1
    // makes the integer division round up when drawn is odd, and the minimum of 1 keeps a tiny
    // base from giving size 0.
    const int drawn = std::max(1, qRound(basePointSize * 0.75));
    return (3 * drawn + 1) / 2;
}

// Takes the run by value, so styledText() can style one detected address as a link while the text
// around it keeps the original attributes. Bold, italic and strike carry over; a colour set
// earlier is replaced.
RunAttributes linked(RunAttributes run, const QUrl &url, const InlineTextStyle &style)
{
    run.link = url;
    run.color = style.linkColor;
    run.underline = true;
    return run;
}

// Keeps a missing attribute apart from one that is present. A node without any attrs counts as
// missing it.
std::optional<AnyCodableValue> attribute(const ADFNode::Unknown &node, const QString &name)
{
    if (!node.attrs || !node.attrs->contains(name))
        return std::nullopt;
    return node.attrs->value(name);
}

std::optional<QString> stringAttribute(const ADFNode::Unknown &node, const QString &name)
{
    const std::optional<AnyCodableValue> value = attribute(node, name);
    return value ? value->stringValue() : std::nullopt;
}

// A date node is a calendar day, sent as milliseconds since the epoch at midnight UTC (as a
// string or a number): read in UTC, or a user west of UTC sees the day before.
std::optional<QDate> dateOfTimestamp(const ADFNode::Unknown &node)
{
    const std::optional<AnyCodableValue> timestamp = attribute(node, u"timestamp"_s);
    if (!timestamp)
        return std::nullopt;
    // The number is tried first, then the string, so 86400000 and "86400000" both give the day
    // after the epoch. Text that is not a whole number gives no date, and unknownHtml() then falls
    // back to other text.
    std::optional<qint64> milliseconds = timestamp->intValue();
    if (!milliseconds) {
        bool ok = false;
        const qint64 parsed = timestamp->stringValue().value_or(QString()).toLongLong(&ok);
        if (ok)
            milliseconds = parsed;
    }
    if (!milliseconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, Qt::UTC).date();
}

// The colours a status lozenge can have, by the name ADF gives them; any other is neutral.
QColor statusColor(const QString &name)
{
    // Static, so the table is built on the first call only. Names match exactly, in lower case.
    static const QHash<QString, QColor> colors {
        {u"purple"_s, QColor(0x52, 0x43, 0xaa)}, {u"blue"_s, QColor(0x00, 0x52, 0xcc)},
        {u"red"_s, QColor(0xde, 0x35, 0x0b)},    {u"yellow"_s, QColor(0xff, 0x99, 0x1f)},
        {u"green"_s, QColor(0x00, 0x87, 0x5a)},
    };
    return colors.value(name, QColor(0x6b, 0x77, 0x8c));
}

// An inline node the model does not know still shows what it says: a date its day, a status its
// lozenge, anything else its own text, name or address, or at least its type.
QString unknownHtml(const ADFNode &node, const InlineTextStyle &style)
{
    // Requires a node of kind Unknown, which the switch in html() ensures.
    const ADFNode::Unknown &unknown = *node.as<ADFNode::Unknown>();
    RunAttributes run;
    // A date whose timestamp cannot be read does not return here but goes on to the general
    // fallbacks below.
    if (unknown.type == "date"_L1) {
        if (const std::optional<QDate> day = dateOfTimestamp(unknown)) {
            run.background = style.codeBackground;
            return span(QLocale().toString(*day, QLocale::ShortFormat), run);
        }
    }
    const QString statusText = stringAttribute(unknown, u"text"_s).value_or(QString());
    if (unknown.type == "status"_L1 && !statusText.isEmpty()) {
        QColor background = statusColor(stringAttribute(unknown, u"color"_s).value_or(QString()));
        // At a quarter opacity the background stays a tint behind the label; cssColor() then
        // writes it as rgba().
        background.setAlphaF(0.25);
        run.bold = true;
        run.background = background;
        // No-break spaces pad the lozenge's colour around its label.
        return span(u"\u00a0"_s + statusText.toUpper() + u"\u00a0"_s, run);
    }
    // The first attribute that is not empty wins, in this order. After them come the node's own
    // "text" member, its plain text and finally the type in brackets, so the result is never blank
    // for a node with a type.
    for (const QString &name : {u"text"_s, u"shortName"_s, u"url"_s}) {
        if (const std::optional<QString> text = stringAttribute(unknown, name); text && !text->isEmpty())
            return span(*text, run);
    }
    if (const QString text = node.toJson()[u"text"].toString(); !text.isEmpty())
        return span(text, run);
    const QString text = node.plainText();
    return span(text.isEmpty() ? u"["_s + unknown.type + u"]"_s : text, run);
}

} // namespace

// Missing members read as empty strings, so each step simply tries the next source. The address is
// settled before the text because the text falls back to it: with only data.title "Plan" the card
// shows "Plan", with neither name nor title it shows the address.
CardLink cardLink(const ADFNode &node)
{
    const QJsonValue attrs = node.toJson()[u"attrs"];
    const QJsonValue data = attrs[u"data"];
    CardLink card {{}, attrs[u"url"].toString()};
    if (card.url.isEmpty())
        card.url = data[u"url"].toString();
    for (const QString &name : {u"name"_s, u"title"_s}) {
        if (card.text.isEmpty())
            card.text = data[name].toString();
    }
    if (card.text.isEmpty())
        card.text = card.url;
    return card;
}

QString mentionText(const ADFNode::Mention &mention)
{
    return mention.text.isEmpty() ? u"@"_s + mention.id : mention.text;
}

std::optional<QUrl> parsedUrl(const QString &href)
{
    if (href.isEmpty())
        return std::nullopt;
    // Strict mode refuses text that the default mode would repair, such as an address with a bare
    // space. A relative address is still valid, so a caller that needs a host must test for it, as
    // detectLinks() does.
    const QUrl url(href, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QColor> colorFromHex(const QString &hex)
{
    QString digits = hex.trimmed();
    digits.remove(u'#');
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Alpha is the last byte, so "#FF000080" is red with alpha 128, and six digits give an opaque
    // colour. "#abc" is a readable number too, but its three digits match neither length and give
    // none.
    if (digits.size() == 8)
        return QColor(int((value >> 24) & 0xff), int((value >> 16) & 0xff), int((value >> 8) & 0xff),
                      int(value & 0xff));
    if (digits.size() == 6)
        return QColor(int((value >> 16) & 0xff), int((value >> 8) & 0xff), int(value & 0xff));
    return std::nullopt;
}

QList<DetectedLink> detectLinks(const QString &text)
{
    QList<DetectedLink> links;
    // A cheap test that spares most runs the regular expression.
    if (!text.contains(u"://"_s) && !text.contains(u"www."_s, Qt::CaseInsensitive))
        return links;
    static const QRegularExpression address(u"(?:\\b[a-z][a-z0-9+.\\-]*://|\\bwww\\.)[^\\s<>\"]+"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trailing(u"[.,;:!?'\")\\]]+$"_s);
    for (auto matches = address.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        QString found = match.captured();
        found.remove(trailing);
        const bool bare = found.startsWith(u"www."_s, Qt::CaseInsensitive);
        if (bare && found.size() <= 4)
            continue;
        // The added scheme is for parsing only. The start and length stored below count characters
        // of the original text, without the stripped punctuation, since styledText() cuts the text
        // by them.
        const std::optional<QUrl> url = parsedUrl(bare ? u"http://"_s + found : found);
        if (!url || url->host().isEmpty())
            continue;
        links.append({match.capturedStart(), found.size(), *url});
    }
    return links;
}

QString styledText(const QString &text, const QList<ADFMark> &marks, const InlineTextStyle &style)
{
    RunAttributes run;
    bool linkMarked = false;
    // Marks apply in list order and a later one overwrites what an earlier one set. A subsup mark
    // after a code mark replaces its font and size but keeps its background; in the other order
    // the code font and size win.
    for (const ADFMark &mark : marks) {
        switch (mark.kind()) {
        case ADFMark::Kind::Strong:
            run.bold = true;
            break;
        case ADFMark::Kind::Em:
            run.italic = true;
            break;
        case ADFMark::Kind::Code:
            run.fontFamily = style.monospaceFamily;
            run.pointSize = style.bodyPointSize;
            run.background = style.codeBackground;
            break;
        case ADFMark::Kind::Strike:
            run.strike = true;
            break;
        case ADFMark::Kind::Underline:
            run.underline = true;
            break;
        case ADFMark::Kind::Link: {
            const std::optional<QUrl> url = parsedUrl(mark.as<ADFMark::Link>()->href);
            // An address that does not parse still gets the link's look, but the empty URL put in
            // by linked() is taken out again, so span() writes no anchor. linkMarked then stays as
            // it was, and the text itself may still be searched for addresses.
            run = linked(run, url.value_or(QUrl()), style);
            if (!url)
                run.link.reset();
            linkMarked = linkMarked || url.has_value();
            break;
        }
        case ADFMark::Kind::TextColor:
            // An unreadable colour leaves the one already set.
            if (const std::optional<QColor> color = colorFromHex(mark.as<ADFMark::TextColor>()->color))
                run.color = *color;
            break;
        case ADFMark::Kind::Subsup:
            // Any type other than "sub" is drawn as superscript.
            run.verticalAlign = mark.as<ADFMark::Subsup>()->type == "sub"_L1 ? u"sub"_s : u"super"_s;
            run.fontFamily.reset();
            run.pointSize = scriptPointSize(style.basePointSize);
            break;
        case ADFMark::Kind::Unknown:
            break;
        }
    }
    // A usable link mark rules out detection, so text that looks like an address opens the marked
    // target and not itself.
    if (linkMarked)
        return span(text, run);

    QString html;
    qsizetype done = 0;
    for (const DetectedLink &link : detectLinks(text)) {
        html += span(text.mid(done, link.start - done), run);
        html += span(text.mid(link.start, link.length), linked(run, link.url, style));
        done = link.start + link.length;
    }
    // Nothing is added after a link that ends the text. Empty text still passes through once.
    if (done < text.size() || text.isEmpty())
        html += span(text.mid(done), run);
    return html;
}

QString html(const ADFNode &node, const InlineTextStyle &style)
{
    switch (node.kind()) {
    case ADFNode::Kind::Text: {
        const ADFNode::Text *text = node.as<ADFNode::Text>();
        return styledText(text->text, text->marks, style);
    }
    case ADFNode::Kind::Emoji: {
        // Without the emoji itself its short name stands in, between colons as ADF writes it.
        const ADFNode::Emoji *emoji = node.as<ADFNode::Emoji>();
        const QString &name = emoji->shortName;
        // The size test keeps a lone ":" from counting as both the opening and the closing colon.
        // "smile" and ":smile:" both come out as ":smile:".
        const bool colons = name.size() > 1 && name.startsWith(u':') && name.endsWith(u':');
        return escaped(emoji->text.value_or(colons ? name : u":"_s + name + u":"_s));
    }
    case ADFNode::Kind::Mention: {
        RunAttributes run;
        run.color = style.mentionColor;
        return span(mentionText(*node.as<ADFNode::Mention>()), run);
    }
    // linked() is not used because the address may fail to parse: the card then keeps its link
    // colour and underline but gets no anchor.
    case ADFNode::Kind::InlineCard: {
        const CardLink card = cardLink(node);
        RunAttributes run;
        run.color = style.linkColor;
        run.underline = true;
        run.link = parsedUrl(card.url);
        return span(card.text, run);
    }
    case ADFNode::Kind::HardBreak:
        return u"<br/>"_s;
    case ADFNode::Kind::Unknown:
        return unknownHtml(node, style);
    // Block kinds add nothing to an inline run.
    default:
        return {};
    }
}

QString buildHtml(const QList<ADFNode> &nodes, const InlineTextStyle &style)
{
    QString result;
    for (const ADFNode &node : nodes)
        result += html(node, style);
    return result;
}

} // namespace quillmere::ADFInlineContent
