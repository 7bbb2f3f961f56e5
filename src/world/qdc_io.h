// world/qdc_io.h: the 28-byte header with which the binary data files begin: magic, version, the MD5
// digest of everything from the data offset on, and the data offset.
#pragma once
#include <cstddef>
#include <cstdint>

struct qd_file;

constexpr int QDC_FILE_HEADER_SIZE = 28;

struct qdc_file_header {
    char magic[4];
    uint8_t version[4];   // major, minor, release, build
    uint8_t md5[16];
    int32_t data_offset;
};

// 0 when the header is good, with the file positioned at the data offset; -1 otherwise (logged).
int read_and_check_qdc_header(qd_file *file, const char magic[4], uint8_t version[4], const char *file_name);
// The same on bytes in memory: 0 with `data_offset` set, or -1.
int check_qdc_header(const uint8_t *data, size_t size, const char magic[4], uint8_t version[4],
                     const char *file_name, uint32_t *data_offset);
