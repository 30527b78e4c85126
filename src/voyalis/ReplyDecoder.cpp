#include "voyalis/ReplyDecoder.h"

#include "kvt/lang/DTextCodec.h"

namespace voyalis {

namespace {

// The length of the sequence a lead byte starts; 1 for anything that is no lead of a
// longer one (the codec then judges it).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// Where the unfinished sequence at the end of bytes starts; bytes.size() when none.
size_t unfinishedStart(const std::string& bytes) {
    const size_t size = bytes.size();
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        return sequenceLength(c) > back ? size - back : size;
    }
    return size;
}

}  // namespace

std::u16string ReplyDecoder::feed(const int8_t* bytes, int32_t count) {
    if (bytes == nullptr || count <= 0) return {};
    held_.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    const size_t cut = unfinishedStart(held_);
    std::u16string text = kvt::lang::textcodec::utf8ToUtf16(std::string_view(held_).substr(0, cut));
    held_.erase(0, cut);
    return text;
}

std::u16string ReplyDecoder::finish() {
    std::u16string text = kvt::lang::textcodec::utf8ToUtf16(held_);
    held_.clear();
    return text;
}

}  // namespace voyalis
