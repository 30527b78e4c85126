#pragma once
// One node of a parsed rich text (GUIText): a paragraph holding children, or one word,
// picture, animation, break, font change or alignment change. Positions are relative to
// the enclosing paragraph and set by the text's layout; sizes are set when the chunk is
// measured and kept across layouts of the same parse. User-interface thread only.

#include <cstdint>

#include "guilib/GUIFont.ptr.h"
#include "guilib/GUITextChunk.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/util/DVector.ptr.h"

namespace gamelib {

constexpr int32_t GUI_CHUNK_PARAGRAPH = 0;    // children
constexpr int32_t GUI_CHUNK_ALIGN = 1;        // horizontal alignment in bits 0-1 of align
constexpr int32_t GUI_CHUNK_VALIGN = 2;       // vertical alignment in bits 2-3 of align
constexpr int32_t GUI_CHUNK_TEXT = 3;         // content: the word (DString)
constexpr int32_t GUI_CHUNK_ANIM = 4;         // content: GUIAnimation, in the line
constexpr int32_t GUI_CHUNK_IMAGE = 5;        // content: DImage, in the line
constexpr int32_t GUI_CHUNK_FLOAT_ANIM = 6;   // content: GUIAnimation, at a side
constexpr int32_t GUI_CHUNK_FLOAT_IMAGE = 7;  // content: DImage, at a side
constexpr int32_t GUI_CHUNK_BREAK = 8;        // no content
constexpr int32_t GUI_CHUNK_FONT = 9;         // content: GUIFont, null for the base font

class GUITextChunk : public kvt::lang::DObject {
public:
    // The two fields; every other one 0 or null.
    GUITextChunk(int32_t kind, int32_t align);
    ~GUITextChunk() override;

    // Appends child (not null), making the list first.
    void addChild(GUITextChunkPtr child);
    // 0 while there are no children.
    int32_t childCount() const;
    // The child at index 0..childCount()-1 (no count taken: the chunk owns it);
    // ArrayIndexOutOfBoundsException outside.
    GUITextChunk* childAt(int32_t index) const;

    int32_t kind;
    int32_t align;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    // The word (DString), GUIAnimation, DImage or GUIFont by kind; the parser only stores
    // values of the class the kind names.
    kvt::lang::DObjectPtr content;
    GUIFontPtr font;  // the font a word was measured in; null until then
    int32_t marginLeft = 0;
    int32_t marginTop = 0;
    int32_t marginRight = 0;
    int32_t marginBottom = 0;

private:
    // GUITextChunk only: addChild is the one way in.
    kvt::util::DVectorPtr children_;
};

}  // namespace gamelib
