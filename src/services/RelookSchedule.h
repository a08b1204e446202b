#pragma once

#include <algorithm>
#include <chrono>

namespace quillmere {

// When to look in Jira again for what it has not confirmed: soon at first, as an answer lost once
// is often followed by one that arrives, then less and less often, at most every `longestWait`.
class RelookSchedule
{
public:
    static constexpr std::chrono::milliseconds longestWait {15000};

    // The wait before the next look.
    std::chrono::milliseconds wait() const { return m_wait; }
    // A look was made: the next waits twice as long, up to longestWait.
    void lookedAgain() { m_wait = std::min(m_wait * 2, longestWait); }
    // Something new to look for: looking starts soon again.
    void restart() { m_wait = firstWait; }

private:
    static constexpr std::chrono::milliseconds firstWait = longestWait / 5;

    std::chrono::milliseconds m_wait = firstWait;
};

} // namespace quillmere
