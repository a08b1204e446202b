/*
 * Runs the fake server as a child process and turns its standard output into state and signals.
 * The output has two phases: first NAME=value lines, collected as the environment until the client
 * secret arrives, then one line per request, each emitted as a signal. The waiting methods parse
 * nothing themselves; they let QProcess read, which calls the line reader.
 */
#include "FakeJiraProcess.h"

#include "ResidentMemory.h"

#include <QDeadlineTimer>

namespace quillmere {

FakeJiraProcess::FakeJiraProcess(const QString &siteDirectory, const QString &tokenDirectory,
                                 std::chrono::milliseconds latency, const QString &accessToken,
                                 const QStringList &siteOptions)
{
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &FakeJiraProcess::readLines);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QUILLMERE_FAKEJIRA_PROGRAM),
                    QStringList {QStringLiteral("--log-requests"), QStringLiteral("--auth-dir"),
                                 tokenDirectory, QStringLiteral("--latency"),
                                 QString::number(latency.count()), QStringLiteral("--grant-token"),
                                 accessToken}
                        + siteOptions + QStringList {siteDirectory});
}

FakeJiraProcess::~FakeJiraProcess()
{
    // Asks politely first and gives the server five seconds to exit before killing it.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

bool FakeJiraProcess::waitUntilServing()
{
    // A large site takes the server a while to read.
    QDeadlineTimer deadline(120000);
    // Reading sets `m_serving` through readLines(). The state check ends the wait early when the
    // server exits or never started.
    while (!m_serving && m_process.state() != QProcess::NotRunning && !deadline.hasExpired())
        m_process.waitForReadyRead(int(deadline.remainingTime()));
    return m_serving;
}

double FakeJiraProcess::residentMegabytes() const
{
    return quillmere::residentMegabytes(m_process.processId());
}

void FakeJiraProcess::readWrittenLines()
{
    // Each read reports its lines through readyReadStandardOutput.
    while (m_process.waitForReadyRead(0)) { }
}

void FakeJiraProcess::readLines()
{
    // A line still without its newline stays buffered until the rest arrives.
    while (m_process.canReadLine()) {
        const QByteArray line = m_process.readLine().trimmed();
        if (!m_serving) {
            const qsizetype equals = line.indexOf('=');
            m_environment.insert(QString::fromUtf8(line.left(equals)),
                                 QString::fromUtf8(line.mid(equals + 1)));
            // The secret is the last line of the environment.
            m_serving = line.startsWith("QUILLMERE_CLIENT_SECRET=");
            continue;
        }
        // Splits at the first space only: "GET /a b" gives the method "GET" and the path "/a b".
        const qsizetype space = line.indexOf(' ');
        emit requestReceived(line.left(space), QString::fromUtf8(line.mid(space + 1)));
    }
}

} // namespace quillmere
