#pragma once
// Surfaces and images written and read as small letter pictures, for the drawing tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "kvt/util/DHashtable.h"
#include "platform/FrogSurface.h"
#include "platform/TestPngEncoder.h"

namespace lcduitest {

using Picture = std::vector<std::string>;

// Every drawing context takes the default font, which the shared font cache keeps; the
// tests release the cache again so that they leave no object behind.
class SharedFontsReleased : public testing::Test {
protected:
    void TearDown() override { kvt::microedition::lcdui::DFont::fontCache = nullptr; }
};

struct Legend {
    char letter;
    uint16_t pixel;
};

// '.' paper, '#' white ink, 'K' the images' colour key, 'a'..'f' six distinct colours.
inline const std::vector<Legend>& legend() {
    static const std::vector<Legend> kLegend = {
        {'.', 0x0000}, {'#', 0xFFFF}, {'K', platform::kFrogTransparent565},
        {'a', 0x1111}, {'b', 0x2222}, {'c', 0x3333},
        {'d', 0x4444}, {'e', 0x5555}, {'f', 0x6666},
    };
    return kLegend;
}

inline uint16_t pixelOf(char letter) {
    for (const Legend& entry : legend()) {
        if (entry.letter == letter) return entry.pixel;
    }
    ADD_FAILURE() << "no colour for '" << letter << "'";
    return 0;
}

inline char letterOf(uint16_t pixel) {
    for (const Legend& entry : legend()) {
        if (entry.pixel == pixel) return entry.letter;
    }
    return '?';
}

// A PNG whose pixels decode to exactly the legend's RGB565 values.
inline std::string pngOf(const Picture& rows) {
    testpng::Image image;
    image.width = static_cast<uint32_t>(rows.at(0).size());
    image.height = static_cast<uint32_t>(rows.size());
    image.colorType = testpng::rgb;
    for (const std::string& row : rows) {
        for (char letter : row) {
            uint16_t pixel = pixelOf(letter);
            image.samples.push_back((pixel >> 11) << 3);
            image.samples.push_back(((pixel >> 5) & 0x3F) << 2);
            image.samples.push_back((pixel & 0x1F) << 3);
        }
    }
    std::vector<uint8_t> bytes = testpng::encode(image);
    return std::string(bytes.begin(), bytes.end());
}

inline Picture pictureOf(const platform::FrogSurface& surface) {
    Picture rows;
    for (int32_t y = 0; y < surface.getHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < surface.getWidth(); ++x) row += letterOf(surface.row(y)[x]);
        rows.push_back(row);
    }
    return rows;
}

inline void paint(platform::FrogSurface& surface, const Picture& rows) {
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            surface.row(static_cast<int32_t>(y))[x] = pixelOf(rows[y][x]);
        }
    }
}

// A mutable image (colour key 0xF81F) holding the picture.
inline kvt::microedition::lcdui::DImagePtr imageOf(const Picture& rows) {
    auto image = kvt::microedition::lcdui::DImage::createMutableImage(
        static_cast<int32_t>(rows.empty() ? 0 : rows[0].size()), static_cast<int32_t>(rows.size()));
    paint(*image->getSurface(), rows);
    return image;
}

// A surface of one colour with a drawing context on it; the context goes first.
struct Canvas {
    Canvas(int32_t width, int32_t height, char paper = '.')
        : surface(platform::FrogSurface::create(width, height)) {
        for (int32_t y = 0; y < height; ++y) std::fill_n(surface->row(y), width, pixelOf(paper));
        graphics = kvt::lang::dnew<kvt::microedition::lcdui::DGraphics>(surface.get());
        graphics->setColor(0xFFFFFF);
    }
    Picture picture() const { return pictureOf(*surface); }

    std::unique_ptr<platform::FrogSurface> surface;
    kvt::microedition::lcdui::DGraphicsPtr graphics;
};

// The blank picture of a canvas.
inline Picture blank(int32_t width, int32_t height, char paper = '.') {
    return Picture(static_cast<size_t>(height), std::string(static_cast<size_t>(width), paper));
}

inline std::string show(const Picture& rows) {
    std::string text;
    for (const std::string& row : rows) text += "\n  " + row;
    return text;
}

}  // namespace lcduitest
