/*
 * Cuts a received byte stream into frames and writes frames of the same shape: type byte, two-byte
 * length, data. Bytes go in through feed in whatever pieces they arrive; next is then called until
 * it stops returning a frame.
 */
#include "frame.h"

#include <cassert>

namespace local_server {

void frame_reader::feed(const uint8_t *data, size_t count)
{
    if (broken_ || count == 0)
        return;
    // Drop what was handed out before growing, so a long session keeps a small buffer.
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > 4096 && start_ * 2 > buffer_.size()) {
        // Done only when more than half the buffer is spent, so fewer bytes are moved than
        // dropped.
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + count);
}

frame_reader::status frame_reader::next(frame &out)
{
    if (broken_)
        return status::malformed;
    if (buffered() < FRAME_HEADER)
        return status::need_more;
    const uint8_t *p = buffer_.data() + start_;
    uint16_t length = get_u16(p + 1);
    if (length == 0) {
        broken_ = true;
        return status::malformed;
    }
    // The length counts the data plus one, so 4 data bytes give a length of 5 and a total of 7.
    size_t total = size_t(length) + 2;
    if (buffered() < total)
        return status::need_more;
    out.type = p[0];
    out.data.assign(p + FRAME_HEADER, p + total);
    start_ += total;
    return status::frame;
}

void append_frame(bytes &out, uint8_t type, const uint8_t *data, size_t count)
{
    assert(count <= MAX_FRAME_DATA);
    out.push_back(type);
    put_u16(out, unsigned(count + 1));
    out.insert(out.end(), data, data + count);
}

} // namespace local_server
