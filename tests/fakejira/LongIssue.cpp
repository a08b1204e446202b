/*
 * Builds an oversized issue from two samples of the site it is given: ORB-7 lends its fields, the
 * first comment of ORB-8 its shape. The issue is added first and its comments are set under the
 * same key afterwards.
 */
#include "LongIssue.h"

#include "FakeJiraSite.h"

#include <QJsonArray>
#include <QJsonObject>

namespace quillmere {

namespace {

QJsonObject paragraph(const QString &text)
{
    return {{"type", "paragraph"}, {"content", QJsonArray {QJsonObject {{"type", "text"}, {"text", text}}}}};
}

} // namespace

void addLongIssue(FakeJiraSite &site, const QString &key, int paragraphs)
{
    const QString sentence =
        QStringLiteral("The replay queue keeps every change the device made while it was offline, ");
    QJsonArray blocks;
    for (int i = 0; i < paragraphs; ++i)
        blocks.append(paragraph(QStringLiteral("%1. ").arg(i + 1) + sentence.repeated(4)));
    QJsonObject issue = site.issue(QStringLiteral("ORB-7"));
    QJsonObject fields = issue.value("fields").toObject();
    fields.insert("description", QJsonObject {{"type", "doc"}, {"version", 1}, {"content", blocks}});
    // The copy must not carry ORB-7's comments; its own are set below.
    fields.remove("comment");
    issue.insert("fields", fields);
    // The id comes from the number after the key's last dash: ORB-900 gets 19900.
    issue.insert("key", key);
    // One id for each key: the board tells issues apart by id.
    issue.insert("id", QString::number(19000 + key.section(QLatin1Char('-'), -1).toInt()));
    site.addIssue(issue);

    // ORB-8 must have at least one comment, as first() needs a list that is not empty.
    const QJsonObject pattern = site.comments(QStringLiteral("ORB-8")).first().toObject();
    QJsonArray comments;
    for (int i = 0; i < 150; ++i) {
        QJsonObject comment = pattern;
        // Far from the ids the site gives new comments, so a posted one is never taken for these.
        comment.insert("id", QString::number(90000 + i));
        // The rendered text would still be the pattern's, not that of the new body.
        comment.remove("renderedBody");
        comment.insert("body",
                       QJsonObject {{"type", "doc"},
                                    {"version", 1},
                                    {"content",
                                     QJsonArray {paragraph(QStringLiteral("Comment %1").arg(i + 1)),
                                                 paragraph(sentence.repeated(3))}}});
        comments.append(comment);
    }
    site.setComments(key, comments);
}

} // namespace quillmere
