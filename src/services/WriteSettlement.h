#pragma once

namespace quillmere {

// How a write whose answer was lost ended once looked for: Jira made it, did not make it, or no
// longer has its target (an issue deleted, or out of the user's sight), which took the write with it.
enum class WriteSettlement { Made, NotMade, TargetGone };

} // namespace quillmere
