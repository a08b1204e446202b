#pragma once

// The bodies of the writes the window tests send through the view models: a comment's text and a
// new task in the sample site's ORB project.
#include "ADFDocument.h"
#include "AnyCodableValue.h"
#include "CreateIssueRequest.h"
#include "JsonReader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace quillmere {

// One paragraph of `text`.
inline ADFDocument textDocument(const QString &text)
{
    const QJsonObject paragraph {{"type", "paragraph"},
                                 {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}};
    return JsonReader(QJsonObject {{"version", 1}, {"type", "doc"}, {"content", QJsonArray {paragraph}}})
        .decode<ADFDocument>();
}

inline CreateIssueRequest newTask(const QString &summary)
{
    CreateIssueRequest body;
    body.fields.insert(
        QStringLiteral("project"),
        AnyCodableValue(AnyCodableValue::Object {{"key", AnyCodableValue(QStringLiteral("ORB"))}}));
    body.fields.insert(
        QStringLiteral("issuetype"),
        AnyCodableValue(AnyCodableValue::Object {{"id", AnyCodableValue(QStringLiteral("10001"))}}));
    body.fields.insert(QStringLiteral("summary"), AnyCodableValue(summary));
    return body;
}

} // namespace quillmere
