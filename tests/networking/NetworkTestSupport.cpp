/*
 * Stands in for the real token source and log output in the networking tests. The provider's
 * coroutines count a call, then throw the stored exception if a test set one. A capture works
 * through file-level pointers, because Qt's message handler and category filter are plain
 * functions that carry no object. Its constructor installs both and its destructor puts the
 * earlier ones back, so one capture may live at a time.
 */
#include "NetworkTestSupport.h"

#include <QLoggingCategory>

namespace quillmere::test {

QCoro::Task<> FakeTokenProvider::refreshTokenIfNeeded()
{
    // Counted before the hook and the error, so a failing refresh counts too.
    ++refreshCalls;
    if (duringRefresh)
        duringRefresh();
    if (refreshError)
        std::rethrow_exception(refreshError);
    co_return;
}

QCoro::Task<QString> FakeTokenProvider::currentAccessToken()
{
    ++tokenCalls;
    if (tokenError)
        std::rethrow_exception(tokenError);
    // A copy: g++ 12 moves from a member named alone in co_return.
    co_return QString(token);
}

namespace {

LogCapture *activeCapture = nullptr;
QtMessageHandler previousHandler = nullptr;
QLoggingCategory::CategoryFilter previousFilter = nullptr;

bool isNetworkingCategory(const char *name)
{
    return name && qstrcmp(name, "com.quillmere.networking") == 0;
}

// The test registration turns debug lines off; these tests read them.
void enableNetworkingDebug(QLoggingCategory *category)
{
    if (previousFilter)
        previousFilter(category);
    if (isNetworkingCategory(category->categoryName()))
        category->setEnabled(QtDebugMsg, true);
}

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (activeCapture && isNetworkingCategory(context.category))
        activeCapture->lines.append({type, message});
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    activeCapture = this;
    previousHandler = qInstallMessageHandler(collect);
    previousFilter = QLoggingCategory::installFilter(enableNetworkingDebug);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::installFilter(previousFilter);
    qInstallMessageHandler(previousHandler);
    activeCapture = nullptr;
}

QStringList LogCapture::formatted() const
{
    QStringList result;
    for (const Line &line : lines) {
        // Warnings and criticals also read "error", as only debug and info have their own word.
        const char *level = line.type == QtDebugMsg ? "debug" : line.type == QtInfoMsg ? "info" : "error";
        result.append(QString::fromLatin1(level) + QStringLiteral(": ") + line.text);
    }
    return result;
}

} // namespace quillmere::test
