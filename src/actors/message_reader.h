// actors/message_reader.h: a bounds-checked reader over the data of one server message. A read past the
// end fails and leaves its output as it was.
#pragma once
#include <cstdint>
#include <cstring>

class message_reader {
public:
    message_reader(const unsigned char *data, int length) : data_(data), size_(data && length > 0 ? length : 0) {}

    bool u8(uint8_t &out) { return take(1) && (out = data_[pos_ - 1], true); }
    bool i8(int8_t &out)
    {
        uint8_t v = 0;
        return u8(v) && (out = int8_t(v), true);
    }
    bool u16(uint16_t &out)
    {
        if (!take(2))
            return false;
        out = uint16_t(data_[pos_ - 2] | (data_[pos_ - 1] << 8));
        return true;
    }
    bool i16(int16_t &out)
    {
        uint16_t v = 0;
        return u16(v) && (out = int16_t(v), true);
    }
    // The bytes up to the next zero byte, or up to the end when there is none; the zero is skipped.
    // `terminated` tells which.
    const unsigned char *text(int &length, bool &terminated)
    {
        const unsigned char *start = data_ + pos_;
        const void *zero = pos_ < size_ ? std::memchr(start, 0, size_t(size_ - pos_)) : nullptr;
        terminated = zero != nullptr;
        length = terminated ? int(static_cast<const unsigned char *>(zero) - start) : size_ - pos_;
        pos_ += length + (terminated ? 1 : 0);
        return start;
    }
    int position() const { return pos_; }
    int size() const { return size_; }
    int remaining() const { return size_ - pos_; }
    const unsigned char *data() const { return data_; }

private:
    bool take(int n)
    {
        if (size_ - pos_ < n)
            return false;
        pos_ += n;
        return true;
    }

    const unsigned char *data_;
    int size_;
    int pos_ = 0;
};
