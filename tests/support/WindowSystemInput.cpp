/*
 * Turns pointer, button and key calls into XTest requests over one X connection, which the object
 * owns from constructor to destructor. Clicks and wheel notches are built from moveTo() and
 * button(), and requests end in sync(). A null m_display means no usable connection, and input
 * calls then do nothing.
 */
#include "WindowSystemInput.h"

#include <QByteArray>
#include <QList>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <cstdlib>

namespace quillmere {

namespace {

constexpr unsigned int leftButton = 1;
// The wheel, as X reports it: a press and release of button 4 (up) or 5 (down) per notch.
constexpr unsigned int wheelUp = 4;
constexpr unsigned int wheelDown = 5;

} // namespace

WindowSystemInput::WindowSystemInput()
    : m_display(XOpenDisplay(nullptr))
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // A display without XTest is closed at once, so null covers both failures and the destructor
    // closes only what is still open.
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

WindowSystemInput::~WindowSystemInput()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void WindowSystemInput::moveTo(QPoint point)
{
    if (!m_display)
        return;
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), point.x(), point.y(), CurrentTime);
    sync();
}

void WindowSystemInput::press(QPoint point)
{
    // A fake button event carries no position, so the pointer has to arrive first.
    moveTo(point);
    button(leftButton, true);
}

void WindowSystemInput::release()
{
    button(leftButton, false);
}

void WindowSystemInput::click(QPoint point)
{
    press(point);
    release();
}

void WindowSystemInput::wheel(QPoint point, int notches)
{
    moveTo(point);
    // With -2 this sends two press and release pairs of button 4; with 0 the pointer only moves.
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        button(notches > 0 ? wheelDown : wheelUp, true);
        button(notches > 0 ? wheelDown : wheelUp, false);
    }
}

void WindowSystemInput::key(const char *name)
{
    if (!m_display)
        return;
    QList<KeyCode> chord;
    for (const QByteArray &part : QByteArray(name).split('+')) {
        const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(part.constData()));
        // The whole chord is looked up before anything is pressed, so an unknown name leaves no
        // key held down.
        if (code == 0)
            return;
        chord.append(code);
    }
    for (const KeyCode code : std::as_const(chord))
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    for (auto code = chord.crbegin(); code != chord.crend(); ++code)
        XTestFakeKeyEvent(m_display, *code, False, CurrentTime);
    sync();
}

void WindowSystemInput::button(unsigned int button, bool down)
{
    if (!m_display)
        return;
    XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
    sync();
}

void WindowSystemInput::sync()
{
    // Waits for the server to process the requests; False keeps queued events. Callers check
    // m_display first.
    XSync(m_display, False);
}

} // namespace quillmere
