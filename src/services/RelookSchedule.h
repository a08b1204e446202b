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
    std::chrono::milliseconds wait() const { return m_wait / s_pace; }
    // Tests that play minutes of Jira's silence in seconds look `pace` times sooner.
    static void setPaceForTests(int pace) { s_pace = std::max(1, pace); }
    // A look was made: the next waits twice as long, up to longestWait.
    void lookedAgain() { m_wait = std::min(m_wait * 2, longestWait); }
    // Something new to look for: looking starts soon again.
    void restart() { m_wait = firstWait; }

private:
    static constexpr std::chrono::milliseconds firstWait = longestWait / 5;

    static inline int s_pace = 1;

    std::chrono::milliseconds m_wait = firstWait;
};

} // namespace quillmere
