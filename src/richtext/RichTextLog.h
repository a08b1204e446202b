/*
 * Declares the logging categories that sources including this header share.
 */
#pragma once

#include <QLoggingCategory>

namespace quillmere {

Q_DECLARE_LOGGING_CATEGORY(lcRichText)
Q_DECLARE_LOGGING_CATEGORY(lcTipTapEditor)

} // namespace quillmere
