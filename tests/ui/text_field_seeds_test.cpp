// Seeds for the text field fuzz target (tests/fuzz/text_field_keys.cpp): a header of flags, capacities,
// entry mode and width, then op bytes (0 key + key index + modifier index, 1 typed byte, 3 paste with its
// length, 4 click, 5 drag, 6 resize; the high bit aims at the entry) as the key-sequence tests use them.
#include <gtest/gtest.h>

#include <string>

#include "support/fuzz_seeds.h"

namespace {

void write_seed(const std::string &name, const std::string &bytes)
{
    qd_test::write_fuzz_seed("text_field_keys", name, bytes);
}

TEST(TextFieldFuzzSeeds, WriteKeySequences)
{
    using namespace std::string_literals;
    // Typing "hello", Shift+Left twice, Ctrl+X, then the same into the entry.
    write_seed("typing", "\x00\x20\x08\x01\x20"s "\x01h\x01" "e\x01l\x01l\x01o" "\x00\x00\x01\x00\x00\x01\x00\x0d\x02"
                         "\x81h\x81i\x80\x00\x01\x80\x0d\x02"s);
    // A CRLF paste into a full fixed field and into a growable one with a scroll bar.
    write_seed("paste_fixed", "\x00\x06\x06\x01\x20\x03\x08x\r\ny\r\nzz\x83\x08x\r\ny\r\nzz\x00\x08\x00"s);
    write_seed("paste_growing", "\x03\x04\x06\x00\x10\x03\x10line one\r\nline 2\x00\x06\x00\x00\x07\x00"s);
    // Wrapped text: typing at a soft break, Backspace and Delete over it, clicks and drags.
    write_seed("wrapped", "\x00\x40\x10\x01\x08\x03\x0c" "aaaa bbbb cc\x00\x00\x00\x00\x08\x00\x00\x09\x00"
                          "\x04\x05\x05\x05\x30\x05\x07\x06\x10\x20\x01z"s);
}

} // namespace
