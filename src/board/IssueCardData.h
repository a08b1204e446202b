#pragma once

#include "JiraIssue.h"

#include <QVariantMap>

namespace quillmere {

// What a card and its drag preview draw of an issue, in the issue's JSON shape: the key and the
// few fields a card shows, never the description, comments or other heavy fields. Its texts are
// as shown (see ShownName.h).
QVariantMap issueCardData(const JiraIssue &issue);

} // namespace quillmere
