#pragma once

#include "TaskOutcome.h"
#include "TokenProvider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTest>

#include <exception>
#include <functional>

namespace quillmere::test {

// A token provider that counts its calls and can fail or act while it refreshes.
class FakeTokenProvider : public TokenProvider
{
public:
    QString token = QStringLiteral("token-1");
    int refreshCalls = 0;
    int tokenCalls = 0;
    std::function<void()> duringRefresh;
    std::exception_ptr refreshError;
    std::exception_ptr tokenError;

    QCoro::Task<> refreshTokenIfNeeded() override;
    QCoro::Task<QString> currentAccessToken() override;
};

// Collects the lines of the "com.quillmere.networking" category, debug lines included.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString text;
    };

    LogCapture();
    ~LogCapture();

    QList<Line> lines;
    // The lines as "debug: …", "info: …", "error: …" for comparing with a table.
    QStringList formatted() const;
};

} // namespace quillmere::test
