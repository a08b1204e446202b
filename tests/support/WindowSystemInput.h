#pragma once

#include <QPoint>

struct _XDisplay;

namespace quillmere {

// Input as the X server's XTest extension makes it: keys, clicks, the wheel and drags go through
// the window system to whichever window is under the pointer or holds the keyboard's focus, as a
// person's do. Points are on the screen. Each call returns once the X server has taken its input.
class WindowSystemInput
{
public:
    // On the X display in DISPLAY; isOpen() says whether it could be reached and has XTest.
    WindowSystemInput();
    ~WindowSystemInput();
    WindowSystemInput(const WindowSystemInput &) = delete;
    WindowSystemInput &operator=(const WindowSystemInput &) = delete;

    bool isOpen() const { return m_display != nullptr; }

    void moveTo(QPoint point);
    void press(QPoint point);
    void release();
    void click(QPoint point);
    // `notches` down the page when positive, up when negative.
    void wheel(QPoint point, int notches);
    // A key by its X name, e.g. "s", "BackSpace", "Escape"; or a chord of them joined by "+",
    // held down in turn and let go in reverse, e.g. "Control_L+Alt_L+s".
    void key(const char *name);

private:
    void button(unsigned int button, bool down);
    void sync();

    _XDisplay *m_display = nullptr;
};

} // namespace quillmere
