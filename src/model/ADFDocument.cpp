/*
 * Converts a document between JSON and its members, and compares or cuts it by top-level blocks.
 * Root members outside the typed three travel through otherMembers.
 */
#include "ADFDocument.h"

#include "JsonWriter.h"

#include <algorithm>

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

bool ADFDocument::beginsWith(const ADFDocument &leading) const
{
    // The size check must come first, because std::equal reads as many blocks from content as
    // leading has.
    return content.size() >= leading.content.size()
        && std::equal(leading.content.cbegin(), leading.content.cend(), content.cbegin());
}

ADFDocument ADFDocument::after(const ADFDocument &leading) const
{
    ADFDocument rest = *this;
    // Cuts by count without comparing: 5 blocks less a leading of 2 leave the last 3. The std::min
    // keeps a longer leading from removing more than is there.
    rest.content.remove(0, std::min(leading.content.size(), rest.content.size()));
    return rest;
}

ADFDocument ADFDocument::fromJson(const JsonReader &json)
{
    ADFDocument document {json.decode<qint64>("version"), json.decode<QString>("type"),
                          json.decode<QList<ADFNode>>("content"), json.object()};
    // Copies left in here would take part in operator==, although toJson() would overwrite them.
    for (const char *const key : {"version", "type", "content"})
        document.otherMembers.remove(QLatin1StringView(key));
    return document;
}

QJsonValue ADFDocument::toJson() const
{
    QJsonObject object = otherMembers;
    object.insert(QLatin1StringView("version"), version);
    object.insert(QLatin1StringView("type"), type);
    object.insert(QLatin1StringView("content"), toJsonValue(content));
    return object;
}

} // namespace quillmere
