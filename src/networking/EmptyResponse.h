#pragma once

#include "JsonReader.h"

namespace quillmere {

// The result of calls whose answer carries nothing the caller needs. Any JSON value decodes
// to it; the executor skips decoding altogether when the body is empty.
struct EmptyResponse
{
    static EmptyResponse fromJson(const JsonReader &) { return {}; }
    bool operator==(const EmptyResponse &) const = default;
};

template<>
inline constexpr bool jsonAcceptsNull<EmptyResponse> = true;

} // namespace quillmere
