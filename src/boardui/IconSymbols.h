#pragma once

#include <QString>

namespace quillmere {

// A symbol and the name of its colour ("red", "secondary", …) as the icon tables give them.
struct SymbolChoice
{
    QString symbol;
    QString color;
    bool operator==(const SymbolChoice &) const = default;
};

// The fallback symbol of an issue type or priority, chosen by a case-insensitive substring of
// its name; an absent entity passes an empty name and gets the last row.
SymbolChoice issueTypeSymbol(const QString &typeName);
SymbolChoice prioritySymbol(const QString &priorityName);

// The sidebar's symbol for a board type, compared in lower case.
QString boardTypeSymbol(const QString &boardType);

} // namespace quillmere
