// core/fileutil.cpp: whole files, xz unpacking, CRC-32.
#include "core/fileutil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <lzma.h>
#include <zlib.h>

namespace {

constexpr uint8_t XZ_MAGIC[6] = {0xFD, 0x37, 0x7A, 0x58, 0x5A, 0x00};
// The decoder's dictionary is sized by the stream header; a hostile header must not make us allocate
// gigabytes before the first byte comes out.
constexpr uint64_t XZ_MEMORY_LIMIT = uint64_t(256) << 20;

// The length is tested first, so the comparison never reads past a short buffer.
bool has_xz_magic(const uint8_t *bytes, int64_t length)
{
    return length > 6 && std::memcmp(bytes, XZ_MAGIC, sizeof(XZ_MAGIC)) == 0;
}

// Measures by seeking to the end, then rewinds, so the caller's next read starts at byte 0. Gives
// -1 when the stream cannot seek.
int64_t stream_length(FILE *stream)
{
    if (fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    off_t length = ftello(stream);
    if (length < 0 || fseeko(stream, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

// A short read counts as failure, whether it came from an error or an early end.
bool read_all(FILE *stream, uint8_t *buffer, int64_t length)
{
    return std::fread(buffer, 1, static_cast<size_t>(length), stream) == static_cast<size_t>(length);
}

} // namespace

void init_crc_tables()
{
    // zlib's and liblzma's CRC tables are built in; this only keeps the start-up order's call.
    crc32(0L, Z_NULL, 0);
}

// zlib takes the length as a 32-bit uInt, so longer data goes in pieces of at most 1 GiB with the
// running value carried over: 2.5 GiB takes three calls and gives the same result as one pass.
uint32_t crc32_calc(const void *bytes, size_t length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef *p = static_cast<const Bytef *>(bytes);
    while (length > 0) {
        uInt step = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        crc = crc32(crc, p, step);
        p += step;
        length -= step;
    }
    return static_cast<uint32_t>(crc);
}

int xz_unpack_data(const uint8_t *bytes, int64_t length, uint8_t **contents, int64_t *size)
{
    return xz_unpack_data(bytes, length, contents, size, QD_MAX_DATA_FILE_SIZE);
}

int xz_unpack_data(const uint8_t *bytes, int64_t length, uint8_t **contents, int64_t *size, int64_t max_size)
{
    // A caller can lower the general limit but not raise it.
    max_size = std::min(max_size, QD_MAX_DATA_FILE_SIZE);
    *contents = nullptr;
    *size = 0;
    if (!bytes || length < 0)
        return LZMA_PROG_ERROR;
    lzma_stream strm = LZMA_STREAM_INIT;
    // LZMA_CONCATENATED accepts several xz streams back to back; with it the decoder reports the
    // end only once it is told LZMA_FINISH.
    lzma_ret ret = lzma_stream_decoder(&strm, XZ_MEMORY_LIMIT, LZMA_CONCATENATED);
    if (ret != LZMA_OK)
        return ret;
    int64_t capacity = QD_FILE_BLOCK_STEP;
    uint8_t *block = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(capacity)));
    if (!block) {
        lzma_end(&strm);
        return LZMA_MEM_ERROR;
    }
    strm.next_in = bytes;
    strm.avail_in = static_cast<size_t>(length);
    int64_t produced = 0;
    for (;;) {
        strm.next_out = block + produced;
        strm.avail_out = static_cast<size_t>(capacity - produced);
        ret = lzma_code(&strm, LZMA_FINISH);
        // avail_out is what the decoder left unused, so this is the total so far, not the output
        // of one call.
        produced = capacity - static_cast<int64_t>(strm.avail_out);
        if (ret == LZMA_STREAM_END)
            break;
        // Refused as soon as the output passes the caller's bound, before growing any further.
        if (ret == LZMA_OK && produced > max_size)
            ret = LZMA_MEMLIMIT_ERROR;
        // Decoder errors and a block that may not grow another step leave by the same exit, which
        // frees both the block and the decoder.
        if (ret != LZMA_OK || capacity + QD_FILE_BLOCK_STEP > QD_MAX_DATA_FILE_SIZE) {
            if (ret == LZMA_OK)
                ret = LZMA_MEMLIMIT_ERROR;
            std::free(block);
            lzma_end(&strm);
            return ret;
        }
        if (strm.avail_out == 0) {
            capacity += QD_FILE_BLOCK_STEP;
            // A failed realloc leaves the old block allocated, so the result is held apart until
            // it is known to be good.
            uint8_t *grown = static_cast<uint8_t *>(std::realloc(block, static_cast<size_t>(capacity)));
            if (!grown) {
                std::free(block);
                lzma_end(&strm);
                return LZMA_MEM_ERROR;
            }
            block = grown;
        }
    }
    lzma_end(&strm);
    // The loop breaks at the stream's end before its own bound check, so small data is caught
    // here: 100 bytes against a max_size of 50 finish in the first call.
    if (produced > max_size) {
        std::free(block);
        return LZMA_MEMLIMIT_ERROR;
    }
    // Usually trims the block, but a full one must grow for the closing zero: 262144 bytes in a
    // 262144-byte block need 262145. If realloc fails, the old block still serves unless that
    // extra byte is missing.
    uint8_t *shrunk = static_cast<uint8_t *>(std::realloc(block, static_cast<size_t>(produced + 1)));
    if (shrunk)
        block = shrunk;
    else if (produced + 1 > capacity) {
        std::free(block);
        return LZMA_MEM_ERROR;
    }
    block[produced] = 0;
    *contents = block;
    *size = produced;
    return 0;
}

int xz_file_read(FILE *stream, uint8_t **contents, int64_t *size)
{
    return xz_file_read(stream, contents, size, QD_MAX_DATA_FILE_SIZE);
}

int xz_file_read(FILE *stream, uint8_t **contents, int64_t *size, int64_t max_size)
{
    *contents = nullptr;
    *size = 0;
    if (!stream)
        return 1;
    int64_t length = stream_length(stream);
    if (length <= 6 || length > QD_MAX_DATA_FILE_SIZE)
        return 1;
    // Only the magic is read before we know the stream is ours to unpack.
    uint8_t magic[sizeof(XZ_MAGIC)];
    if (!read_all(stream, magic, sizeof(magic)) || std::memcmp(magic, XZ_MAGIC, sizeof(XZ_MAGIC)) != 0)
        return 1;
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(length)));
    if (!bytes)
        return 1;
    // The stream already stands past the magic, so those six bytes are copied in and only the rest
    // is read; the decoder needs the whole stream from its first byte.
    std::memcpy(bytes, magic, sizeof(magic));
    if (!read_all(stream, bytes + sizeof(magic), length - static_cast<int64_t>(sizeof(magic)))) {
        std::free(bytes);
        return 1;
    }
    int result = xz_unpack_data(bytes, length, contents, size, max_size);
    // The packed bytes are done with whether or not decoding worked; only the unpacked block goes
    // to the caller.
    std::free(bytes);
    return result;
}

int file_read(FILE *stream, int64_t length, uint8_t **contents, int64_t *size)
{
    *contents = nullptr;
    *size = 0;
    // An empty file is refused too, so success always means at least one byte was read.
    if (!stream || length <= 0 || length > QD_MAX_DATA_FILE_SIZE || fseeko(stream, 0, SEEK_SET) != 0)
        return 1;
    uint8_t *bytes = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(length) + 1));
    if (!bytes)
        return 1;
    if (!read_all(stream, bytes, length)) {
        std::free(bytes);
        return 1;
    }
    // Unpacked data gets a block of its own, so the bytes read are freed here, and any decoder
    // error becomes a plain 1. Otherwise the read buffer itself is handed over, its spare byte
    // taking the closing zero.
    if (has_xz_magic(bytes, length)) {
        int result = xz_unpack_data(bytes, length, contents, size);
        std::free(bytes);
        return result == 0 ? 0 : 1;
    }
    bytes[length] = 0;
    *contents = bytes;
    *size = length;
    return 0;
}
