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
    return markKinds().key(kind);
}

// A required text attribute: missing or null fails; another JSON type stays raw.
QString requiredString(const JsonReader &attrs, ADFAttributes &reader, const char *key)
{
    const JsonReader value = attrs.member(key);
    if (value.isNull())
        value.fail(DecodingError::Kind::ValueNotFound, u"Expected a string but found null"_s);
    return reader.takeString(QLatin1StringView(key)).value_or(QString());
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

ADFMark ADFMark::fromJson(const JsonReader &json)
{
    const QString type = json.decode<QString>("type");
    const auto found = markKinds().constFind(type);
    if (found == markKinds().constEnd()) {
        std::optional<AnyCodableValue::Object> attrs;
        if (json.containsNonNull("attrs"))
            attrs = ADFAttributes(json.member("attrs").object()).rest();
        return unknown(type, attrs);
    }

    const Kind kind = *found;
    if (kind != Kind::Link && kind != Kind::TextColor && kind != Kind::Subsup)
        return ADFMark(kind);

    const JsonReader attrs = json.member("attrs");
    ADFAttributes reader(attrs.object());
    ADFMark mark(kind);
    switch (kind) {
    case Kind::Link: {
        const QString href = requiredString(attrs, reader, "href");
        mark.m_payload = Link {href, reader.takeString(QLatin1StringView("title"))};
        break;
    }
    case Kind::TextColor:
        mark.m_payload = TextColor {requiredString(attrs, reader, "color")};
        break;
    default:
        mark.m_payload = Subsup {requiredString(attrs, reader, "type")};
        break;
    }
    mark.m_extraAttrs = reader.rest();
    return mark;
}

QJsonValue ADFMark::toJson() const
{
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
        return object;
    }
    default:
        break;
    }
    object.insert(u"type"_s, typeName(m_kind));
    ADFAttributes::write(object, attrs, m_extraAttrs);
    return object;
}

} // namespace quillmere
