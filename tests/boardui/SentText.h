#pragma once

// What Jira got as a document in a write: a comment's body, a description.
#include "ADFDocument.h"
#include "DecodingError.h"
#include "JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace quillmere {

// The plain text of the document at `path` in `body`, as Jira got it; empty when the write left
// it out. Anything else there, such as the null of an editor that had no document to give, reads
// as what Jira got, so that the test comparing the text fails showing it.
inline QString sentText(const QJsonValue &body, const QStringList &path)
{
    const auto notADocument = [&](const QString &why) {
        const QByteArray shown = body.isObject()
            ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
            : body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                             : QByteArray("a body that is not JSON");
        return QStringLiteral("(Jira got no document at %1: %2; %3)")
            .arg(path.join(u'.'), QString::fromUtf8(shown), why);
    };
    QJsonValue document = body;
    for (const QString &key : path) {
        if (!document.isObject())
            return notADocument(QStringLiteral("no object holds %1").arg(key));
        document = document[key];
    }
    if (document.isUndefined())
        return {};
    try {
        return JsonReader(document).decode<ADFDocument>().plainText();
    } catch (const DecodingError &error) {
        return notADocument(error.description());
    }
}

} // namespace quillmere
