#pragma once

#include "AnyCodableValue.h"
#include "JsonReader.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <variant>

namespace quillmere {

// A mark on a run of ADF text. Mark types the model does not know keep their type and raw
// attributes, and so do attributes of known marks that the model does not list.
class ADFMark
{
public:
    enum class Kind { Strong, Em, Code, Strike, Underline, Link, TextColor, Subsup, Unknown };

    struct Link
    {
        QString href;
        std::optional<QString> title;
        bool operator==(const Link &) const = default;
    };
    struct TextColor
    {
        QString color;
        bool operator==(const TextColor &) const = default;
    };
    struct Subsup
    {
        QString type; // "sub" or "sup" as sent; not checked
        bool operator==(const Subsup &) const = default;
    };
    struct Unknown
    {
        QString type;
        std::optional<AnyCodableValue::Object> attrs;
        bool operator==(const Unknown &) const = default;
    };

    static ADFMark strong() { return ADFMark(Kind::Strong); }
    static ADFMark em() { return ADFMark(Kind::Em); }
    static ADFMark code() { return ADFMark(Kind::Code); }
    static ADFMark strike() { return ADFMark(Kind::Strike); }
    static ADFMark underline() { return ADFMark(Kind::Underline); }
    static ADFMark link(const QString &href, const std::optional<QString> &title = std::nullopt);
    static ADFMark textColor(const QString &color);
    static ADFMark subsup(const QString &type);
    static ADFMark unknown(const QString &type,
                           const std::optional<AnyCodableValue::Object> &attrs = std::nullopt);

    Kind kind() const { return m_kind; }
    // The payload of a link, textColor, subsup or unknown mark; null for any other kind.
    template<typename Payload>
    const Payload *as() const
    {
        return std::get_if<Payload>(&m_payload);
    }
    // Attributes read with a known mark that the model does not list, kept as sent.
    const AnyCodableValue::Object &extraAttrs() const { return m_extraAttrs; }

    bool operator==(const ADFMark &other) const = default;

    static ADFMark fromJson(const JsonReader &json);
    QJsonValue toJson() const;

private:
    explicit ADFMark(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    std::variant<std::monostate, Link, TextColor, Subsup, Unknown> m_payload;
    AnyCodableValue::Object m_extraAttrs;
};

} // namespace quillmere
