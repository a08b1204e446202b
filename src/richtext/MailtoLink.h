#pragma once

#include <QUrl>

namespace quillmere {

// A mailto link rebuilt from what a mail may be started with: the plain addresses, subject, body
// and cc, each decoded and written again. Everything else (attachments in any spelling, other
// headers, a fragment, an address that hides a query) is left behind, so the desktop's mail
// program is never asked to attach a file.
QUrl rebuiltMailtoLink(const QUrl &url);

} // namespace quillmere
