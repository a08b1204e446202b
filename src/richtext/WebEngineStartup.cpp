#include "WebEngineStartup.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace quillmere {

namespace {

bool isRemoteDebuggingFlag(const QByteArray &argument)
{
    if (!argument.startsWith('-'))
        return false;
    const qsizetype dashes = argument.startsWith("--") ? 2 : 1;
    return argument.mid(dashes).toLower().startsWith("remote-debugging");
}

// The value of a flag written apart from it: a port, an address or a pipe's name, never
// another flag or the quillmere:// address the desktop opens us with.
bool isSeparateValue(const QByteArray &argument)
{
    return !argument.startsWith('-') && !argument.contains("://");
}

// The positions of the arguments that are not remote debugging, in order.
QList<qsizetype> keptPositions(const QByteArrayList &arguments)
{
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments.at(i);
        if (!isRemoteDebuggingFlag(argument))
            kept.append(i);
        else if (!argument.contains('=') && i + 1 < arguments.size() && isSeparateValue(arguments.at(i + 1)))
            ++i;
    }
    return kept;
}

} // namespace

QByteArrayList withoutRemoteDebugging(const QByteArrayList &arguments)
{
    QByteArrayList kept;
    for (const qsizetype position : keptPositions(arguments))
        kept.append(arguments.at(position));
    return kept;
}

void startWebEngine(int &argc, char **argv)
{
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withoutRemoteDebugging(flags.split(' ')).join(' '));

    // The engine reads its flags from the application's arguments, which are copied from argv.
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const QList<qsizetype> kept = keptPositions(arguments);
    for (qsizetype i = 0; i < kept.size(); ++i)
        argv[i] = argv[kept.at(i)];
    argc = int(kept.size());
    argv[argc] = nullptr;
    QtWebEngineQuick::initialize();
}

} // namespace quillmere
