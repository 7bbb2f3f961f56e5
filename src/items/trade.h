// items/trade.h: trading and the trade log.
#pragma once

void destroy_trade_log();

// Option variables registered by options/qdconfig.
extern int trade_log_mode;
