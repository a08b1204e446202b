#pragma once

#include <QString>

#include <exception>

namespace quillmere {

// The text a failed sign-in step shows the user: an error's own message where it has one.
QString describeError(const std::exception_ptr &error);

} // namespace quillmere
