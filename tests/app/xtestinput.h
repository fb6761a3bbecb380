#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <initializer_list>

namespace norvast::test {

// Real input through the X server's XTest extension: the server treats it as coming from the
// keyboard and the mouse, so it reaches the program the way a user's input does. Xlib stays
// inside the implementation; its macros clash with Qt's names.
class XTestInput {
public:
    XTestInput();  // connects to $DISPLAY
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    // Buttons are X's numbers: 1 left, 2 middle, 3 right, 4 and 5 the wheel up and down.
    void moveTo(QPoint global);
    void press(int button);
    void release(int button);
    void click(int button);

    // Keys by their keysym names: "Down", "x", "Delete"; `held` are pressed around the tap
    // ("Control_L").
    void tapKey(const char* keysymName, std::initializer_list<const char*> held = {});

    // Asks a top-level window to close, as a window manager's close button does.
    void requestClose(unsigned long windowId);

    // Asks the server to resize a top-level window, as a window manager would.
    void resizeWindow(unsigned long windowId, QSize size);

    // Another program's window, in one colour, put over `area` of the screen and taken away
    // again: what lay under it must be painted anew. Without a compositor the server keeps
    // nothing of the windows it covered.
    void cover(QRect area, unsigned long rgb);
    void uncover();

    // Takes a top-level window off the screen and puts it back, as a window manager minimises
    // and restores it: the window's contents are lost meanwhile.
    void unmapWindow(unsigned long windowId);
    void mapWindow(unsigned long windowId);

private:
    void flush();

    void* display_ = nullptr;
    unsigned long cover_ = 0;
};

}  // namespace norvast::test
