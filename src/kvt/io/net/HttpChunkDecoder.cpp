/*
 * Decodes an HTTP chunked body piece by piece, keeping its place between calls so that input may
 * be cut anywhere. decode copies chunk data in runs and gives every other byte to lineByte, which
 * steps through size lines, the line end after data and the trailer; endSizeLine picks what
 * follows a size. For "5", line end, "hello", line end, "0" and two line ends, it yields "hello"
 * and finishes.
 */
#include "kvt/io/net/HttpChunkDecoder.h"

#include <algorithm>

namespace kvt::microedition::io {

namespace {

constexpr uint64_t kMaxChunkSize = 0x7FFFFFFF;

int hexValue(uint8_t byte) {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    return -1;
}

}  // namespace

// Returns the bytes used. It stops at done, so input after the body is left uncounted; a byte that
// makes the body malformed is counted.
size_t HttpChunkDecoder::decode(const uint8_t* bytes, size_t count, std::vector<int8_t>* out) {
    size_t taken = 0;
    while (taken < count && state_ != State::done && state_ != State::malformed) {
        if (state_ == State::data) {
            const size_t run = static_cast<size_t>(std::min<uint64_t>(chunkLeft_, count - taken));
            out->insert(out->end(), reinterpret_cast<const int8_t*>(bytes + taken),
                        reinterpret_cast<const int8_t*>(bytes + taken + run));
            taken += run;
            chunkLeft_ -= run;
            if (chunkLeft_ == 0) state_ = State::dataEnd;
            continue;
        }
        if (!lineByte(bytes[taken++])) state_ = State::malformed;
    }
    return taken;
}

bool HttpChunkDecoder::lineByte(uint8_t byte) {
    // The count includes the line end, so a blank line has length 2 with a carriage return and 1
    // without.
    if (++lineBytes_ > kMaxLineBytes) return false;
    if (byte == '\r') {
        if (sawReturn_) return false;
        sawReturn_ = true;
        return true;
    }
    const bool lineEnd = byte == '\n';
    if (sawReturn_ && !lineEnd) return false;
    if (lineEnd) {
        sawReturn_ = false;
        const size_t length = lineBytes_;
        lineBytes_ = 0;
        switch (state_) {
            case State::size:
            case State::extension:
                return endSizeLine();
            case State::dataEnd:
                // Only the line end may follow a chunk's data.
                if (length > 2) return false;
                state_ = State::size;
                return true;
            case State::trailer:
                // A blank line ends the trailer; longer lines are passed over.
                if (length <= 2) state_ = State::done;
                return true;
            default:
                return false;
        }
    }
    switch (state_) {
        case State::size: {
            const int digit = hexValue(byte);
            if (digit >= 0) {
                size_ = size_ * 16 + static_cast<uint64_t>(digit);
                // "1A" gives 1 * 16 + 10 = 26. Leading zeros count towards the eight digits, which
                // keep size_ far from overflow; "80000000" has eight but exceeds kMaxChunkSize.
                return ++sizeDigits_ <= 8 && size_ <= kMaxChunkSize;
            }
            if (byte == ';' || byte == ' ' || byte == '\t') {
                state_ = State::extension;
                return true;
            }
            return false;
        }
        case State::extension:
        case State::trailer:
            return true;
        default:
            return false;  // data must end with its line end
    }
}

bool HttpChunkDecoder::endSizeLine() {
    // A line with no digits before its extension is refused rather than read as size 0, which
    // would end the body.
    if (sizeDigits_ == 0) return false;
    chunkLeft_ = size_;
    state_ = size_ == 0 ? State::trailer : State::data;
    size_ = 0;
    sizeDigits_ = 0;
    return true;
}

}  // namespace kvt::microedition::io
