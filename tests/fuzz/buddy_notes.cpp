// Two inputs of the outside world that the chat keeps: BUDDY_EVENT data as the server sends it, and the
// notes file. The first byte chooses: even, the rest is a sequence of buddy events, each a length byte and
// that many data bytes for handle_buddy_event; odd, the rest is written as "notes.xml" and loaded, saved
// and loaded again, which must give the same notes back. Seeds: fuzz_seeds/buddy_notes/ from the tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chat/buddy.h"
#include "chat/notepad.h"
#include "chat/text.h"
#include "core/qdpathwrapper.h"
#include "fuzz_files.h"
#include "session/login.h"
#include "options/translate.h"

namespace {

std::string config_path;

struct note_copy {
    std::string name, text;
    bool operator==(const note_copy &) const = default;
};

std::vector<note_copy> notes()
{
    std::vector<note_copy> out;
    for (int i = 0; i < nr_notes; ++i) {
        const note_entry &n = note_list[static_cast<size_t>(i)];
        out.push_back({n.name, n.text.data != nullptr ? reinterpret_cast<const char *>(n.text.data) : ""});
    }
    return out;
}

void buddy_events(const uint8_t *data, size_t size)
{
    init_buddy();
    for (size_t at = 0; at < size;) {
        const size_t len = std::min<size_t>(data[at], size - at - 1);
        std::vector<unsigned char> event(data + at + 1, data + at + 1 + len);
        handle_buddy_event(event.data(), static_cast<int>(event.size()));
        at += 1 + len;
        if (count_buddies() > MAX_BUDDY)
            std::abort();
        for (const buddy_entry &e : buddy_list)
            if (std::memchr(e.name, 0, sizeof e.name) == nullptr)
                std::abort();
        event.push_back(0);   // a text for the name check is terminated
        is_in_buddylist(reinterpret_cast<const char *>(event.data()));
    }
    sort_buddy_list();
}

void notes_file(const uint8_t *data, size_t size)
{
    if (!qd_fuzz::write_bytes(config_path + "notes.xml", data, size))
        std::abort();
    if (notepad_load_file() == 1) {
        const std::vector<note_copy> first = notes();
        if (notepad_save_file() != 1)
            std::abort();
        notepad_free_notes();
        if (notepad_load_file() != 1 || notes() != first)
            std::abort();
    }
    notepad_free_notes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qd_fuzz::private_home("buddy_notes");
    config_path = get_path_config();
    init_translatables();
    init_text_buffers();
    log_chat = 0;
    set_username("Fuzzer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0)
        buddy_events(data + 1, size - 1);
    else
        notes_file(data + 1, size - 1);
    return 0;
}
