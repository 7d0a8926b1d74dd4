// Sends a window the close request a window manager sends when its close button is pressed: a
// WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. (xdotool can only destroy the window or
// kill its client, which is not how a user closes it.)
//   close-request WINDOW_ID        on the display named by DISPLAY
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: close-request WINDOW_ID\n");
        return 2;
    }
    char* end = nullptr;
    unsigned long window = strtoul(argv[1], &end, 0);
    if (*argv[1] == '\0' || *end != '\0')
    {
        fprintf(stderr, "close-request: '%s' is not a window id\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        fprintf(stderr, "close-request: cannot open display '%s'\n", XDisplayName(nullptr));
        return 1;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // The round trip makes sure the message has left before the connection closes.
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
