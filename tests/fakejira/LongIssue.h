#pragma once

#include <QString>

namespace quillmere {

class FakeJiraSite;

// Adds to the sample site an issue as long as real ones get: a description of about 45 KB (150
// paragraphs, unless another number is given) and 150 comments, made from ORB-7 and ORB-8's.
void addLongIssue(FakeJiraSite &site, const QString &key, int paragraphs = 150);

} // namespace quillmere
