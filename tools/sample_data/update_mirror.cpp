// The update mirror's folder "update_mirror/" (served by tools/update_mirror): for the data-file updater
// "updates197/files.lst", gzip-compressed, naming one file with its MD5 digest, and that file; for the
// custom-content updater "updates/custom_files.lst" (first line "CCCF"), its digest file
// "custom_files.lst.md5" and the one file it names, which the client keeps in its custom archive; and in
// "unofficial/", served by a mirror of its own (both custom updaters ask their server for the same list),
// the second custom updater's list, digest and file, which the client keeps in its unofficial archive.
#include "sample_data.h"

#include <openssl/evp.h>
#include <zlib.h>

namespace sample_data {

namespace {

// The contents of the two files the updaters bring.
const char *const data_update = "A data file that the sample update mirror brings to the client.\n";
const char *const custom_update = "A custom look that the sample update mirror brings to the client.\n";
const char *const unofficial_update = "A player-made look that the unofficial sample mirror brings to the client.\n";

std::string md5_hex(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}

// The bytes as one gzip member; "" when zlib fails.
std::string gzip(const std::string &bytes)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "";
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : "";
}

// A custom updater's folder: its list naming the one file, the list's digest and the file.
void custom_update_folder(data_writer &out, const std::string &folder, const std::string &name, const std::string &content)
{
    const std::string list = "CCCF\nfile (" + name + ") " + md5_hex(content) + "\n";
    out.text(folder + "custom_files.lst", list);
    out.text(folder + "custom_files.lst.md5", md5_hex(list) + "\n");
    out.text(folder + name, content);
}

} // namespace

SAMPLE_DATA_PART(update_mirror)
{
    const std::string files_lst = "file (update_sample.txt) " + md5_hex(data_update) + "\n";
    const std::string packed = gzip(files_lst);
    if (packed.empty())
        out.fail("cannot compress the update mirror's files.lst");
    out.bytes("update_mirror/updates197/files.lst", packed);
    out.text("update_mirror/updates197/update_sample.txt", data_update);
    custom_update_folder(out, "update_mirror/updates/", "custom_sample.txt", custom_update);
    custom_update_folder(out, "update_mirror/unofficial/updates/", "unofficial_sample.txt", unofficial_update);
}

} // namespace sample_data
