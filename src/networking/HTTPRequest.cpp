/*
 * Looks headers up by a linear, case-insensitive scan of the list, which holds one entry per name
 * as long as entries are added through setHeader().
 */
#include "HTTPRequest.h"

namespace quillmere {

QByteArray HTTPRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A header stored with an empty value gives the same result; hasHeader() tells the two apart.
    return {};
}

bool HTTPRequest::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [&](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void HTTPRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            // Overwrites in place, so the entry keeps its position and its name's first spelling:
            // setting "accept" after "Accept" changes only the value.
            header.second = value;
            return;
        }
    }
    headers.append({name, value});
}

} // namespace quillmere
