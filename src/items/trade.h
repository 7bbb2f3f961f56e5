// items/trade.h: trading with another player: both offers, their acceptance, the server's trade messages
// and the "Trade" window (managed window "trade").
#pragma once
#include <cstdint>

struct window_info;

constexpr int TRADE_SLOTS = 16;   // per side, 4 x 4
constexpr int TRADE_FROM_INVENTORY = 1;
constexpr int TRADE_FROM_STORAGE = 2;

struct trade_item {
    int type;       // TRADE_FROM_INVENTORY or TRADE_FROM_STORAGE
    int image_id;
    int quantity;   // 0: an empty slot
    uint16_t id;    // unset_item_uid without ids
};
extern trade_item your_trade_list[TRADE_SLOTS];
extern trade_item others_trade_list[TRADE_SLOTS];

enum trade_accept_state : int { TRADE_NOT_ACCEPTED = 0, TRADE_ACCEPTED_ONCE = 1, TRADE_ACCEPTED_TWICE = 2 };
extern int trade_you_accepted;     // how often each side accepted; cleared when a trade opens
extern int trade_other_accepted;
extern char other_player_trade_name[20];
extern int storage_available;      // items may come from and go into storage in this trade

// Option variables registered by options/qdconfig.
extern int trade_log_mode;

// The server's trade messages.
void put_item_on_trade(const unsigned char *data);        // GET_TRADE_OBJECT
void remove_item_from_trade(const unsigned char *data);   // REMOVE_TRADE_OBJECT
void get_your_trade_objects(const unsigned char *data);   // GET_YOUR_TRADEOBJECTS: the trade starts
void get_trade_partner_name(const unsigned char *name, int len);
void trade_accepted_by(int side);   // GET_TRADE_ACCEPT: 0 the player, else the partner
void trade_rejected_by(int side);   // GET_TRADE_REJECT
void trading_window_exit();         // TRADE_EXIT

void display_trade_menu();
int trade_win_id();   // -1 until created

// The window's layout from its UI scale, close-box size and line heights.
struct trade_layout_values {
    int border, grid, grid_top, button_left, button_right, button_top, button_bottom, width, height;
};
extern trade_layout_values trade_layout;
void layout_trade(float scale, int close_box, int default_line, int small_line);
int click_trade_handler(window_info *win, int mx, int my, uint32_t flags);

#include "items/trade_log.h"   // what the trade tells the log, which the dispatcher calls too
