#include "items/trade.h"

// TODO(items): the trade window and trade log.

void destroy_trade_log() {}

// Option variables; registration sets them to their defaults again.
int trade_log_mode = 0;

int trade_you_accepted = 0;
int trade_other_accepted = 0;
void put_item_on_trade(const unsigned char *) {}
void remove_item_from_trade(const unsigned char *) {}
void get_your_trade_objects(const unsigned char *) {}
void get_trade_partner_name(const unsigned char *, int) {}
void trading_window_exit() {}
void trade_exit() {}
void trade_post_inventory() {}
void trade_post_storage() {}
