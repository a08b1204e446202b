#include "ADFDocument.h"

#include "JsonWriter.h"

namespace quillmere {

QString ADFDocument::plainText() const
{
    QString text;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (i > 0)
            text += u'\n';
        text += content.at(i).plainText();
    }
    return text;
}

ADFDocument ADFDocument::fromJson(const JsonReader &json)
{
    return {json.decode<qint64>("version"), json.decode<QString>("type"),
            json.decode<QList<ADFNode>>("content")};
}

QJsonValue ADFDocument::toJson() const
{
    return JsonObjectWriter().set("version", version).set("type", type).set("content", content);
}

} // namespace quillmere
