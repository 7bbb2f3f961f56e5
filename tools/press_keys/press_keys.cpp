// qd_press_keys DISPLAY KEY...: presses and releases each key (X key names such as "Return" or "t") on the
// display through XTest, with the pointer at the screen's centre: on a display without a window manager
// the keyboard follows the pointer, so the keys go to the window there (the client's, alone on a soak
// lane's display). Exit code 1 when the display or the key cannot be had. libX11 and libXtst are opened at
// run time, so the tool links no X library.
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace {

template <typename F> bool find(void *library, const char *name, F &out)
{
    out = library != nullptr ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    return out != nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: qd_press_keys DISPLAY KEY...\n");
        return 2;
    }
    void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void *xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    Display *(*open_display)(const char *) = nullptr;
    int (*close_display)(Display *) = nullptr;
    KeySym (*string_to_keysym)(const char *) = nullptr;
    KeyCode (*keysym_to_keycode)(Display *, KeySym) = nullptr;
    int (*warp_pointer)(Display *, Window, Window, int, int, unsigned, unsigned, int, int) = nullptr;
    int (*sync)(Display *, Bool) = nullptr;
    int (*fake_key)(Display *, unsigned, Bool, unsigned long) = nullptr;
    if (!find(x11, "XOpenDisplay", open_display) || !find(x11, "XCloseDisplay", close_display) ||
        !find(x11, "XStringToKeysym", string_to_keysym) || !find(x11, "XKeysymToKeycode", keysym_to_keycode) ||
        !find(x11, "XWarpPointer", warp_pointer) || !find(x11, "XSync", sync) ||
        !find(xtest, "XTestFakeKeyEvent", fake_key)) {
        std::fprintf(stderr, "qd_press_keys: libX11 or libXtst cannot be opened\n");
        return 1;
    }
    Display *display = open_display(argv[1]);
    if (display == nullptr) {
        std::fprintf(stderr, "qd_press_keys: cannot open display %s\n", argv[1]);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const Screen *screen = DefaultScreenOfDisplay(display);
    warp_pointer(display, 0, root, 0, 0, 0, 0, screen->width / 2, screen->height / 2);
    sync(display, False);
    int status = 0;
    for (int i = 2; i < argc && status == 0; ++i) {
        const KeySym symbol = string_to_keysym(argv[i]);
        const KeyCode code = symbol == NoSymbol ? 0 : keysym_to_keycode(display, symbol);
        if (code == 0) {
            std::fprintf(stderr, "qd_press_keys: no key for %s\n", argv[i]);
            status = 1;
            break;
        }
        fake_key(display, code, True, 0);
        fake_key(display, code, False, 0);
        sync(display, False);
        usleep(30000);
    }
    close_display(display);
    return status;
}
