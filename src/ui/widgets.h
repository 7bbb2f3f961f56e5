// ui/widgets.h: the widgets windows are built of (labels, check boxes, text fields, spin buttons,
// multi-select lists, tab collections).
#pragma once
#include <cstdint>

struct window_info;
struct widget_list;

using widget_hook = int (*)(widget_list *widget);

widget_list *widget_find(int window_id, uint32_t widget_id);
int widget_set_OnClick(int window_id, uint32_t widget_id, int (*handler)());
int widget_set_OnMouseover(int window_id, uint32_t widget_id, int (*handler)());
int widget_set_OnKey(int window_id, uint32_t widget_id, int (*handler)());
int widget_move(int window_id, uint32_t widget_id, uint16_t x, uint16_t y);
int widget_set_flags(int window_id, uint32_t widget_id, uint32_t flags);
int widget_set_color(int window_id, uint32_t widget_id, float r, float g, float b);
int widget_get_width(int window_id, uint32_t widget_id);    // -1 when not found
int widget_get_height(int window_id, uint32_t widget_id);   // -1 when not found

int label_add_extended(int window_id, uint32_t wid, widget_hook init, uint16_t x, uint16_t y, uint32_t flags,
                       float size, const char *text);
int checkbox_add_extended(int window_id, uint32_t wid, widget_hook init, uint16_t x, uint16_t y, uint16_t lx,
                          uint16_t ly, uint32_t flags, float size, int *checked);
int pword_field_add_extended(int window_id, uint32_t wid, widget_hook init, uint16_t x, uint16_t y, uint16_t lx,
                             uint16_t ly, uint8_t status, float size, unsigned char *buffer, int buffer_size);
int spinbutton_add_extended(int window_id, uint32_t wid, widget_hook init, uint16_t x, uint16_t y, uint16_t lx,
                            uint16_t ly, uint8_t data_type, void *data, float min, float max, float interval,
                            float size);
int multiselect_add_extended(int window_id, uint32_t wid, widget_hook init, uint16_t x, uint16_t y, int width,
                             uint16_t max_height, float size, float r, float g, float b, float hr, float hg,
                             float hb, int max_buttons);
int multiselect_button_add_extended(int window_id, uint32_t multiselect_id, uint16_t x, uint16_t y, int width,
                                    const char *text, float size, char selected);
int multiselect_get_selected(int window_id, uint32_t widget_id);
int multiselect_set_selected(int window_id, uint32_t widget_id, int button_id);
int multiselect_get_scrollbar_pos(int window_id, uint32_t widget_id);
int multiselect_set_scrollbar_pos(int window_id, uint32_t widget_id, int pos);
int multiselect_set_scrollbar_inc(int window_id, uint32_t widget_id, int inc);
int multiselect_clear(int window_id, uint32_t widget_id);

int tab_collection_add_extended(int window_id, uint32_t wid, widget_hook init, uint16_t x, uint16_t y,
                                uint16_t lx, uint16_t ly, uint32_t flags, float size, int max_tabs);
int tab_add(int window_id, uint32_t collection_id, const char *label, uint16_t tag_width, int closable,
            uint32_t flags);
int tab_collection_calc_tab_height(int category, float size);
int tab_collection_close_tab(int window_id, uint32_t collection_id, int tab);

// Option variables registered by options/qdconfig.
extern int disable_double_click;
