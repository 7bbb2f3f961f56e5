// core/fileutil.h: whole files read into memory, xz unpacking and the CRC-32 of the zip and gzip formats.
// Contents handed out are malloc'ed and followed by one zero byte not counted in the size; the caller
// frees them with free().
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// No data file of the game comes near this; larger (or larger-claiming) data is refused rather than
// allowed to exhaust memory.
constexpr int64_t QD_MAX_DATA_FILE_SIZE = int64_t(512) << 20;
// Compressed data grows its block in steps of this many bytes.
constexpr int64_t QD_FILE_BLOCK_STEP = 262144;

void init_crc_tables();
uint32_t crc32_calc(const void *bytes, size_t length);

// 0 with the unpacked contents when the stream holds xz data; 1 when it holds 6 bytes or fewer, cannot
// be read or is not xz data (contents NULL, size 0); the decoder's error code when decoding fails.
int xz_file_read(FILE *stream, uint8_t **contents, int64_t *size);
// The same, refusing with LZMA_MEMLIMIT_ERROR as soon as the unpacked contents pass `max_size` bytes.
int xz_file_read(FILE *stream, uint8_t **contents, int64_t *size, int64_t max_size);
// Reads `length` bytes from the start of the stream: unpacked when xz data, else the bytes themselves.
// 0 on success, 1 on failure.
int file_read(FILE *stream, int64_t length, uint8_t **contents, int64_t *size);
// 0 with the unpacked contents, or the decoder's error code with contents NULL.
int xz_unpack_data(const uint8_t *bytes, int64_t length, uint8_t **contents, int64_t *size);
int xz_unpack_data(const uint8_t *bytes, int64_t length, uint8_t **contents, int64_t *size, int64_t max_size);
