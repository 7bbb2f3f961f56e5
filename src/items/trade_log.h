// items/trade_log.h: the log of completed trades, to the console and/or the per-user file
// "trade_<user>.log" by the option trade_log_mode. A snapshot of both offers is kept at each accept
// and written once the trade has ended and the server sent the resulting inventory or storage.
#pragma once
#include <memory>
#include <string>
#include <vector>

struct trade_item;

namespace quenvar_dovri::Trade_Log {

enum state_value : int { TRADE_LOG_NONE = 0, TRADE_LOG_ACCEPTED = 1, TRADE_LOG_EXITED = 2 };

// One side of a trade.
class List {
public:
    List(const std::string &name, const trade_item *records, int count);
    // One line per record with items: three blanks, the prefix, the quantity and what the item is.
    void get_details(std::string &out, const char *prefix) const;
    const std::string &get_name() const { return name; }

private:
    std::vector<trade_item> items;
    std::string name;
};

class State {
public:
    void accepted(const char *partner_name, const trade_item *your_items, const trade_item *partner_items, int count);
    void exit() { state = state == TRADE_LOG_ACCEPTED ? TRADE_LOG_EXITED : TRADE_LOG_NONE; }
    void aborted() { state = TRADE_LOG_NONE; }
    void completed();
    void destroy();
    int get_state() const { return state; }
    // The text of the logged trade at the time given, as it goes to the console and the file.
    std::string text(const char *time) const;

private:
    std::unique_ptr<List> yours, partners;
    int state = TRADE_LOG_NONE;
    std::string file_name;
};

}   // namespace quenvar_dovri::Trade_Log

void trade_accepted(const char *partner_name, const trade_item *your_items, const trade_item *partner_items, int count);
void trade_exit();
void trade_aborted();
void trade_post_inventory();
void trade_post_storage();
void destroy_trade_log();
int trade_log_state();
void init_trade_log();   // a server text of an aborted trade drops the snapshot   // where the log stands (Trade_Log::state_value)
