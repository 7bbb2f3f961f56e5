/*
 * Checks a typed password change by splitting the text at whitespace and testing its second word.
 */
#include "net/passmngr.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

bool passmngr_pending_pw_change(const char *text)
{
    if (text == nullptr)
        return false;
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    // The upper limit of 15 leaves room for the terminator in the 16-byte active password buffer.
    if (words.size() != 2 || words[1].size() < 4 || words[1].size() > 15)
        return false;
    return std::all_of(words[1].begin(), words[1].end(), [](char c) {
        return static_cast<unsigned char>(c) >= 33 && static_cast<unsigned char>(c) <= 125;
    });
}
