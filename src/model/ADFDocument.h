#pragma once

#include "ADFNode.h"
#include "JsonReader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace quillmere {

// A rich-text document in the Atlassian Document Format: descriptions and comment bodies.
struct ADFDocument
{
    qint64 version = 1;
    QString type = QStringLiteral("doc");
    QList<ADFNode> content;
    // Members of the root beside these three, written back as they came.
    QJsonObject otherMembers;

    // The top-level blocks' plain texts, one line feed between each two.
    QString plainText() const;
    // Whether the top-level blocks start with those of `leading`.
    bool beginsWith(const ADFDocument &leading) const;
    // The document without the top-level blocks of `leading`, which it begins with.
    ADFDocument after(const ADFDocument &leading) const;

    bool operator==(const ADFDocument &other) const = default;

    static ADFDocument fromJson(const JsonReader &json);
    QJsonValue toJson() const;
};

} // namespace quillmere
