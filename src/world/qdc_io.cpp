/*
 * Checks the common header of a binary data file in order of cost: length, magic, data offset,
 * then the MD5 digest over everything from that offset on. The work is done on bytes in memory;
 * the file variant fetches the bytes, calls it and moves the file to the data offset.
 */
#include "world/qdc_io.h"

#include "core/md5.h"
#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"
#include "world/byte_view.h"

#include <cstdio>
#include <cstring>

namespace {

// The magic has no terminator, so it needs a fifth byte before it can be printed with %s.
void four_chars(char out[5], const void *in)
{
    std::memcpy(out, in, 4);
    out[4] = '\0';
}

void log_wrong_md5(const char *file_name, const uint8_t *stored, const uint8_t *computed)
{
    log_error(__FILE__, __LINE__,
              "Wrong MD5! File '%s' is corrupt! MD5 [%x %x %x %x %x %x %x %x %x %x %x %x %x %x %x %x] MD5 "
              "[%x %x %x %x %x %x %x %x %x %x %x %x %x %x %x %x]",
              file_name, stored[0], stored[1], stored[2], stored[3], stored[4], stored[5], stored[6], stored[7],
              stored[8], stored[9], stored[10], stored[11], stored[12], stored[13], stored[14], stored[15],
              computed[0], computed[1], computed[2], computed[3], computed[4], computed[5], computed[6],
              computed[7], computed[8], computed[9], computed[10], computed[11], computed[12], computed[13],
              computed[14], computed[15]);
}

} // namespace

int check_qdc_header(const uint8_t *data, size_t size, const char magic[4], uint8_t version[4],
                     const char *file_name, uint32_t *data_offset)
{
    const byte_view file{data, size};
    if (!file.has(0, QDC_FILE_HEADER_SIZE)) {
        log_error(__FILE__, __LINE__, "File '%s' too small! %d, %u", file_name, static_cast<int>(size),
                  static_cast<unsigned>(QDC_FILE_HEADER_SIZE));
        return -1;
    }
    if (std::memcmp(data, magic, 4) != 0) {
        char expected[5], found[5];
        four_chars(expected, magic);
        four_chars(found, data);
        log_error(__FILE__, __LINE__, "Wrong file '%s'! Magic number not correct! Should be \"%s\", but is \"%s\"!",
                  file_name, expected, found);
        return -1;
    }
    // Filled in before the later checks, so the version may be set even when -1 is returned;
    // data_offset is written only on success.
    std::memcpy(version, data + 4, 4);
    const int32_t offset = file.i32(24);
    // The digest covers the file from the data offset on, so an offset outside the file cannot be checked
    // and the file is refused as corrupt.
    if (offset < QDC_FILE_HEADER_SIZE || !file.has(offset, 0)) {
        log_error(__FILE__, __LINE__, "File '%s' is corrupt! Its data offset %d lies outside the file.", file_name,
                  offset);
        return -1;
    }
    md5_context context;
    uint8_t computed[MD5_DIGEST_SIZE];
    MD5Open(&context);
    // A file of 1028 bytes with offset 28 has 1000 bytes digested. As the offset is at least 28,
    // the header's own bytes are never part of the digest.
    MD5Digest(&context, data + offset, static_cast<uint32_t>(size - static_cast<size_t>(offset)));
    MD5Close(&context, computed);
    if (std::memcmp(computed, data + 8, MD5_DIGEST_SIZE) != 0) {
        log_wrong_md5(file_name, data + 8, computed);
        return -1;
    }
    *data_offset = static_cast<uint32_t>(offset);
    return 0;
}

int read_and_check_qdc_header(qd_file *file, const char magic[4], uint8_t version[4], const char *file_name)
{
    if (file == nullptr)
        return -1;
    static const uint8_t no_bytes = 0;
    const auto *data = static_cast<const uint8_t *>(qd_get_pointer(file));
    int64_t size = qd_get_size(file);
    // An unreadable file is treated as an empty one, so it takes the same logged "too small" path.
    if (data == nullptr || size < 0) {
        data = &no_bytes;
        size = 0;
    }
    uint32_t offset = 0;
    if (check_qdc_header(data, static_cast<size_t>(size), magic, version, file_name, &offset) != 0)
        return -1;
    // A failed seek counts as a bad header, as the caller would otherwise read from the wrong
    // position.
    return qd_seek(file, offset, SEEK_SET) == static_cast<int64_t>(offset) ? 0 : -1;
}
