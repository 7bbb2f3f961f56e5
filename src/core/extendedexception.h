// core/extendedexception.h: the one exception type of the class-based parts of the client.
#pragma once
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

namespace quenvar_dovri {

class ExtendedException : public std::exception {
public:
    enum ExceptionCodes : uint32_t {
        ec_duplicate_item = 0,
        ec_file_not_found = 1,
        ec_item_not_found = 2,
        ec_io_error = 3,
        ec_invalid_parameter = 4,
        ec_opengl_error = 5,
        ec_zip_error = 6,
        ec_internal_error = 7,
        ec_not_implemented = 8,
    };

    // A null kind takes the symbolic name of the number (empty above 8).
    ExtendedException(uint32_t number, const std::string &description, const char *kind,
                      const char *file, const char *function, uint32_t line);
    ExtendedException(uint32_t number, const std::string &description, const char *file,
                      const char *function, uint32_t line);
    ExtendedException(uint32_t number, const std::string &description, const char *kind);
    // The composed text is not copied; the copy composes its own on first request.
    ExtendedException(const ExtendedException &other);
    ExtendedException &operator=(const ExtendedException &) = delete;
    ~ExtendedException() override;

    const char *what() const noexcept override;
    virtual const std::string &get_full_description() const;
    virtual uint32_t get_number() const { return number_; }
    virtual const std::string &get_file() const { return file_; }
    virtual const std::string &get_function() const { return function_; }
    virtual uint32_t get_line() const { return line_; }
    virtual const std::string &get_description() const { return description_; }
    const std::string &get_kind() const { return kind_; }

private:
    uint32_t number_;
    std::string description_;
    std::string kind_;
    std::string file_;
    std::string function_;
    uint32_t line_;
    mutable std::string full_description_;
};

} // namespace quenvar_dovri

// The throwing idiom: `message` may stream values, e.g. QD_THROW_EXTENDED_EXCEPTION(2, "no book " << id).
#define QD_THROW_EXTENDED_EXCEPTION(number, message)                                               \
    do {                                                                                           \
        std::ostringstream qd_exception_text_;                                                     \
        qd_exception_text_ << message;                                                             \
        throw quenvar_dovri::ExtendedException((number), qd_exception_text_.str(), nullptr,        \
                                               __FILE__, __func__, __LINE__);                      \
    } while (0)
