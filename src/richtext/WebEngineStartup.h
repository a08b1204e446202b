#pragma once

#include <QByteArrayList>

namespace quillmere {

// Starts Qt WebEngine for the editor's web views; must run before the application object is
// made, with the arguments it will be given. Remote debugging, the way into the page's
// developer tools, stays off even when the environment or the command line asks for it: its
// flags are taken out of both.
void startWebEngine(int &argc, char **argv);

// Starts the engine's browser side now, before the window shows. Left to the first editor, it
// would hold the window for a fifth of a second (seconds on a busy machine) at the click into the
// first box, and the keys typed on would show only after it. Call once the application is made.
void warmUpWebEngine();

// The arguments without any remote-debugging flag, in either spelling ("--flag=value" or
// "--flag value") and with one dash or two, as the engine reads them.
QByteArrayList withoutRemoteDebugging(const QByteArrayList &arguments);

// The engine's flags from the environment without any remote-debugging flag, read as the engine
// reads them: quoted ("--flag=value" in quotes) and parted by tabs as well as spaces.
QByteArray withoutRemoteDebuggingFlags(const QByteArray &flags);

} // namespace quillmere
