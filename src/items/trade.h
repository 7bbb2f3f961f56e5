// items/trade.h: trading and the trade log.
#pragma once

void destroy_trade_log();

// Option variables registered by options/qdconfig.
extern int trade_log_mode;

extern int trade_you_accepted;     // how often each side accepted; cleared when a trade opens
extern int trade_other_accepted;
// TODO(items): the trade messages and the trade log; until then they change nothing.
void put_item_on_trade(const unsigned char *data);
void remove_item_from_trade(const unsigned char *data);
void get_your_trade_objects(const unsigned char *data);
void get_trade_partner_name(const unsigned char *name, int len);
void trading_window_exit();
void trade_exit();
void trade_post_inventory();
void trade_post_storage();
