// The server's log: one line per event on the standard error stream, "qd_local_server: " first.
// Nothing secret (passwords, keys) is ever passed here.
#pragma once

namespace local_server {

[[gnu::format(printf, 1, 2)]] void log_line(const char *format, ...);

} // namespace local_server
