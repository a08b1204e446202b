#pragma once

#include <algorithm>
#include <chrono>

namespace quillmere {

// When writes whose answer was lost are looked for again while nothing else settles them: soon
// after the first is kept, then after waits that double up to the longest. A short outage is so
// over for the user within seconds, and a long one costs Jira one look every `longest`.
class RelookSchedule
{
public:
    static constexpr std::chrono::milliseconds first {3000};
    static constexpr std::chrono::milliseconds longest {15000};

    // The wait before the next look.
    std::chrono::milliseconds wait() const { return m_wait; }
    // A look ran and left writes kept: the next one waits longer.
    void lengthen() { m_wait = std::min(m_wait * 2, longest); }
    // Nothing was kept: the next write kept is looked for soon again.
    void restart() { m_wait = first; }

private:
    std::chrono::milliseconds m_wait = first;
};

} // namespace quillmere
