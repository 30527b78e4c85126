#pragma once
// Turns the score server's reply, which arrives in pieces of any size, into text: the
// bytes are UTF-8, an invalid sequence becomes U+FFFD. A sequence cut between two pieces
// is held back until the rest arrives, so the text is the same however the reply was cut.

#include <cstdint>
#include <string>

namespace voyalis {

class ReplyDecoder {
public:
    // The text of the bytes that complete a sequence, in order; at most three bytes of an
    // unfinished sequence stay held.
    std::u16string feed(const int8_t* bytes, int32_t count);
    // The held bytes as text (U+FFFD for a cut sequence); the decoder is empty after.
    std::u16string finish();
    void clear() { held_.clear(); }

private:
    std::string held_;
};

}  // namespace voyalis
