#pragma once
// A one-page bitmap font served from memory: glyphs of known widths, all as
// high as the strip, drawn in one colour. For the tests of code that measures
// and draws text in the game's fonts.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gamelib/ImageFont.h"
#include "kvt/lang/DString.h"
#include "platform/TestPngEncoder.h"
#include "support/MemoryResources.h"

namespace testsupport {

struct TestGlyph {
    char character;  // ASCII
    int width;
};

// Loads the font named name (for example "/game") from one strip of height
// pixels holding the glyphs side by side, each a white block.
inline gamelib::ImageFontPtr loadTestFont(MemoryResources& resources, const std::string& name,
                                          int height, const std::vector<TestGlyph>& glyphs) {
    testpng::Image image;
    for (const TestGlyph& glyph : glyphs) image.width += static_cast<uint32_t>(glyph.width);
    image.height = static_cast<uint32_t>(height);
    image.colorType = testpng::rgb;
    image.samples.assign(static_cast<size_t>(image.width) * image.height * 3, 0xFF);
    std::vector<uint8_t> png = testpng::encode(image);
    resources.files[name + "_0.png"] = std::string(png.begin(), png.end());

    std::string data;
    data += static_cast<char>(glyphs.size());
    data += static_cast<char>(0);
    for (const TestGlyph& glyph : glyphs) {
        data += utfRecord(std::string(1, glyph.character));
        data += static_cast<char>(glyph.width);
    }
    resources.files[name + "_0"] = data;

    auto font = kvt::lang::dnew<gamelib::ImageFont>();
    font->load(kvt::lang::DString::fromUtf8(name));
    return font;
}

}  // namespace testsupport
