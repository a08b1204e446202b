/*
 * Declares the logging category that the issue detail sources share.
 */
#pragma once

#include <QLoggingCategory>

namespace quillmere {

Q_DECLARE_LOGGING_CATEGORY(lcIssueDetailViewModel)

} // namespace quillmere
