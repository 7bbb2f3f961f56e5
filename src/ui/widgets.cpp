#include "ui/widgets.h"

// TODO(ui): widgets and their drawing and input. Until then no window exists, so nothing is ever added
// and every lookup finds nothing.

widget_list *widget_find(int, uint32_t) { return nullptr; }
int widget_set_OnClick(int, uint32_t, int (*)()) { return 0; }
int widget_set_OnMouseover(int, uint32_t, int (*)()) { return 0; }
int widget_set_OnKey(int, uint32_t, int (*)()) { return 0; }
int widget_move(int, uint32_t, uint16_t, uint16_t) { return 0; }
int widget_set_flags(int, uint32_t, uint32_t) { return 0; }
int widget_set_color(int, uint32_t, float, float, float) { return 0; }
int widget_get_width(int, uint32_t) { return -1; }
int widget_get_height(int, uint32_t) { return -1; }

int label_add_extended(int, uint32_t, widget_hook, uint16_t, uint16_t, uint32_t, float, const char *) { return -1; }
int checkbox_add_extended(int, uint32_t, widget_hook, uint16_t, uint16_t, uint16_t, uint16_t, uint32_t, float, int *)
{
    return -1;
}
int pword_field_add_extended(int, uint32_t, widget_hook, uint16_t, uint16_t, uint16_t, uint16_t, uint8_t, float,
                             unsigned char *, int)
{
    return -1;
}
int spinbutton_add_extended(int, uint32_t, widget_hook, uint16_t, uint16_t, uint16_t, uint16_t, uint8_t, void *,
                            float, float, float, float)
{
    return -1;
}
int multiselect_add_extended(int, uint32_t, widget_hook, uint16_t, uint16_t, int, uint16_t, float, float, float,
                             float, float, float, float, int)
{
    return -1;
}
int multiselect_button_add_extended(int, uint32_t, uint16_t, uint16_t, int, const char *, float, char) { return -1; }
int multiselect_get_selected(int, uint32_t) { return -1; }
int multiselect_set_selected(int, uint32_t, int) { return -1; }
int multiselect_get_scrollbar_pos(int, uint32_t) { return -1; }
int multiselect_set_scrollbar_pos(int, uint32_t, int) { return -1; }
int multiselect_set_scrollbar_inc(int, uint32_t, int) { return -1; }
int multiselect_clear(int, uint32_t) { return -1; }

int tab_collection_add_extended(int, uint32_t, widget_hook, uint16_t, uint16_t, uint16_t, uint16_t, uint32_t, float,
                                int)
{
    return -1;
}
int tab_add(int, uint32_t, const char *, uint16_t, int, uint32_t) { return -1; }
int tab_collection_calc_tab_height(int, float) { return 0; }
int tab_collection_close_tab(int, uint32_t, int) { return -1; }

// Option variables; registration sets them to their defaults again.
int disable_double_click = 0;
