// Loads arbitrary bytes as one translation file, in memory: the first byte picks the file (console, errors,
// help, options, spells, stats, titles), the rest is its contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <libxml/parser.h>

#include "options/translate.h"

namespace {

const char *const files[] = {"console.xml", "errors.xml", "help.xml", "options.xml",
                             "spells.xml",  "stats.xml",  "titles.xml"};
constexpr size_t file_count = sizeof files / sizeof files[0];

// The input of this run: the file it stands for and its contents, read from memory.
const char *fuzzed_file = nullptr;
const uint8_t *fuzzed_bytes = nullptr;
size_t fuzzed_size = 0;

void ignore_libxml_errors(void *, const char *, ...) {}

xmlDoc *read_fuzzed(const char *file)
{
    if (std::strcmp(file, fuzzed_file) != 0)
        return nullptr;
    return xmlReadMemory(reinterpret_cast<const char *>(fuzzed_bytes), static_cast<int>(fuzzed_size), file,
                         nullptr, XML_PARSE_NONET);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignore_libxml_errors);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    fuzzed_file = files[data[0] % file_count];
    fuzzed_bytes = data + 1;
    fuzzed_size = size - 1;

    static dichar option_texts;
    init_translatables();
    add_options_distringid("fuzz_option", &option_texts, "Fuzz", "Fuzz option");
    load_translatables_from(read_fuzzed);
    (void)get_named_string("tooltips", "walk");
    free_translations();
    return 0;
}
