#pragma once
// Decodes a "Transfer-Encoding: chunked" body as its bytes arrive, in pieces of any size:
// hexadecimal size lines (extensions after ";" ignored), the data of each chunk with its
// line end, the last chunk of size 0 and the trailer lines up to the empty one.
//
// Lines are capped (kMaxLineBytes) and sizes must fit 31 bits; anything else is
// malformed, after which the decoder takes no more bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvt::microedition::io {

class HttpChunkDecoder {
public:
    static constexpr size_t kMaxLineBytes = 4096;

    // Takes bytes, appending the data they carry to out. Returns how many were taken:
    // all of them, unless the body ends (done) or is malformed first.
    size_t decode(const uint8_t* bytes, size_t count, std::vector<int8_t>* out);
    bool done() const { return state_ == State::done; }
    bool malformed() const { return state_ == State::malformed; }

private:
    enum class State { size, extension, data, dataEnd, trailer, done, malformed };

    // One byte of a size, extension or trailer line; false when it is malformed.
    bool lineByte(uint8_t byte);
    bool endSizeLine();

    State state_ = State::size;
    uint64_t chunkLeft_ = 0;
    uint64_t size_ = 0;
    size_t sizeDigits_ = 0;
    size_t lineBytes_ = 0;
    bool sawReturn_ = false;
};

}  // namespace kvt::microedition::io
