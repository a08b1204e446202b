#pragma once

#include <QProcess>
#include <QSize>

namespace quillmere {

// An X display of the bench's own: Xvfb with GLX, whose OpenGL Mesa draws, on the first free
// display number from a high one up, so that it stays clear of a desktop's and of test runs'.
// Stopped when this goes.
class XvfbDisplay
{
public:
    explicit XvfbDisplay(QSize screen);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // The display's name, e.g. ":300", or empty when no Xvfb could be started.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace quillmere
