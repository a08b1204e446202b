#pragma once

#include "FileBody.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quillmere {

// A prepared request, sent as it is: the retry logic sends the very same value again.
struct HTTPRequest
{
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers; // in the order they were set
    QByteArray body;
    // A body too large for memory, sent in place of `body`.
    std::optional<FileBody> fileBody;
    std::chrono::milliseconds timeout {60000}; // the longest silence allowed on this request

    // A request that changes something on the service. It is sent at most once unless the
    // service said it did nothing (401, 429): after a lost connection or a 5xx the change may
    // have been made, and a second send could make it twice.
    bool isWrite() const { return method != "GET" && method != "HEAD"; }

    // The first value of a header, its name matched in any letter case; empty when missing.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
};

} // namespace quillmere
