/*
 * Computes MD5 digests of messages fed in pieces. A context goes through MD5Open, then MD5Digest
 * as often as needed, then MD5Close, which pads the message and writes the result. MD5Digest
 * gathers the bytes into 64-byte blocks and hands them to transform, which mixes each block into
 * the four chaining words; bytes short of a block wait in the context for the next call.
 * get_file_digest runs this sequence over a data file's contents.
 */
#include "core/md5.h"

#include "core/qdfilewrapper.h"
#include "core/qdloggingwrapper.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321, section 3.4.
constexpr uint32_t shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// n must lie in 1..31, as a shift by 32 is undefined; the table's shifts run from 4 to 23.
constexpr uint32_t rotate_left(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32 - n));
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02 00 00
// gives 0x201.
uint32_t load_le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store_le32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// One step of a round: a = b + ((a + f + word + constant) <<< shift), then the registers rotate.
template <typename Mix>
void rounds(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d, const uint32_t words[16], int round, Mix mix,
            int first_index, int index_step)
{
    // Sixteen steps turn the four registers round four times, so each is back under its own name
    // for the next round. The word order differs by round: first_index 1 and index_step 5 take
    // words 1, 6, 11, 0 and so on.
    for (int k = 0; k < 16; ++k) {
        int i = round * 16 + k;
        uint32_t word = words[(first_index + index_step * k) % 16];
        uint32_t rotated = rotate_left(a + mix(b, c, d) + sines[i] + word, shifts[round][k % 4]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
}

void transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t words[16];
    for (int i = 0; i < 16; ++i)
        words[i] = load_le32(block + 4 * i);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    rounds(a, b, c, d, words, 0, [](uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }, 0, 1);
    rounds(a, b, c, d, words, 1, [](uint32_t x, uint32_t y, uint32_t z) { return (z & x) | (~z & y); }, 1, 5);
    rounds(a, b, c, d, words, 2, [](uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }, 5, 3);
    rounds(a, b, c, d, words, 3, [](uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }, 0, 7);
    // The block's result is added to the state it started from, which chains the blocks together.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

void MD5Open(md5_context *context)
{
    std::memset(context, 0, sizeof(*context));
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

// With 10 bytes waiting and 130 new ones, 54 complete the first block, 64 are transformed straight
// from the input and the last 12 go to the start of the buffer.
void MD5Digest(md5_context *context, const void *bytes, uint32_t length)
{
    const auto *input = static_cast<const uint8_t *>(bytes);
    uint32_t buffered = (context->count[0] >> 3) & 63;
    uint32_t low = context->count[0] + (length << 3);
    // A sum smaller than before has wrapped, so a carry goes to the high word; the bits that
    // length << 3 loses are added below as length >> 29.
    if (low < context->count[0])
        ++context->count[1];
    context->count[0] = low;
    context->count[1] += length >> 29;

    uint32_t room = 64 - buffered;
    uint32_t used = 0;
    if (length >= room) {
        std::memcpy(context->buffer + buffered, input, room);
        transform(context->state, context->buffer);
        for (used = room; used + 64 <= length; used += 64)
            transform(context->state, input + used);
        buffered = 0;
    }
    if (length > used)
        std::memcpy(context->buffer + buffered, input + used, length - used);
}

void MD5Close(md5_context *context, uint8_t digest[MD5_DIGEST_SIZE])
{
    uint8_t bit_count[8];
    // Taken before the padding, because MD5Digest counts the padding bytes too.
    store_le32(bit_count, context->count[0]);
    store_le32(bit_count + 4, context->count[1]);
    // Pad with 0x80 and zeros up to 56 bytes modulo 64, then the original length in bits.
    uint32_t buffered = (context->count[0] >> 3) & 63;
    // Between 1 and 64 bytes: 3 waiting take 53, while 60 waiting take 60 and run into another
    // block. The 8 length bytes then fill the last block exactly, so nothing stays behind in the
    // buffer.
    uint32_t pad_length = buffered < 56 ? 56 - buffered : 120 - buffered;
    uint8_t padding[64] = {0x80};
    MD5Digest(context, padding, pad_length);
    MD5Digest(context, bit_count, 8);
    for (int i = 0; i < 4; ++i)
        store_le32(digest + 4 * i, context->state[i]);
    // The cleared state is not a start state; the context needs MD5Open before it is used again.
    std::memset(context, 0, sizeof(*context));
}

int get_file_digest(const char *name, uint8_t digest[MD5_DIGEST_SIZE])
{
    std::memset(digest, 0, MD5_DIGEST_SIZE);
    qd_file *file = qd_open(name);
    if (!file) {
        log_error(__FILE__, __LINE__, "MD5Digest: Unable to open %s (%d)", name, errno);
        return 0;
    }
    int64_t size = qd_get_size(file);
    const void *contents = qd_get_pointer(file);
    if (size <= 0 || !contents) {
        qd_close(file);
        return 0;
    }
    md5_context context;
    MD5Open(&context);
    const auto *bytes = static_cast<const uint8_t *>(contents);
    // The digest interface counts 32 bits; larger contents are fed in pieces.
    for (int64_t done = 0; done < size;) {
        uint32_t piece = static_cast<uint32_t>(std::min<int64_t>(size - done, 1 << 30));
        MD5Digest(&context, bytes + done, piece);
        done += piece;
    }
    MD5Close(&context, digest);
    qd_close(file);
    return 1;
}
