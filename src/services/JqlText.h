#pragma once

#include <QString>

namespace quillmere {

// A value placed in a JQL query as one quoted string, whatever it holds: quotation marks,
// backslashes and line breaks are escaped, so no value can change the query's structure.
QString jqlQuoted(const QString &value);

} // namespace quillmere
