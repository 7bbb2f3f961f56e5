// Loads arbitrary bytes as one translation file: the first byte picks the file (console, errors, help,
// options, spells, stats, titles), the rest is its contents in the English strings folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include <libxml/parser.h>

#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "core/xmlcallbacks.h"
#include "options/translate.h"

namespace {

const char *const files[] = {"console.xml", "errors.xml", "help.xml", "options.xml",
                             "spells.xml",  "stats.xml",  "titles.xml"};
constexpr size_t file_count = sizeof files / sizeof files[0];
std::string strings_folder;

void ignore_libxml_errors(void *, const char *, ...) {}

void make_folder(const std::string &path)
{
    if (mkdir(path.c_str(), 0700) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string data = qd_fuzz::private_home("translation") + "/data/";
    make_folder(data);
    make_folder(data + "languages");
    make_folder(data + "languages/en");
    strings_folder = data + "languages/en/strings/";
    make_folder(strings_folder);
    std::snprintf(datadir, sizeof datadir, "%s", data.c_str());
    std::snprintf(lang, sizeof lang, "%s", "en");
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    xml_register_qd_input_callbacks();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const char *file = files[data[0] % file_count];
    const std::string path = strings_folder + file;
    if (!qd_fuzz::write_bytes(path, data + 1, size - 1))
        return 0;

    static dichar option_texts;
    init_translatables();
    add_options_distringid("fuzz_option", &option_texts, "Fuzz", "Fuzz option");
    load_translatables();
    (void)get_named_string("tooltips", "walk");
    free_translations();
    std::remove(path.c_str());
    return 0;
}
