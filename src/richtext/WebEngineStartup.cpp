#include "WebEngineStartup.h"

#include <QtWebEngineQuick/QQuickWebEngineProfile>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <algorithm>

namespace quillmere {

namespace {

// The engine trims white space around each argument before it reads it as a flag.
bool isRemoteDebuggingFlag(const QByteArray &argument)
{
    const QByteArray flag = argument.trimmed();
    if (!flag.startsWith('-'))
        return false;
    const qsizetype dashes = flag.startsWith("--") ? 2 : 1;
    return flag.mid(dashes).toLower().startsWith("remote-debugging");
}

// The value of a flag written apart from it: a port, an address or a pipe's name, never
// another flag or the quillmere:// address the desktop opens us with.
bool isSeparateValue(const QByteArray &argument)
{
    const QByteArray value = argument.trimmed();
    return !value.startsWith('-') && !value.contains("://");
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

bool isBlank(char character)
{
    return character == ' ' || character == '\t' || character == '\n' || character == '\v'
        || character == '\f' || character == '\r';
}

// An argument that holds white space is quoted, so that it reads back whole.
QByteArray quotedIfNeeded(const QByteArray &argument)
{
    return std::any_of(argument.cbegin(), argument.cend(), isBlank) ? '"' + argument + '"' : argument;
}

QByteArrayList chromiumFlagArguments(const QByteArray &flags)
{
    // Quotes group, and are dropped, anywhere in an argument ("--a"=b is --a=b); outside them any
    // white space parts arguments. Splitting at tabs and line breaks as well takes apart more
    // than the engine does, never less.
    QByteArrayList arguments;
    QByteArray argument;
    bool quoted = false;
    for (const char character : flags) {
        if (character == '"') {
            quoted = !quoted;
        } else if (quoted || !isBlank(character)) {
            argument.append(character);
        } else if (!argument.isEmpty()) {
            arguments.append(argument);
            argument.clear();
        }
    }
    if (!argument.isEmpty())
        arguments.append(argument);
    return arguments;
}

} // namespace

QByteArray withoutRemoteDebuggingFlags(const QByteArray &flags)
{
    QByteArrayList kept;
    for (const QByteArray &argument : withoutRemoteDebugging(chromiumFlagArguments(flags)))
        kept.append(quotedIfNeeded(argument));
    return kept.join(' ');
}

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
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withoutRemoteDebuggingFlags(flags));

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

void warmUpWebEngine()
{
    // The editors' profile: making it starts the engine.
    QQuickWebEngineProfile::defaultProfile();
}

} // namespace quillmere
