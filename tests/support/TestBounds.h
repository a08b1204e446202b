#pragma once

#include <QtGlobal>

#include <algorithm>

namespace quillmere {

// How many times longer than in a plain build a test waits for what it waits on. A sanitized
// build on a busy machine runs many times slower; its test registration says how much slower in
// QUILLMERE_TEST_SLOWNESS, which also grows the time each test function and program may take.
inline int testSlowness()
{
    static const int slowness = std::max(1, qEnvironmentVariableIntValue("QUILLMERE_TEST_SLOWNESS"));
    return slowness;
}

// A wait's bound of `milliseconds` in a plain build, grown with the build's slowness.
inline int testBound(int milliseconds)
{
    return milliseconds * testSlowness();
}

} // namespace quillmere
