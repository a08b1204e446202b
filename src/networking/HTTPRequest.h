#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <chrono>

namespace quillmere {

// A prepared request, sent as it is: the retry logic sends the very same value again.
struct HTTPRequest
{
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers; // in the order they were set
    QByteArray body;
    std::chrono::milliseconds timeout {60000}; // the longest silence allowed on this request
    // Sending it again after an unknown outcome (a time-out, a lost connection, a 5xx) could
    // create a second resource; only a 429, which the service did not process, is retried.
    bool createsResource = false;

    // The first value of a header, its name matched in any letter case; empty when missing.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
};

} // namespace quillmere
