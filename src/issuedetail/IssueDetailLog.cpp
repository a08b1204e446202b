/*
 * Defines the logging category the issue detail code writes to.
 */
#include "IssueDetailLog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcIssueDetailViewModel, "com.quillmere.issue-detail-viewmodel")

} // namespace quillmere
