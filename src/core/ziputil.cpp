// core/ziputil.cpp: the updater's archive operations.
#include "core/ziputil.h"

#include "core/asc.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <zlib.h>

namespace {

constexpr size_t MD5_COMMENT_LENGTH = 37;   // "MD5: " and 32 hexadecimal digits
constexpr uInt COPY_NAME_SIZE = 257;
constexpr uInt COPY_COMMENT_SIZE = 129;
constexpr unsigned COPY_BLOCK = 65536;

// Reads the current entry to its end and compares its data with the stored CRC-32.
bool current_entry_crc_ok(unzFile archive, uLong stored_crc)
{
    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    std::vector<uint8_t> block(COPY_BLOCK);
    uLong crc = crc32(0L, Z_NULL, 0);
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(archive, block.data(), COPY_BLOCK);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        crc = crc32(crc, block.data(), static_cast<uInt>(n));
    }
    // The entry is closed after a failed read too. Once the data was read to its end, minizip's
    // close also reports a CRC mismatch of its own.
    int closed = unzCloseCurrentFile(archive);
    return ok && closed == UNZ_OK && crc == stored_crc;
}

} // namespace

int add_to_zip(const char *name, size_t size, const uint8_t *bytes, zipFile archive, const char *comment)
{
    zip_fileinfo info{};
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc)) {
        info.tmz_date.tm_sec = static_cast<uInt>(utc.tm_sec);
        info.tmz_date.tm_min = static_cast<uInt>(utc.tm_min);
        info.tmz_date.tm_hour = static_cast<uInt>(utc.tm_hour);
        info.tmz_date.tm_mday = static_cast<uInt>(utc.tm_mday);
        info.tmz_date.tm_mon = static_cast<uInt>(utc.tm_mon);
        // minizip takes the full year and stores it counted from 1980.
        info.tmz_date.tm_year = static_cast<uInt>(utc.tm_year + 1900);
    }
    // The entry is deflated at level 9; the final 1 turns on zip64, so it may grow past 4 GiB.
    zipOpenNewFileInZip64(archive, name, &info, nullptr, 0, nullptr, 0, comment, Z_DEFLATED, 9, 1);
    // zipWriteInFileInZip takes an unsigned length: large buffers go in pieces.
    size_t done = 0;
    // For example, 0x90000000 bytes go as two pieces of 0x40000000 and one of 0x10000000.
    while (done < size) {
        size_t step = size - done > 0x40000000u ? 0x40000000u : size - done;
        zipWriteInFileInZip(archive, bytes + done, static_cast<unsigned>(step));
        done += step;
    }
    zipCloseFileInZip(archive);
    return 0;
}

// Copies the source's current entry in its compressed form, so nothing is inflated or packed
// again. The caller selects the entry beforehand; if its header cannot be read or it cannot be
// opened, the target stays untouched.
int copy_from_zip(unzFile source, zipFile target)
{
    unz_file_info64 info;
    char name[COPY_NAME_SIZE] = {};
    char comment[COPY_COMMENT_SIZE] = {};
    // One byte less than each array is offered, so the last zero stays as terminator even when
    // minizip fills the rest.
    if (unzGetCurrentFileInfo64(source, &info, name, sizeof(name) - 1, nullptr, 0, comment, sizeof(comment) - 1) !=
        UNZ_OK)
        return 0;
    int method = 0, level = 0;
    // The 1 asks for raw bytes; method and level come back for the new entry's header.
    if (unzOpenCurrentFile2(source, &method, &level, 1) != UNZ_OK)
        return 0;
    zip_fileinfo zinfo{};
    zinfo.dosDate = info.dosDate;
    zinfo.internal_fa = info.internal_fa;
    zinfo.external_fa = info.external_fa;
    // 0xffffffff itself needs zip64, because the 32-bit size fields use that value as the mark for
    // it.
    int zip64 = info.uncompressed_size >= 0xffffffffu || info.compressed_size >= 0xffffffffu;
    zipOpenNewFileInZip2_64(target, name, &zinfo, nullptr, 0, nullptr, 0, comment, method, level, 1, zip64);
    std::vector<uint8_t> block(COPY_BLOCK);
    for (;;) {
        int n = unzReadCurrentFile(source, block.data(), COPY_BLOCK);
        if (n <= 0)
            break;
        zipWriteInFileInZip(target, block.data(), static_cast<unsigned>(n));
    }
    // The target has seen only compressed bytes and cannot work out the original size and CRC-32,
    // so they are passed on from the source.
    zipCloseFileInZipRaw64(target, info.uncompressed_size, info.crc);
    unzCloseCurrentFile(source);
    return 0;
}

int check_md5_from_zip(unzFile archive, const char *name, const uint8_t digest[16])
{
    // The 2 makes the name comparison ignore case. A successful search also makes the entry
    // current, which the calls below rely on.
    if (!archive || !name || !digest || unzLocateFile(archive, name, 2) != UNZ_OK)
        return 1;
    unz_file_info64 info;
    char comment[COPY_COMMENT_SIZE] = {};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, comment, sizeof(comment) - 1) != UNZ_OK)
        return 1;
    if (std::strlen(comment) <= MD5_COMMENT_LENGTH - 1)
        return 1;
    uint8_t stored[16];
    if (convert_comment_string_to_md5_digest(comment, stored) != 0 || std::memcmp(stored, digest, 16) != 0)
        return 1;
    // This comes last because it has to inflate the whole entry, while the checks before it read
    // only its header.
    return current_entry_crc_ok(archive, info.crc) ? 0 : 1;
}

int convert_md5_digest_to_comment_string(const uint8_t digest[16], size_t size, char *text)
{
    // The text takes 37 characters and its terminator one more, so 38 bytes is the least; the
    // memset supplies the terminator.
    if (!digest || !text || size < MD5_COMMENT_LENGTH + 1)
        return 1;
    std::memset(text, 0, size);
    std::memcpy(text, "MD5: ", 5);
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // A first byte of 0x3f puts '3' at index 5 and 'f' at 6; the sixteenth byte fills 35 and
        // 36.
        text[5 + 2 * i] = hex[digest[i] >> 4];
        text[6 + 2 * i] = hex[digest[i] & 15];
    }
    return 0;
}

int convert_string_to_md5_digest(const char *text, uint8_t digest[16])
{
    if (!text)
        return 1;
    // Characters after the first 32 are ignored, not refused.
    if (std::strlen(text) < 32)
        return 2;
    for (int i = 0; i < 16; ++i) {
        int hi = hex_digit(text[2 * i]);
        int lo = hex_digit(text[2 * i + 1]);
        // A pair that is not hexadecimal reads as far as sscanf's "%2x" would: up to the first bad digit.
        if (hi < 0)
            hi = lo = 0;
        else if (lo < 0) {
            // "4g" therefore gives 0x04, while "g4" gives 0 through the branch above.
            lo = hi;
            hi = 0;
        }
        digest[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return 0;
}

int convert_comment_string_to_md5_digest(const char *comment, uint8_t digest[16])
{
    if (!comment)
        return 2;
    char digits[33] = {};
    // At least one character that is neither letter nor digit must follow "MD5:", as the skipped
    // set cannot match nothing: "MD5: 3f..." is read, "MD5:3f..." is refused. The width of 32
    // leaves room for the terminator in `digits`.
    if (std::sscanf(comment, "MD5:%*[^0-9a-zA-Z]%32s", digits) != 1 || std::strlen(digits) < 32)
        return 2;
    return convert_string_to_md5_digest(digits, digest) == 0 ? 0 : 2;
}
