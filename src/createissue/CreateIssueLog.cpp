/*
 * Defines the logging category shared by the code that creates issues.
 */
#include "CreateIssueLog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcCreateIssue, "com.quillmere.create-issue-viewmodel")

} // namespace quillmere
