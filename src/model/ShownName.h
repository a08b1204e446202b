#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace quillmere {

// A name from the service as shown (a user, file, project, board, status, site …): without the
// bidirectional controls (overrides, embeddings, isolates, marks) a name could use to show its
// letters in another order ("\u202Egnp.exe" as "exe.png"), and on one line: each run of line
// breaks, tabs and other control characters is one space. Every view shows names through here.
QString shownName(const QString &name);

// A message for the user that may carry such names (a column, a status, a file, Jira's own
// reason), as shown: it keeps its lines, each cleaned as a name; none stays none.
std::optional<QString> shownMessage(const std::optional<QString> &message);

// A record from the service as a view shows it (an issue for a card, the detail panel or a
// picker): every text in it, at any depth, through shownName. Keys are the client's and stay.
QJsonValue shownJson(const QJsonValue &value);

} // namespace quillmere
