/*
 * Drives a program under test through its own X connection, which the constructor opens and the
 * destructor closes. Each public action queues Xlib requests and ends in flush(), so the server
 * has processed them by the time the call returns. Apart from uncover() with nothing covered, the
 * actions use the connection unchecked, so a caller must see isOpen() return true first.
 */
#include "xtestinput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace norvast::test {
namespace {

Display* asDisplay(void* display) {
    return static_cast<Display*>(display);
}

}  // namespace

XTestInput::XTestInput() {
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without XTest is treated like no server at all: the connection is closed and
    // isOpen() gives false.
    if (display != nullptr && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    display_ = display;
}

XTestInput::~XTestInput() {
    // The covering window is destroyed through the connection, so this has to come before
    // XCloseDisplay.
    if (display_ != nullptr && cover_ != 0)
        uncover();
    if (display_ != nullptr)
        XCloseDisplay(asDisplay(display_));
}

void XTestInput::moveTo(QPoint global) {
    // Screen -1 means the one the pointer is on. The last argument is a delay in milliseconds, and
    // CurrentTime is 0, so the event happens at once.
    XTestFakeMotionEvent(asDisplay(display_), -1, global.x(), global.y(), CurrentTime);
    flush();
}

void XTestInput::press(int button) {
    XTestFakeButtonEvent(asDisplay(display_), unsigned(button), True, CurrentTime);
    flush();
}

void XTestInput::release(int button) {
    XTestFakeButtonEvent(asDisplay(display_), unsigned(button), False, CurrentTime);
    flush();
}

void XTestInput::click(int button) {
    press(button);
    release(button);
}

void XTestInput::tapKey(const char* keysymName, std::initializer_list<const char*> held) {
    Display* display = asDisplay(display_);
    // A keycode names a key, not a character: "X" gives the same key as "x", so Shift has to be
    // among the held keys.
    auto code = [display](const char* name) {
        return XKeysymToKeycode(display, XStringToKeysym(name));
    };
    for (const char* modifier : held)
        XTestFakeKeyEvent(display, code(modifier), True, CurrentTime);
    XTestFakeKeyEvent(display, code(keysymName), True, CurrentTime);
    XTestFakeKeyEvent(display, code(keysymName), False, CurrentTime);
    for (const char* modifier : held)
        XTestFakeKeyEvent(display, code(modifier), False, CurrentTime);
    flush();
}

void XTestInput::requestClose(unsigned long windowId) {
    Display* display = asDisplay(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(windowId);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(display, Window(windowId), False, NoEventMask, &event);
    flush();
}

void XTestInput::resizeWindow(unsigned long windowId, QSize size) {
    XResizeWindow(asDisplay(display_), Window(windowId), unsigned(size.width()),
                  unsigned(size.height()));
    flush();
}

void XTestInput::cover(QRect area, unsigned long rgb) {
    // cover_ holds one window at most; without this a second cover() would lose the first one's
    // id.
    uncover();
    Display* display = asDisplay(display_);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // placed as asked, whatever manages the windows
    attributes.background_pixel = rgb;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), area.x(), area.y(),
                      unsigned(area.width()), unsigned(area.height()), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    cover_ = window;
    flush();
}

void XTestInput::uncover() {
    if (cover_ == 0)
        return;
    XDestroyWindow(asDisplay(display_), Window(cover_));
    cover_ = 0;
    flush();
}

void XTestInput::unmapWindow(unsigned long windowId) {
    XUnmapWindow(asDisplay(display_), Window(windowId));
    flush();
}

void XTestInput::mapWindow(unsigned long windowId) {
    XMapWindow(asDisplay(display_), Window(windowId));
    flush();
}

void XTestInput::flush() {
    // XSync waits until the server has handled the requests, where XFlush would only send them.
    // False keeps the events already queued.
    XSync(asDisplay(display_), False);
}

}  // namespace norvast::test
