/*
 * Reads and writes an issue's comment together with its optional visibility restriction. The text
 * takes a path of its own through LenientCommentBody, which gives back a document or a plain
 * string, while the other members are decoded directly. Writing is not the exact reverse of
 * reading, because plain text is not sent back.
 */
#include "JiraComment.h"

#include "JsonWriter.h"
#include "LenientCommentBody.h"

namespace quillmere {

// A restriction needs both type and value; only identifier may be absent.
JiraComment::Visibility JiraComment::Visibility::fromJson(const JsonReader &json)
{
    return {
        .type = json.decode<QString>("type"),
        .value = json.decode<QString>("value"),
        .identifier = json.decodeIfPresent<QString>("identifier"),
    };
}

QJsonValue JiraComment::Visibility::toJson() const
{
    return JsonObjectWriter().set("type", type).set("value", value).setIfPresent("identifier", identifier);
}

JiraComment JiraComment::fromJson(const JsonReader &json)
{
    // Every other member first: they fail the comment, the text never does.
    JiraComment comment {
        .id = json.decode<QString>("id"),
        .author = json.decodeIfPresent<JiraUser>("author"),
        .updateAuthor = json.decodeIfPresent<JiraUser>("updateAuthor"),
        .created = json.decodeIfPresent<QString>("created"),
        .updated = json.decodeIfPresent<QString>("updated"),
        .visibility = json.decodeIfPresent<Visibility>("visibility"),
        .renderedBody = json.decodeIfPresent<QString>("renderedBody"),
    };
    // The text is decoded into a local first, and its two parts are then moved into the comment,
    // so the local must not be read afterwards.
    LenientCommentBody text = LenientCommentBody::decode(json, "body");
    comment.body = std::move(text.document);
    comment.bodyPlain = std::move(text.plainText);
    return comment;
}

QJsonValue JiraComment::toJson() const
{
    // Only the document form of the text is written: a comment that came with a plain string is
    // written without any "body" member.
    return JsonObjectWriter()
        .set("id", id)
        .setIfPresent("author", author)
        .setIfPresent("updateAuthor", updateAuthor)
        .setIfPresent("body", body)
        .setIfPresent("created", created)
        .setIfPresent("updated", updated)
        .setIfPresent("visibility", visibility)
        .setIfPresent("renderedBody", renderedBody);
}

} // namespace quillmere
