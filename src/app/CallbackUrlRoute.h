#pragma once

#include <QString>

namespace quillmere {

// Whether a URL opened with the application is the OAuth callback: scheme exactly "quillmere"
// and host exactly "callback". The test is made on the raw text because QUrl lowercases the
// scheme and the host.
bool isCallbackURL(const QString &rawURL);

} // namespace quillmere
