#pragma once

#include <QString>

namespace quillmere {

// Jira's reasons as long as they come: `lines` lines, each naming its number ("Line 7 of 200:
// …"), as a workflow validator's or a gateway's report.
QString manyLinedJiraError(int lines = 200);

// One word of `letters` letters and no space to break it at, as an encoded value Jira quotes.
QString unbrokenJiraError(int letters = 5000);

} // namespace quillmere
