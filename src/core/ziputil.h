// core/ziputil.h: the archive operations of the updater, on minizip handles opened by the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <minizip/unzip.h>
#include <minizip/zip.h>

// Adds `size` bytes as a new deflated (level 9, zip64) entry with the comment and the current UTC time.
int add_to_zip(const char *name, size_t size, const uint8_t *bytes, zipFile archive, const char *comment);
// Copies the source's current entry into the target without recompressing it.
int copy_from_zip(unzFile source, zipFile target);
// 0 when the archive holds `name` (case ignored) with an "MD5: <hex>" comment equal to `digest` and data
// matching its CRC-32 (the archive is then positioned on it); 1 otherwise.
int check_md5_from_zip(unzFile archive, const char *name, const uint8_t digest[16]);
int convert_md5_digest_to_comment_string(const uint8_t digest[16], size_t size, char *text);
int convert_string_to_md5_digest(const char *text, uint8_t digest[16]);
int convert_comment_string_to_md5_digest(const char *comment, uint8_t digest[16]);
