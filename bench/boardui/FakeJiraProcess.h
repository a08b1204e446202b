#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace quillmere {

// The fake Jira Cloud in a process of its own, so that what it holds of the site is not counted
// as the application's memory. Reports every request it receives.
class FakeJiraProcess : public QObject
{
    Q_OBJECT

public:
    // Serves `siteDirectory` with every answer held back by `latency`, and leaves the token file
    // that signs the application in inside `tokenDirectory`. The server also takes `accessToken`
    // from a tool beside the application. `siteOptions` go to the server as they are
    // ("--long-issue", "ORB-900").
    FakeJiraProcess(const QString &siteDirectory, const QString &tokenDirectory,
                    std::chrono::milliseconds latency, const QString &accessToken,
                    const QStringList &siteOptions = {});
    ~FakeJiraProcess() override;

    // Waits until the server has printed its environment; false if it did not start.
    bool waitUntilServing();
    // QUILLMERE_API_URL, QUILLMERE_CLIENT_ID, … as the server printed them.
    const QProcessEnvironment &environment() const { return m_environment; }
    // Reports at once the requests the server has written out so far, which otherwise come in
    // with the next turn of the event loop.
    void readWrittenLines();
    // The server's own resident memory, in megabytes.
    double residentMegabytes() const;

signals:
    void requestReceived(const QByteArray &method, const QString &path);

private:
    void readLines();

    QProcess m_process;
    QProcessEnvironment m_environment;
    bool m_serving = false;
};

} // namespace quillmere
