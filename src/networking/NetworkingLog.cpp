/*
 * Defines the logging category by which networking messages can be filtered.
 */
#include "NetworkingLog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcNetworking, "com.quillmere.networking")

} // namespace quillmere
