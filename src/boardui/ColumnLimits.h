#pragma once

#include <optional>

namespace quillmere {

// Where a column's issue count stands against its work-in-progress limits; over wins.
enum class LimitState { Within, Over, Under };

inline LimitState limitState(int count, std::optional<int> minLimit, std::optional<int> maxLimit)
{
    if (maxLimit && count > *maxLimit)
        return LimitState::Over;
    if (minLimit && count < *minLimit)
        return LimitState::Under;
    return LimitState::Within;
}

} // namespace quillmere
