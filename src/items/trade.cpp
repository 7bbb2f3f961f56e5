#include "items/trade.h"

// TODO(items): the trade window and trade log.

void destroy_trade_log() {}

// Option variables; registration sets them to their defaults again.
int trade_log_mode = 0;
