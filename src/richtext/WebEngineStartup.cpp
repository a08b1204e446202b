#include "WebEngineStartup.h"

#include <QByteArrayList>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

namespace quillmere {

void startWebEngine()
{
    qunsetenv("QTWEBENGINE_REMOTE_DEBUGGING");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.isEmpty()) {
        QByteArrayList kept;
        for (const QByteArray &flag : flags.split(' ')) {
            if (!flag.isEmpty() && !flag.startsWith("--remote-debugging"))
                kept.append(flag);
        }
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept.join(' '));
    }
    QtWebEngineQuick::initialize();
}

} // namespace quillmere
