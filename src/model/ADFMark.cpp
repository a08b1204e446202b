/*
 * Maps marks to and from JSON. fromJson() lets read() try the typed form, falls back to
 * heldAsSent() when decoding fails, and then stores the source JSON on either result. toJson()
 * returns that source when there is one, and operator== compares through toJson(). A mark made by
 * a factory function has no source, so its JSON is built from its kind and payload.
 */
#include "ADFMark.h"

#include "ADFAttributes.h"

#include <QHash>
#include <QJsonObject>

namespace quillmere {

namespace {

using namespace Qt::StringLiterals;

const QHash<QString, ADFMark::Kind> &markKinds()
{
    static const QHash<QString, ADFMark::Kind> kinds {
        {u"strong"_s, ADFMark::Kind::Strong},       {u"em"_s, ADFMark::Kind::Em},
        {u"code"_s, ADFMark::Kind::Code},           {u"strike"_s, ADFMark::Kind::Strike},
        {u"underline"_s, ADFMark::Kind::Underline}, {u"link"_s, ADFMark::Kind::Link},
        {u"textColor"_s, ADFMark::Kind::TextColor}, {u"subsup"_s, ADFMark::Kind::Subsup},
    };
    return kinds;
}

QString typeName(ADFMark::Kind kind)
{
    // A linear search by value, fine for so small a table. Unknown has no entry and would give an
    // empty name, so toJson() returns before it gets here with that kind.
    return markKinds().key(kind);
}

} // namespace

ADFMark ADFMark::link(const QString &href, const std::optional<QString> &title)
{
    ADFMark mark(Kind::Link);
    mark.m_payload = Link {href, title};
    return mark;
}

ADFMark ADFMark::textColor(const QString &color)
{
    ADFMark mark(Kind::TextColor);
    mark.m_payload = TextColor {color};
    return mark;
}

ADFMark ADFMark::subsup(const QString &type)
{
    ADFMark mark(Kind::Subsup);
    mark.m_payload = Subsup {type};
    return mark;
}

ADFMark ADFMark::unknown(const QString &type, const std::optional<AnyCodableValue::Object> &attrs)
{
    ADFMark mark(Kind::Unknown);
    mark.m_payload = Unknown {type, attrs};
    return mark;
}

bool ADFMark::operator==(const ADFMark &other) const
{
    // A mark read from JSON compares by its source, so an attribute the payload ignores still
    // makes it differ from a built link with the same href.
    return toJson() == other.toJson();
}

ADFMark ADFMark::fromJson(const JsonReader &json)
{
    ADFMark mark(Kind::Unknown);
    try {
        mark = read(json);
    } catch (const DecodingError &) {
        mark = heldAsSent(json.value());
    }
    // Set last, because both assignments above replace the whole mark, including its source.
    mark.m_source = json.value();
    return mark;
}

ADFMark ADFMark::read(const JsonReader &json)
{
    const QString type = json.decode<QString>("type");
    const auto found = markKinds().constFind(type);
    if (found == markKinds().constEnd())
        return heldAsSent(json.value());

    const Kind kind = *found;
    // These kinds carry no payload. If one arrives with attributes, they survive only in the
    // stored source.
    if (kind != Kind::Link && kind != Kind::TextColor && kind != Kind::Subsup)
        return ADFMark(kind);

    // Each of these needs its attribute as text; without it the mark cannot be read typed.
    const JsonReader attrs = json.member("attrs");
    switch (kind) {
    case Kind::Link: {
        const QString href = attrs.decode<QString>("href");
        // The href has to decode or the whole mark becomes unknown, while a title that is not a
        // string merely reads as absent.
        return link(href, ADFAttributes(attrs.object()).string("title"_L1));
    }
    case Kind::TextColor:
        return textColor(attrs.decode<QString>("color"));
    default:
        return subsup(attrs.decode<QString>("type"));
    }
}

// A mark of a type the model does not know, or one it cannot read, with its type and raw
// attributes as far as they are there.
ADFMark ADFMark::heldAsSent(const QJsonValue &json)
{
    // Indexing a value that is not an object gives undefined, so a mark sent as a bare number ends
    // up with an empty type and no attributes, and nothing is thrown.
    const QJsonValue attrs = json[u"attrs"];
    return unknown(json[u"type"].toString(),
                   attrs.isObject() ? std::optional(ADFAttributes(attrs.toObject()).all()) : std::nullopt);
}

QJsonValue ADFMark::toJson() const
{
    if (!m_source.isUndefined())
        return m_source;
    QJsonObject object;
    QJsonObject attrs;
    switch (m_kind) {
    case Kind::Link: {
        const Link &link = std::get<Link>(m_payload);
        attrs.insert(u"href"_s, link.href);
        if (link.title)
            attrs.insert(u"title"_s, *link.title);
        break;
    }
    case Kind::TextColor:
        attrs.insert(u"color"_s, std::get<TextColor>(m_payload).color);
        break;
    case Kind::Subsup:
        attrs.insert(u"type"_s, std::get<Subsup>(m_payload).type);
        break;
    case Kind::Unknown: {
        const Unknown &unknown = std::get<Unknown>(m_payload);
        object.insert(u"type"_s, unknown.type);
        if (unknown.attrs)
            object.insert(u"attrs"_s, AnyCodableValue(*unknown.attrs).toJson());
        // Leaves early because the shared ending would replace the type with the name looked up
        // for the kind.
        return object;
    }
    default:
        break;
    }
    object.insert(u"type"_s, typeName(m_kind));
    // A strong mark built here is written as a type alone, with no empty attributes object.
    if (!attrs.isEmpty())
        object.insert(u"attrs"_s, attrs);
    return object;
}

QList<ADFMark> JsonCoding<QList<ADFMark>>::decode(const JsonReader &json)
{
    if (!json.isArray())
        json.failTypeMismatch("an array");
    QList<ADFMark> marks;
    marks.reserve(json.value().toArray().size());
    json.forEachElement([&](const JsonReader &element) { marks.append(ADFMark::fromJson(element)); });
    return marks;
}

} // namespace quillmere
