/*
 * Starts an Xvfb server in the constructor, blocking until one reports its display number or the
 * numbers run out, and stops it in the destructor; an empty name is the only sign of failure.
 */
#include "XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>

namespace quillmere {

namespace {

constexpr int firstNumber = 300;
constexpr int numbersTried = 50;

} // namespace

XvfbDisplay::XvfbDisplay(QSize screen)
{
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    for (int number = firstNumber; number < firstNumber + numbersTried && m_name.isEmpty(); ++number) {
        // Only the file's presence counts, so a lock left by a dead server also rules its number
        // out.
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        // The server writes its number to standard output once it takes connections; it ends at
        // once when another server holds the number.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                        QStringLiteral("+extension"), QStringLiteral("GLX"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-displayfd"), QStringLiteral("1")});
        if (!m_server.waitForStarted(5000))
            return;
        const QDeadlineTimer deadline(20000);
        // Output may come in pieces, so this waits for a whole line; the 20 s cover all rounds
        // together.
        while (m_server.state() == QProcess::Running && !m_server.canReadLine() && !deadline.hasExpired())
            m_server.waitForReadyRead(int(deadline.remainingTime()));
        if (m_server.canReadLine() && m_server.readLine().trimmed().toInt() == number) {
            m_name = QStringLiteral(":%1").arg(number);
        } else {
            // QProcess refuses to start while its process runs, so this one must end before the
            // next number is tried.
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
}

XvfbDisplay::~XvfbDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    // Collects the process after a kill; returns at once if it has already ended.
    m_server.waitForFinished(2000);
}

} // namespace quillmere
