/*
 * Defines the logging categories. Qt filter rules match their dotted names, so
 * com.quillmere.*=false silences them all at once.
 */
#include "Loggers.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcBoard, "com.quillmere.board")
Q_LOGGING_CATEGORY(lcUi, "com.quillmere.ui")
Q_LOGGING_CATEGORY(lcSettings, "com.quillmere.settings")
Q_LOGGING_CATEGORY(lcAppState, "com.quillmere.app-state")
Q_LOGGING_CATEGORY(lcAnalytics, "com.quillmere.analytics")
Q_LOGGING_CATEGORY(lcUpdates, "com.quillmere.updates")
Q_LOGGING_CATEGORY(lcApp, "com.quillmere.app")

} // namespace quillmere
