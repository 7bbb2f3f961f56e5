// core/md5.h: MD5 message digests (RFC 1321) and the digest of a whole data file.
#pragma once
#include <cstdint>

constexpr int MD5_DIGEST_SIZE = 16;

struct md5_context {
    uint32_t state[4];    // chaining values A, B, C, D
    uint32_t count[2];    // bits fed so far, low word first
    uint8_t buffer[64];
};

void MD5Open(md5_context *context);
void MD5Digest(md5_context *context, const void *bytes, uint32_t length);
// Writes the 16-byte digest and clears the context.
void MD5Close(md5_context *context, uint8_t digest[MD5_DIGEST_SIZE]);

// 1 with the digest of the (unpacked) contents of data file `name`; 0 with an all-zero digest when
// it cannot be opened or is empty.
int get_file_digest(const char *name, uint8_t digest[MD5_DIGEST_SIZE]);
