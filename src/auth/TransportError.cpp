/*
 * Stores a network failure with its description, also as UTF-8 for what().
 */
#include "TransportError.h"

namespace quillmere {

TransportError::TransportError(Kind kind, QString description)
    : m_kind(kind)
    , m_description(std::move(description))
    , m_what(m_description.toUtf8())
{
}

} // namespace quillmere
