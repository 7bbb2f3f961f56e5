#include "chat/calc.h"

#include <cctype>
#include <cstdlib>

namespace {
double last_res = 0.0;
}

// TODO(chat): the expression language (operators, parentheses, the experience terms and M); until it
// exists a text is one decimal number between optional blanks.
double calc_exp(const char *text, int *error)
{
    int code = 1;
    double value = 0.0;
    if (text != nullptr) {
        char *end = nullptr;
        value = std::strtod(text, &end);
        if (end != text) {
            while (std::isspace(static_cast<unsigned char>(*end)))
                ++end;
            if (*end == '\0')
                code = 0;
        }
    }
    if (error != nullptr)
        *error = code;
    if (code != 0)
        return 0.0;
    last_res = value;
    return value;
}
