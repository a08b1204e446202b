#pragma once

#include "FakeJiraServer.h"
#include "TestBounds.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace quillmere {

// Whether the answers to the requests `server` has received, held back by at most `heldFor`,
// have reached the client by now: a request of the test's own, sent now and held longer, is
// answered after them. A test that proves a late answer changes nothing checks once this holds.
[[nodiscard]] inline bool waitForHeldAnswers(FakeJiraServer &server, std::chrono::milliseconds heldFor)
{
    const QString path = QStringLiteral("/held-answer");
    server.injectFault("GET", path, {.delay = heldFor + std::chrono::milliseconds(400)});
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(server.baseUrl().resolved(QUrl(path)))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    return reply->isFinished() || finished.wait(testBound(10000) + int(heldFor.count()));
}

} // namespace quillmere
