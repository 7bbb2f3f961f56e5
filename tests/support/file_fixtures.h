// Writers of the compressed files and zip archives that the data-file tests, benchmarks and fuzz seeds
// are built from (no gtest here, so the benchmarks can use it too).
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <lzma.h>
#include <minizip/zip.h>
#include <stdexcept>
#include <string>
#include <vector>
#include <zlib.h>

namespace qd_fixtures {

inline void write_bytes(const std::string &path, const std::string &bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline std::string gzip_bytes(const std::string &plain)
{
    z_stream s{};
    if (deflateInit2(&s, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string out(deflateBound(&s, plain.size()) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.data()));
    s.avail_in = static_cast<uInt>(plain.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    int r = deflate(&s, Z_FINISH);
    deflateEnd(&s);
    if (r != Z_STREAM_END)
        throw std::runtime_error("deflate");
    out.resize(s.total_out);
    return out;
}

inline std::string xz_bytes(const std::string &plain, uint32_t preset = 6)
{
    std::string out(lzma_stream_buffer_bound(plain.size()), '\0');
    size_t pos = 0;
    if (lzma_easy_buffer_encode(preset, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t *>(plain.data()),
                                plain.size(), reinterpret_cast<uint8_t *>(out.data()), &pos, out.size()) != LZMA_OK)
        throw std::runtime_error("lzma_easy_buffer_encode");
    out.resize(pos);
    return out;
}

struct zip_item {
    std::string name;
    std::string bytes;
    std::string comment;
};

// Writes a zip archive of the items; `bad_crc` names an item stored with a CRC that does not match.
inline void write_zip(const std::string &path, const std::vector<zip_item> &items, const std::string &bad_crc = "")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf)
        throw std::runtime_error("zipOpen64 " + path);
    for (const zip_item &item : items) {
        zip_fileinfo info{};
        const char *comment = item.comment.empty() ? nullptr : item.comment.c_str();
        if (item.name == bad_crc) {
            // Stored raw, so the CRC written is whatever we say.
            zipOpenNewFileInZip2_64(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, comment, 0, 0, 1, 0);
            zipWriteInFileInZip(zf, item.bytes.data(), static_cast<unsigned>(item.bytes.size()));
            uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(item.bytes.data()),
                              static_cast<uInt>(item.bytes.size()));
            zipCloseFileInZipRaw64(zf, item.bytes.size(), crc ^ 0x5a5a5a5aUL);
        } else {
            zipOpenNewFileInZip64(zf, item.name.c_str(), &info, nullptr, 0, nullptr, 0, comment, Z_DEFLATED, 6, 0);
            zipWriteInFileInZip(zf, item.bytes.data(), static_cast<unsigned>(item.bytes.size()));
            zipCloseFileInZip(zf);
        }
    }
    zipClose(zf, nullptr);
}

// Bytes that compress like game data: repeated records with varying numbers.
inline std::string sample_data(size_t size)
{
    std::string out;
    out.reserve(size + 64);
    uint32_t x = 12345;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        out += "vertex ";
        out += std::to_string(x % 1000);
        out += ' ';
        out += std::to_string((x >> 10) % 1000);
        out += '\n';
    }
    out.resize(size);
    return out;
}

} // namespace qd_fixtures
