/*
 * Declares the board's logging category for the sources that log to it.
 */
#pragma once

#include <QLoggingCategory>

namespace quillmere {

Q_DECLARE_LOGGING_CATEGORY(lcBoardViewModel)

} // namespace quillmere
