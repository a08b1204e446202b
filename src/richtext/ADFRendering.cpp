/*
 * Turns a rich-text document into block maps for QML, derives fonts and colours from the
 * application's own, and filters links before the desktop gets them. blocks() first has read()
 * sort its input into a document, an error block or neither, then gives a document to
 * ADFBlockModel together with textStyle(). openLink() parses its text strictly and passes on only
 * what openableLink() returns. The object has no fields, so each call reads the application's font
 * and palette afresh.
 */
#include "ADFRendering.h"

#include "ADFBlockModel.h"
#include "JsonVariant.h"
#include "MailtoLink.h"
#include "RichTextLog.h"
#include "SharedADFDocument.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonValue>
#include <QPalette>

namespace quillmere {

using namespace Qt::StringLiterals;

ADFRendering::ADFRendering(QObject *parent)
    : QObject(parent)
{
}

qreal ADFRendering::bodyPointSize() const
{
    const qreal size = QGuiApplication::font().pointSizeF();
    // A font sized in pixels reports -1 points; 10 then stands in, so the sizes scaled from this
    // one don't turn negative.
    return size > 0 ? size : 10;
}

qreal ADFRendering::captionPointSize() const
{
    return bodyPointSize() * textStyleScale(TextStyle::Caption);
}

qreal ADFRendering::subheadlinePointSize() const
{
    return bodyPointSize() * textStyleScale(TextStyle::Subheadline);
}

qreal ADFRendering::title2PointSize() const
{
    return bodyPointSize() * textStyleScale(TextStyle::Title2);
}

QString ADFRendering::monospaceFamily() const
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QColor ADFRendering::linkColor() const
{
    return QGuiApplication::palette().color(QPalette::Link);
}

ADFRendering::ReadDocument ADFRendering::read(const QVariant &document)
{
    if (document.metaType() == QMetaType::fromType<SharedADFDocument>()) {
        const SharedADFDocument shared = document.value<SharedADFDocument>();
        // A null shared pointer leaves both members empty, just like an absent document.
        return {shared ? std::optional(*shared) : std::nullopt, std::nullopt};
    }
    const QJsonValue json = jsonFromVariant(document);
    if (json.isNull() || json.isUndefined())
        return {};
    try {
        // A decoding failure must end here as a block, since blocks() is called from QML and
        // catches nothing itself.
        return {ADFDocument::fromJson(JsonReader(json)), std::nullopt};
    } catch (const DecodingError &error) {
        qCWarning(lcRichText, "Cannot render a document: %s", qUtf8Printable(error.description()));
        return {
            std::nullopt,
            QVariantMap {{u"kind"_s, u"unreadable"_s},
                         {u"text"_s, tr("This content cannot be displayed: it is not a valid document.")}}};
    }
}

InlineTextStyle ADFRendering::textStyle() const
{
    const QPalette palette = QGuiApplication::palette();
    QColor codeBackground = palette.color(QPalette::Base);
    codeBackground.setAlphaF(0.5);
    InlineTextStyle style;
    style.bodyPointSize = bodyPointSize();
    style.basePointSize = style.bodyPointSize;
    style.monospaceFamily = monospaceFamily();
    style.linkColor = linkColor();
    style.mentionColor = palette.color(QPalette::Highlight);
    style.codeBackground = codeBackground;
    return style;
}

QVariantList ADFRendering::blocks(const QVariant &document) const
{
    const ReadDocument read = ADFRendering::read(document);
    // Tested before the document: an unreadable one has no document either, so the next check
    // would return an empty list and lose the message.
    if (read.unreadable)
        return {*read.unreadable};
    if (!read.document)
        return {};
    return ADFBlockModel(textStyle()).blocks(*read.document);
}

std::optional<QUrl> ADFRendering::openableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // A relative link such as "issues/5" has an empty scheme and is refused here too.
    if (!url.isValid() || (scheme != "http"_L1 && scheme != "https"_L1 && scheme != "mailto"_L1))
        return std::nullopt;
    return scheme == "mailto"_L1 ? rebuiltMailtoLink(url) : url;
}

bool ADFRendering::openLink(const QString &url) const
{
    // Strict parsing makes malformed text, such as a stray percent sign, an invalid URL instead of
    // repairing it, and openableLink() then refuses it.
    const QUrl parsed(url, QUrl::StrictMode);
    const std::optional<QUrl> openable = openableLink(parsed);
    if (!openable) {
        qCInfo(lcRichText, "Not opening a link of scheme \"%s\"", qUtf8Printable(parsed.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(*openable);
}

} // namespace quillmere
