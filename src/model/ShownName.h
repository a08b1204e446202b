#pragma once

#include <QString>

namespace quillmere {

// A name from the service as shown (a user, file, project, board, status, site …): without the
// bidirectional controls (overrides, embeddings, isolates, marks) a name could use to show its
// letters in another order ("\u202Egnp.exe" as "exe.png"). Every view shows names through here.
QString shownName(const QString &name);

} // namespace quillmere
