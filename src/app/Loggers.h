#pragma once

#include <QLoggingCategory>

namespace quillmere {

// Program-wide loggers: "board" serves the main view's auto-refresh, "ui" the window frame.
Q_DECLARE_LOGGING_CATEGORY(lcBoard)
Q_DECLARE_LOGGING_CATEGORY(lcUi)

// The application shell's own loggers.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
Q_DECLARE_LOGGING_CATEGORY(lcAppState)
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics)
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace quillmere
