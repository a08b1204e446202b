#pragma once

#include "ADFDocument.h"
#include "ADFInlineContent.h"

#include <QVariantList>
#include <QVariantMap>

namespace quillmere {

// The text styles of the renderer, as multiples of the body size.
enum class TextStyle { Body, Title1, Title2, Title3, Headline, Subheadline, Caption, Caption2 };
qreal textStyleScale(TextStyle style);

// A document turned into what the QML block views draw: one map per node with "kind" and the
// values that kind needs ("html" of inline runs, "children", "level", …), containers holding
// their children's maps in order. Building it here keeps the decisions testable and the views
// plain.
class ADFBlockModel
{
public:
    explicit ADFBlockModel(InlineTextStyle style);

    QVariantList blocks(const ADFDocument &document) const;
    QVariantMap block(const ADFNode &node) const;

    static TextStyle headingStyle(qint64 level);
    static QString panelIcon(const QString &panelType);
    static QString panelColor(const QString &panelType);

private:
    QVariantList children(const ADFNode &node) const;
    QString inlineHtml(const QList<ADFNode> &nodes, qreal pointSize) const;

    InlineTextStyle m_style;
};

} // namespace quillmere
