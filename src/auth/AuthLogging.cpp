/*
 * Defines the logging category that the sign-in code writes to.
 */
#include "AuthLogging.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcAuth, "com.quillmere.auth")

} // namespace quillmere
