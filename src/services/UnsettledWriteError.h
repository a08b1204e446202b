#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace quillmere {

// An earlier write of the same kind to the same place went unanswered and whether Jira made it
// could not be found out now: nothing was sent, so that it is never made twice. Trying again
// looks again.
class UnsettledWriteError : public std::exception
{
public:
    // `write`: what went unanswered ("comment", "upload of report.txt"); `reason`: why the
    // lookup could not run.
    UnsettledWriteError(QString write, QString reason);

    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_write;
    QString m_reason;
    QByteArray m_what;
};

} // namespace quillmere
