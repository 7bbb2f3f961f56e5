// libX11 is opened at run time, so the test binaries link no X library; its headers stay out of the tests,
// whose names they would clash with.
#include "x_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <unistd.h>

namespace qd_e2e {
namespace {

// Reaches an X server with functions looked up at run time, to read a window's pixels, send it
// keys and clicks, move the pointer or read the cursor's shape. Each public function loads libX11
// for that one call, checks the entry points it needs, opens its own display connection and closes
// it again before the library is released. Those that act on a window find it by its exact title,
// searching down from the root window. Failures come back as false with the reason in `why`, so a
// test can report them.
class x_library {
public:
    // When the library cannot be opened, the function pointers all keep their null defaults, so
    // usable() is false and callers stop before calling through any of them.
    x_library() : handle_(dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL))
    {
        if (handle_ == nullptr)
            return;
        open_display = reinterpret_cast<decltype(open_display)>(dlsym(handle_, "XOpenDisplay"));
        close_display = reinterpret_cast<decltype(close_display)>(dlsym(handle_, "XCloseDisplay"));
        query_tree = reinterpret_cast<decltype(query_tree)>(dlsym(handle_, "XQueryTree"));
        fetch_name = reinterpret_cast<decltype(fetch_name)>(dlsym(handle_, "XFetchName"));
        get_attributes = reinterpret_cast<decltype(get_attributes)>(dlsym(handle_, "XGetWindowAttributes"));
        get_image = reinterpret_cast<decltype(get_image)>(dlsym(handle_, "XGetImage"));
        x_free = reinterpret_cast<decltype(x_free)>(dlsym(handle_, "XFree"));
        string_to_keysym = reinterpret_cast<decltype(string_to_keysym)>(dlsym(handle_, "XStringToKeysym"));
        keysym_to_keycode = reinterpret_cast<decltype(keysym_to_keycode)>(dlsym(handle_, "XKeysymToKeycode"));
        warp_pointer = reinterpret_cast<decltype(warp_pointer)>(dlsym(handle_, "XWarpPointer"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(handle_, "XFlush"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(handle_, "XSync"));
        intern_atom = reinterpret_cast<decltype(intern_atom)>(dlsym(handle_, "XInternAtom"));
        get_property = reinterpret_cast<decltype(get_property)>(dlsym(handle_, "XGetWindowProperty"));
        // A window can go between the listing of the tree and a look at it (a message box answered, a
        // client ended): Xlib's own handler would end the test process for that BadWindow; the call that
        // met it fails instead.
        using error_handler = int (*)(Display *, XErrorEvent *);
        if (auto set_handler = reinterpret_cast<error_handler (*)(error_handler)>(dlsym(handle_, "XSetErrorHandler")))
            set_handler([](Display *, XErrorEvent *) { return 0; });
    }
    // Displays opened through this object must be closed before it goes, since the code behind
    // close_display is unloaded here. The functions below declare it first, so it is destroyed
    // last.
    ~x_library()
    {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    // A copy would hold the same handle and close it a second time.
    x_library(const x_library &) = delete;
    x_library &operator=(const x_library &) = delete;

    // Covers only what finding and capturing a window need. The input functions test their extra
    // pointers themselves, and window_title() does without intern_atom and get_property when they
    // are null.
    bool usable() const
    {
        return open_display && close_display && query_tree && fetch_name && get_attributes && get_image && x_free;
    }

    // The constructor casts each symbol to the type declared here. dlsym returns an untyped
    // address, so the compiler cannot notice a signature that differs from Xlib's.
    Display *(*open_display)(const char *) = nullptr;
    int (*close_display)(Display *) = nullptr;
    Status (*query_tree)(Display *, Window, Window *, Window *, Window **, unsigned int *) = nullptr;
    Status (*fetch_name)(Display *, Window, char **) = nullptr;
    Status (*get_attributes)(Display *, Window, XWindowAttributes *) = nullptr;
    XImage *(*get_image)(Display *, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    int (*x_free)(void *) = nullptr;
    KeySym (*string_to_keysym)(const char *) = nullptr;
    KeyCode (*keysym_to_keycode)(Display *, KeySym) = nullptr;
    int (*warp_pointer)(Display *, Window, Window, int, int, unsigned int, unsigned int, int, int) = nullptr;
    int (*flush)(Display *) = nullptr;
    int (*sync)(Display *, Bool) = nullptr;
    Atom (*intern_atom)(Display *, const char *, Bool) = nullptr;
    int (*get_property)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                        unsigned long *, unsigned char **) = nullptr;

private:
    void *handle_;
};

// The window's title: WM_NAME when it is plain text, else the UTF-8 _NET_WM_NAME (SDL's message box sets
// only UTF-8 names in a UTF-8 locale); "" when it has neither.
std::string window_title(x_library &x, Display *display, Window window)
{
    std::string title;
    char *name = nullptr;
    // A window that has WM_NAME is settled here, and the UTF-8 property is not consulted. The
    // string belongs to Xlib and is copied before it is freed.
    if (x.fetch_name(display, window, &name) && name != nullptr) {
        title = name;
        x.x_free(name);
        return title;
    }
    if (!x.intern_atom || !x.get_property)
        return title;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *bytes = nullptr;
    // The length of 1024 counts 32-bit units, so at most 4096 bytes of the title are read. Success
    // alone does not mean the property exists, hence the test of `bytes` as well.
    if (x.get_property(display, window, x.intern_atom(display, "_NET_WM_NAME", False), 0, 1024, False,
                       x.intern_atom(display, "UTF8_STRING", False), &type, &format, &count, &left,
                       &bytes) == Success &&
        bytes != nullptr) {
        // Format 8 means `count` is a number of bytes; with format 16 or 32 it would count larger
        // items and the data would not be UTF-8 text.
        if (format == 8)
            title.assign(reinterpret_cast<const char *>(bytes), count);
        x.x_free(bytes);
    }
    return title;
}

// Searches depth first, testing each child before its own descendants, so a client window that a
// window manager has put inside a frame is found too. `parent` itself is not tested. Returns the
// first match, or 0 when there is none.
Window find_titled_window(x_library &x, Display *display, Window parent, const std::string &title)
{
    Window root_return, parent_return, *children = nullptr;
    unsigned int count = 0;
    // A window that vanished since it was listed fails here and counts as having no match below
    // it; the search goes on with its siblings.
    if (!x.query_tree(display, parent, &root_return, &parent_return, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (window_title(x, display, children[i]) == title)
            found = children[i];
        if (found == 0)
            found = find_titled_window(x, display, children[i], title);
    }
    // The list is allocated by Xlib for each level of the recursion, and is freed whether or not a
    // match was found.
    if (children != nullptr)
        x.x_free(children);
    return found;
}

} // namespace

// The window's contents on the display `display_name`; false with `why` set when it cannot be had.
bool capture_window(const std::string &display_name, const std::string &title, rgb_picture &out,
                           std::string &why)
{
    x_library x;
    if (!x.usable()) {
        why = "libX11 cannot be opened";
        return false;
    }
    // The macros used below, such as DefaultRootWindow, XGetPixel and XDestroyImage, read
    // structures or call through pointers stored in the image, so they need no linked X library.
    Display *display = x.open_display(display_name.c_str());
    if (display == nullptr) {
        why = "cannot open display " + display_name;
        return false;
    }
    bool ok = false;
    Window window = find_titled_window(x, display, DefaultRootWindow(display), title);
    XWindowAttributes attributes;
    if (window == 0) {
        why = "no window titled " + title;
    } else if (!x.get_attributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        why = "the window is not shown";
    } else if (XImage *image = x.get_image(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                                           ZPixmap)) {
        // The shifts below count the trailing zeros of each mask, which is undefined for zero.
        // This branch returns early, so it has to free the image and close the display itself.
        if (image->red_mask == 0 || image->green_mask == 0 || image->blue_mask == 0) {
            XDestroyImage(image);
            x.close_display(display);
            why = "the window's visual has no colour masks";
            return false;
        }
        // `out` is first written here, so a failed capture leaves the caller's picture as it was.
        out.width = attributes.width;
        out.height = attributes.height;
        out.rgb.resize(size_t(out.width) * out.height * 3);
        for (int y = 0; y < out.height; ++y) {
            for (int x_pos = 0; x_pos < out.width; ++x_pos) {
                unsigned long pixel = XGetPixel(image, x_pos, y);
                uint8_t *p = &out.rgb[(size_t(y) * out.width + x_pos) * 3];
                // The mask picks the channel and its trailing zeros give the shift. With a red
                // mask of 0xFF0000 the shift is 16, so pixel 0xF2C285 gives red 0xF2, which is
                // 242.
                p[0] = uint8_t((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask));
                p[1] = uint8_t((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask));
                p[2] = uint8_t((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
            }
        }
        XDestroyImage(image);
        ok = true;
    } else {
        why = "XGetImage failed";
    }
    x.close_display(display);
    return ok;
}

bool type_into_window(const std::string &display_name, const std::string &title, const std::vector<std::string> &keys,
                      std::string &why)
{
    // A negative coordinate stands for the middle of the window on that axis.
    return type_into_window_at(display_name, title, -1, -1, keys, why);
}

bool type_into_window_at(const std::string &display_name, const std::string &title, int at_x, int at_y,
                         const std::vector<std::string> &keys, std::string &why)
{
    x_library x;
    void *xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    using fake_key_fn = int (*)(Display *, unsigned int, Bool, unsigned long);
    // XTest lives in a library of its own, and its calls take the Display opened through libX11.
    fake_key_fn fake_key = xtest != nullptr ? reinterpret_cast<fake_key_fn>(dlsym(xtest, "XTestFakeKeyEvent")) : nullptr;
    if (!x.usable() || fake_key == nullptr || !x.string_to_keysym || !x.keysym_to_keycode || !x.warp_pointer ||
        !x.flush || !x.sync) {
        why = "libX11 or libXtst cannot be opened";
        if (xtest != nullptr)
            dlclose(xtest);
        return false;
    }
    Display *display = x.open_display(display_name.c_str());
    bool ok = display != nullptr;
    why = ok ? "" : "cannot open display " + display_name;
    const Window window = ok ? find_titled_window(x, display, DefaultRootWindow(display), title) : 0;
    XWindowAttributes attributes;
    // The attributes are needed for the window's size, from which the default pointer position is
    // taken.
    if (ok && (window == 0 || !x.get_attributes(display, window, &attributes))) {
        why = "no window titled " + title;
        ok = false;
    }
    if (ok) {
        // The keyboard follows the pointer on a display without a window manager.
        x.warp_pointer(display, 0, window, 0, 0, 0, 0, at_x < 0 ? attributes.width / 2 : at_x,
                       at_y < 0 ? attributes.height / 2 : at_y);
        // Waits until the server has handled the move, so that the keys follow it.
        x.sync(display, False);
        for (const std::string &chord : keys) {
            // "Alt_L+g": the keys before the last are held while the last is pressed.
            std::vector<KeyCode> codes;
            // "Alt_L+g" gives "Alt_L" from 0 to 5, then "g" from 6 to 7, and `from` becomes 8,
            // past the size of 7. The search starts one past `from`, so a leading "+" is taken as
            // part of a name. The `<=` lets an empty name, as in "" or "a+", reach the lookup and
            // be reported.
            for (size_t from = 0; ok && from <= chord.size();) {
                size_t plus = chord.find('+', from + 1);
                if (plus == std::string::npos)
                    plus = chord.size();
                const std::string name = chord.substr(from, plus - from);
                const KeySym symbol = x.string_to_keysym(name.c_str());
                // A key code names a physical key, not a shift level: "A" and "a" give the same
                // code, so a capital needs a chord such as "Shift_L+a".
                const KeyCode code = symbol == NoSymbol ? 0 : x.keysym_to_keycode(display, symbol);
                if (code == 0) {
                    why = "no key for " + name;
                    ok = false;
                }
                codes.push_back(code);
                from = plus + 1;
            }
            // The chord is resolved in full before anything is pressed, so an unknown name leaves
            // no modifier held down. Chords before it have already been sent.
            if (!ok)
                break;
            for (KeyCode code : codes)
                fake_key(display, code, True, 0);
            // Releases in reverse order, so for "Alt_L+g" the g goes up while Alt is still held.
            for (auto code = codes.rbegin(); code != codes.rend(); ++code)
                fake_key(display, *code, False, 0);
            x.sync(display, False);
            usleep(30000);
        }
    }
    // The display is closed while libXtst is still loaded, because the extension may have
    // registered a hook that XCloseDisplay calls.
    if (display != nullptr)
        x.close_display(display);
    dlclose(xtest);
    return ok;
}

bool click_in_window(const std::string &display_name, const std::string &title, int x, int y, std::string &why,
                     unsigned button)
{
    x_library lib;
    void *xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    using fake_button_fn = int (*)(Display *, unsigned int, Bool, unsigned long);
    fake_button_fn fake_button =
        xtest != nullptr ? reinterpret_cast<fake_button_fn>(dlsym(xtest, "XTestFakeButtonEvent")) : nullptr;
    if (!lib.usable() || fake_button == nullptr || !lib.warp_pointer || !lib.sync) {
        why = "libX11 or libXtst cannot be opened";
        if (xtest != nullptr)
            dlclose(xtest);
        return false;
    }
    Display *display = lib.open_display(display_name.c_str());
    bool ok = display != nullptr;
    why = ok ? "" : "cannot open display " + display_name;
    const Window window = ok ? find_titled_window(lib, display, DefaultRootWindow(display), title) : 0;
    if (ok && window == 0) {
        why = "no window titled " + title;
        ok = false;
    }
    if (ok) {
        // The button events carry no position; the click lands wherever this leaves the pointer.
        lib.warp_pointer(display, 0, window, 0, 0, 0, 0, x, y);
        lib.sync(display, False);
        usleep(100000);   // the client sees the pointer arrive before the button
        fake_button(display, button, True, 0);
        lib.sync(display, False);
        // Holds the button for 50 ms, with the press already delivered by the sync, so press and
        // release arrive apart.
        usleep(50000);
        fake_button(display, button, False, 0);
        lib.sync(display, False);
    }
    if (display != nullptr)
        lib.close_display(display);
    // Not null here: without the library fake_button would be null and the function would have
    // returned above.
    dlclose(xtest);
    return ok;
}

bool move_pointer_in_window(const std::string &display_name, const std::string &title, int x, int y, std::string &why)
{
    x_library lib;
    if (!lib.usable() || !lib.warp_pointer || !lib.sync) {
        why = "libX11 cannot be opened";
        return false;
    }
    Display *display = lib.open_display(display_name.c_str());
    if (display == nullptr) {
        why = "cannot open display " + display_name;
        return false;
    }
    const Window window = find_titled_window(lib, display, DefaultRootWindow(display), title);
    if (window != 0) {
        lib.warp_pointer(display, 0, window, 0, 0, 0, 0, x, y);
        lib.sync(display, False);
    } else {
        why = "no window titled " + title;
    }
    lib.close_display(display);
    // Success means that the window was found; the move itself is not checked.
    return window != 0;
}

bool current_cursor_shape(const std::string &display_name, cursor_shape &out, std::string &why)
{
    // The part of XFixesCursorImage read here; the library's own layout begins the same way.
    struct fixes_cursor_image {
        // Order and types must match the start of the library's structure, since its memory is
        // read through this one. Fields after these can be left out because the object is only
        // reached by pointer.
        short x, y;
        unsigned short width, height;
        unsigned short xhot, yhot;
    };
    x_library lib;
    void *fixes = dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
    using get_image_fn = fixes_cursor_image *(*)(Display *);
    get_image_fn get_image =
        fixes != nullptr ? reinterpret_cast<get_image_fn>(dlsym(fixes, "XFixesGetCursorImage")) : nullptr;
    if (!lib.usable() || get_image == nullptr) {
        why = "libX11 or libXfixes cannot be opened";
        if (fixes != nullptr)
            dlclose(fixes);
        return false;
    }
    Display *display = lib.open_display(display_name.c_str());
    bool ok = false;
    if (display == nullptr) {
        why = "cannot open display " + display_name;
    } else if (fixes_cursor_image *image = get_image(display)) {
        // Filled by position: width, height, hot_x, hot_y. On failure `out` keeps its old value.
        out = {image->width, image->height, image->xhot, image->yhot};
        // The image is one block allocated by the library, so a single XFree releases it with its
        // pixels.
        lib.x_free(image);
        ok = true;
    } else {
        why = "XFixesGetCursorImage failed";
    }
    if (display != nullptr)
        lib.close_display(display);
    // As with XTest, the extension's library is unloaded only after the display is closed.
    dlclose(fixes);
    return ok;
}

} // namespace qd_e2e
