// ui/cppwindows.h: the glue that puts class-based windows on the window manager: Window<T> installs static
// handlers that find the T in the window's data pointer and call its members, and window_static_handlers
// are widget callbacks that call a closure held as the widget's user data (which the widget owns).
#pragma once
#include <functional>
#include <string>

#include "core/extendedexception.h"
#include "ui/qdwindows.h"
#include "ui/widgets.h"

namespace quenvar_dovri {

template <class T> class Window {
public:
    // Throws for an id that names no slot of the table (a full table gives -1).
    static void check_and_set_handlers(int window_id, T *owner)
    {
        if (window_id < 0 || window_id >= windows_list.num_windows || window_from_id(window_id) == nullptr)
            throw ExtendedException(ExtendedException::ec_invalid_parameter,
                                    "Invalid window id " + std::to_string(window_id), "cppwindows",
                                    "check_and_set_handlers", 463);
        window_from_id(window_id)->data = owner;
        set_window_handlers(window_id, {
            .click = static_click_handler,
            .resize = static_resize_handler,
            .ui_scale = static_ui_scale_handler,
            .font_change = static_font_change_handler,
        });
    }
    static int static_click_handler(window_info *win, int mx, int my, uint32_t flags)
    {
        return owner_of(win)->click_handler(mx, my, flags);
    }
    static int static_resize_handler(window_info *win, int width, int height)
    {
        return owner_of(win)->resize_handler(width, height);
    }
    static int static_ui_scale_handler(window_info *win) { return owner_of(win)->ui_scale_handler(); }
    static int static_font_change_handler(window_info *win, font_cat cat)
    {
        return owner_of(win)->font_change_handler(cat);
    }

private:
    static T *owner_of(window_info *win) { return static_cast<T *>(win->data); }
};

struct window_static_handlers {
    using button_closure = std::function<bool()>;
    using scrollbar_closure = std::function<bool(int)>;

    // An empty closure raises std::bad_function_call.
    static int button_click(wl *w, int mx, int my, uint32_t flags, void *data);
    static int scrollbar_click(wl *w, int mx, int my, uint32_t flags, void *data);
    static int scrollbar_drag(wl *w, int mx, int my, uint32_t flags, int dx, int dy, void *data);
    static int delete_button_callback(wl *w, void *data);
    static int delete_scrollbar_callback(wl *w, void *data);
};

} // namespace quenvar_dovri
