/*
 * Fills the exception's fields at construction and composes the readable text only on request. The
 * shorter constructors delegate to the six-argument one, which turns null file and function names
 * into empty strings and settles the kind. what() goes through get_full_description(), which keeps
 * the text in a mutable member, so the returned pointer lasts as long as the exception.
 */
#include "core/extendedexception.h"

#include <array>

namespace quenvar_dovri {

namespace {

// Indexed by ExceptionCodes, so the order here must follow that enum.
const std::array<const char *, 9> kind_names = {
    "duplicate_item", "file_not_found",    "item_not_found", "io_error",        "invalid_parameter",
    "opengl_error",   "zip_error",         "internal_error", "not_implemented",
};

std::string kind_of(uint32_t number, const char *kind)
{
    if (kind)
        return kind;
    return number < kind_names.size() ? kind_names[number] : "";
}

} // namespace

ExtendedException::ExtendedException(uint32_t number, const std::string &description, const char *kind,
                                     const char *file, const char *function, uint32_t line)
    : number_(number), description_(description), kind_(kind_of(number, kind)), file_(file ? file : ""),
      function_(function ? function : ""), line_(line)
{
}

ExtendedException::ExtendedException(uint32_t number, const std::string &description, const char *file,
                                     const char *function, uint32_t line)
    : ExtendedException(number, description, nullptr, file, function, line)
{
}

ExtendedException::ExtendedException(uint32_t number, const std::string &description, const char *kind)
    : ExtendedException(number, description, kind, "", "", 0)
{
}

ExtendedException::ExtendedException(const ExtendedException &other)
    : std::exception(other), number_(other.number_), description_(other.description_), kind_(other.kind_),
      file_(other.file_), function_(other.function_), line_(other.line_)
{
}

ExtendedException::~ExtendedException() = default;

const char *ExtendedException::what() const noexcept
{
    // Composing the text can throw when memory runs out, and an exception leaving a noexcept
    // function ends the program; the literal needs no allocation.
    try {
        return get_full_description().c_str();
    } catch (...) {
        return "EXTENDED EXCEPTION";
    }
}

const std::string &ExtendedException::get_full_description() const
{
    if (full_description_.empty()) {
        std::string text = "EXTENDED EXCEPTION(" + std::to_string(number_) + ":" + kind_ + "): " + description_;
        if (line_ != 0)
            text += " in " + function_ + " at " + file_ + " (line " + std::to_string(line_) + ")";
        full_description_ = std::move(text);
    }
    return full_description_;
}

} // namespace quenvar_dovri
