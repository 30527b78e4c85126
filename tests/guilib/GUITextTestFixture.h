#pragma once
// A text over a small bitmap font served from memory, with the GUI engine's default font
// set to it, and readable dumps of what the text parsed and where it laid its words.
//
// The font: 10 pixels high; '!' is glyph 0, so a blank advances 2; every other character
// it has (a-z, 0-9, '%', '<', '>', '&', ';', '_', '.') is 5 wide.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/ImageFont.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/LcduiTestUtil.h"
#include "support/MemoryResources.h"
#include "support/TestFonts.h"

namespace guitexttest {

constexpr int32_t kFontHeight = 10;
constexpr int32_t kGlyph = 5;
constexpr int32_t kSpace = 2;

inline std::vector<testsupport::TestGlyph> testGlyphs() {
    std::vector<testsupport::TestGlyph> glyphs = {{'!', kSpace}};
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back({c, kGlyph});
    for (char c = '0'; c <= '9'; ++c) glyphs.push_back({c, kGlyph});
    for (char c : std::string("%<>&;_.")) glyphs.push_back({c, kGlyph});
    return glyphs;
}

inline std::string utf8(const kvt::lang::DObjectPtr& object) {
    auto* word = dynamic_cast<kvt::lang::DString*>(object.ptr());
    return word == nullptr ? "?" : word->toUtf8();
}

// The chunks of a paragraph, blank-separated: 'word', BR, A<align>, V<align>, F (a font) or
// F- (back to the base font), IMG, ANIM, FIMG, FANIM, and P{...} for a paragraph.
// Pieces are appended, not added to a literal: GCC 12 at -O3 warns falsely of an
// overlapping copy in "A" + string (-Wrestrict, its bug 105329).
inline std::string dump(const gamelib::GUITextChunk& paragraph) {
    std::string out;
    for (int32_t i = 0; i < paragraph.childCount(); ++i) {
        const gamelib::GUITextChunk& chunk = *paragraph.childAt(i);
        if (!out.empty()) out += ' ';
        switch (chunk.kind) {
            case gamelib::GUI_CHUNK_PARAGRAPH:
                out += "P{" + dump(chunk) + "}";
                break;
            case gamelib::GUI_CHUNK_TEXT:
                out.append("'").append(utf8(chunk.content)).append("'");
                break;
            case gamelib::GUI_CHUNK_BREAK:
                out += "BR";
                break;
            case gamelib::GUI_CHUNK_ALIGN:
                out.append("A").append(std::to_string(chunk.align));
                break;
            case gamelib::GUI_CHUNK_VALIGN:
                out.append("V").append(std::to_string(chunk.align));
                break;
            case gamelib::GUI_CHUNK_FONT:
                out += chunk.content.isNull() ? "F-" : "F";
                break;
            case gamelib::GUI_CHUNK_IMAGE:
                out += "IMG";
                break;
            case gamelib::GUI_CHUNK_ANIM:
                out += "ANIM";
                break;
            case gamelib::GUI_CHUNK_FLOAT_IMAGE:
                out += "FIMG";
                break;
            case gamelib::GUI_CHUNK_FLOAT_ANIM:
                out += "FANIM";
                break;
            default:
                out += "?";
                break;
        }
    }
    return out;
}

// Every word with its place relative to the root: word@x,y, in order.
inline void collectPlaces(const gamelib::GUITextChunk& paragraph, int32_t x, int32_t y,
                          std::string& out) {
    for (int32_t i = 0; i < paragraph.childCount(); ++i) {
        const gamelib::GUITextChunk& chunk = *paragraph.childAt(i);
        if (chunk.kind == gamelib::GUI_CHUNK_PARAGRAPH) {
            collectPlaces(chunk, x + chunk.x, y + chunk.y, out);
        } else if (chunk.kind == gamelib::GUI_CHUNK_TEXT) {
            if (!out.empty()) out += ' ';
            out += utf8(chunk.content) + "@" + std::to_string(x + chunk.x) + "," +
                   std::to_string(y + chunk.y);
        }
    }
}

class GUITextTestBase : public lcduitest::SharedFontsReleased {
protected:
    void SetUp() override {
        font = testsupport::loadTestFont(resources, "/t", kFontHeight, testGlyphs());
        gamelib::GUIEngine::getInstance()->setDefaultFont(kvt::lang::dnew<gamelib::GUIFont>(font));
        text = kvt::lang::dnew<gamelib::GUIText>();
    }
    void TearDown() override {
        text = nullptr;
        font = nullptr;
        gamelib::GUIEngine::getInstance()->shutdown();
        SharedFontsReleased::TearDown();
    }

    // The parse of markup, dumped.
    std::string parsed(const char16_t* markup) {
        text->setText(kvt::lang::DStringPtr(markup));
        text->validate();
        return text->getRoot().isNull() ? "<none>" : dump(*text->getRoot());
    }
    // The words of markup laid out for width, with their places.
    std::string placed(const char16_t* markup, int32_t width) {
        text->setText(kvt::lang::DStringPtr(markup));
        text->getHeight(width);
        std::string out;
        collectPlaces(*text->getRoot(), 0, 0, out);
        return out;
    }

    testsupport::MemoryResources resources;
    gamelib::ImageFontPtr font;
    gamelib::GUITextPtr text;
};

}  // namespace guitexttest
