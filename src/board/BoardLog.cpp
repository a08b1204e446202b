/*
 * Defines the logging category that the board's messages are written to.
 */
#include "BoardLog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcBoardViewModel, "com.quillmere.board-viewmodel")

} // namespace quillmere
