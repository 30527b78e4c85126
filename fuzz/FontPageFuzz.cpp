// Font pages come from data files: any bytes must load as pages without a crash, a hang or
// a leak, and the font must then measure and draw any text. The input is a 16-bit length,
// that many bytes of page 0's data file, then page 2's; page 1 has a picture and no data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "gamelib/ImageFont.h"
#include "gamelib/ResourceLookup.h"
#include "kvt/io/DByteArrayInputStream.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/util/DHashtable.h"

using namespace kvt::lang;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;

namespace {

// A 12x4 RGB strip, every third pixel the colour key.
const uint8_t kStrip[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x04, 0x08, 0x02, 0x00, 0x00, 0x00, 0x35, 0x44, 0x49,
    0xDD, 0x00, 0x00, 0x00, 0x53, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x8D, 0xCD, 0x31, 0x11, 0x00,
    0x21, 0x0C, 0x44, 0xD1, 0xC8, 0x40, 0x02, 0x22, 0xB6, 0x38, 0x09, 0x27, 0x03, 0x09, 0xC8, 0x40,
    0x02, 0x32, 0x4E, 0xC2, 0x97, 0x43, 0x49, 0x79, 0x61, 0x15, 0x50, 0xE5, 0x65, 0x26, 0xF3, 0x13,
    0x3B, 0x76, 0x45, 0x2F, 0x4A, 0x4C, 0x84, 0x51, 0xD0, 0x63, 0x0C, 0xF4, 0xA1, 0x08, 0x54, 0xBD,
    0x77, 0x34, 0x8D, 0x85, 0x8A, 0xD1, 0xD0, 0x30, 0xCE, 0x51, 0x8E, 0x2C, 0x75, 0x23, 0x4B, 0xCB,
    0xC8, 0x52, 0x33, 0x4E, 0xE9, 0xE6, 0xDD, 0x0F, 0x4E, 0xCE, 0x4D, 0xA1, 0xE3, 0xA6, 0x92, 0x6F,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

kvt::io::DInputStreamPtr streamOf(const std::string& bytes) {
    DbyteArrayPtr array = dnew<DbyteArray>(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        array->at(static_cast<int32_t>(i)) = static_cast<int8_t>(bytes[i]);
    }
    return dnew<kvt::io::DByteArrayInputStream>(array);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);
    const size_t split = std::min<size_t>((size_t{data[0]} << 8) | data[1], input.size());
    const std::string strip(reinterpret_cast<const char*>(kStrip), sizeof kStrip);
    std::map<std::string, std::string> files = {
        {"/fuzz_0.png", strip}, {"/fuzz_0", input.substr(0, split)}, {"/fuzz_1.png", strip},
        {"/fuzz_2.png", strip}, {"/fuzz_2", input.substr(split)},
    };
    auto previous = gamelib::ResourceLookup::setOpener([&](DStringPtr name) {
        auto found = files.find(name->toUtf8());
        return found == files.end() ? kvt::io::DInputStreamPtr() : streamOf(found->second);
    });
    {
        auto font = dnew<gamelib::ImageFont>();
        font->load(DStringPtr(u"/fuzz"));
        // Any text: the input's bytes as big-endian units, blanks among them.
        std::u16string units(u" ");
        for (size_t i = 0; i + 1 < input.size() && units.size() < 64; i += 2) {
            units += static_cast<char16_t>((static_cast<uint8_t>(input[i]) << 8) |
                                           static_cast<uint8_t>(input[i + 1]));
            units += static_cast<char16_t>(static_cast<uint8_t>(input[i]));
        }
        DStringPtr text = dnew<DString>(units);
        (void)font->stringWidth(text);
        auto screen = kvt::microedition::lcdui::DImage::createMutableImage(24, 8);
        DGraphicsPtr graphics = screen->getGraphics();
        font->drawString(graphics, text, 12, 4, DGraphics::HCENTER | DGraphics::BASELINE, 255);
        font->drawString(graphics, text, 24, 8, DGraphics::RIGHT | DGraphics::BOTTOM, 100);
    }
    kvt::microedition::lcdui::DFont::fontCache = nullptr;
    gamelib::ResourceLookup::setOpener(std::move(previous));
    return 0;
}
