// session/new_update.h: the archive updater. `update` brings one zip archive of data files up to date from
// an HTTP server's list ("CCCF" first line, one "(name) digest" per line): entries whose digest and CRC
// still match are copied from the current archive or from the partial archives of interrupted runs,
// the rest are downloaded on a worker thread ("NewupdateThread"), and a complete new archive replaces the
// old one. A lock file beside the archive keeps two client processes from rebuilding it at once.
#pragma once
#include <cstdint>
#include <cstdio>

// Progress: a status text and, while files are handled, the total and the number done (else 0 and 0).
// Any result other than 1 from the per-file calls cancels the update.
using update_progress_fnc = int (*)(const char *text, uint32_t total, uint32_t done, void *user_data);

constexpr uint32_t DOWNLOAD_READ_ETAG = 0x400;   // download_file: take the response's entity tag

// 0 done (updated, nothing to do, or another process holds the lock), 1 the worker had no temporary
// file, 2 cancelled, 3 a list error or a file that failed five times.
int update(const char *server, const char *list_name, const char *folder, const char *archive_path,
           update_progress_fnc progress, void *user_data);

// One GET of prefix + name into `file` (written from its current position); *size becomes the number of
// body bytes written. 0 for a complete status 200, the HTTP status, or 1 (host not resolved, or no size
// or buffer given), 2 (no connection), 3 (request not sent), 5 (read error, no status, body cut short).
// With DOWNLOAD_READ_ETAG and a 1,024-byte `etag` buffer, a non-empty `etag` is sent as If-None-Match and
// is replaced by the response's entity tag when it has one.
int download_file(const char *name, FILE *file, const char *server, const char *prefix, uint64_t *size,
                  size_t buffer_size, char *buffer, uint32_t flags, char *etag);

// 0 locked (*fd open), 1 the lock file cannot be opened, 2 another process holds it, 3 other errors.
int lock_file(const char *path, int *fd);
int unlock_file(int fd);   // a negative fd is returned unchanged
