// Painting of a laid-out GUIText.

#include "guilib/GUIAlign.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "guilib/GUIText_local.h"
#include "kvt/lang/DCast.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;
using textlocal::clampToInt32;

// height_ and root_ are read only after validate and layout have run for this width, so the two
// calls must stay first. A block taller than h starts at y whatever the alignment, and its lower
// part runs past the box.
void GUIText::paint(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t w, int32_t h) {
    validate();
    layout(w);
    if (height_ == 0 || root_.isNull()) return;
    int64_t top = y;
    if (height_ < h) {
        // With y = 10, h = 100 and a text 41 high, bottom alignment gives 10 + 100 - 41 = 69 and
        // centring 10 + (59 >> 1) = 39.
        const int32_t vertical = align & GUI_ALIGN_VERTICAL_MASK;
        if (vertical == GUI_ALIGN_BOTTOM) {
            top = int64_t{y} + h - height_;
        } else if (vertical == GUI_ALIGN_VCENTER) {
            top = y + ((int64_t{h} - height_) >> 1);
        }
    }
    GUITextChunkPtr root = root_;  // painting runs animations, which may touch the text
    paintChunk(g, *root, x, top);
}

// Chunk positions are relative to their paragraph, so each nested call adds its own offset. The
// sums stay in 64 bits and are cut back only at the draw calls. Kinds without a branch here, such
// as breaks and fonts, draw nothing.
void GUIText::paintChunk(const DGraphicsPtr& g, const GUITextChunk& paragraph, int64_t x,
                         int64_t y) {
    const int64_t clipX = g->getClipX();
    const int64_t clipY = g->getClipY();
    const int64_t clipRight = clipX + g->getClipWidth();
    const int64_t clipBottom = clipY + g->getClipHeight();
    const int32_t count = paragraph.childCount();
    for (int32_t k = 0; k < count; ++k) {
        const GUITextChunk& chunk = *paragraph.childAt(k);
        const int64_t left = x + chunk.x;
        const int64_t top = y + chunk.y;
        if (chunk.kind == GUI_CHUNK_PARAGRAPH) {
            paintChunk(g, chunk, left, top);
        } else if (chunk.kind == GUI_CHUNK_TEXT) {
            auto* word = kvt::lang::objectCast<DString>(chunk.content.ptr());
            if (word == nullptr || chunk.font.isNull()) continue;
            // Touching the clip counts, as for rectangles elsewhere in the GUI.
            if (clipX <= left + chunk.w && left <= clipRight && clipY <= top + chunk.h &&
                top <= clipBottom) {
                chunk.font->drawString(g, DStringPtr(word), clampToInt32(left), clampToInt32(top),
                                       0);
            }
        } else if (textlocal::isAnimationKind(chunk.kind)) {
            // No clip test is made for animations: painting also steps them, so one outside the
            // clip keeps running.
            if (!textlocal::isAnimation(chunk.content.ptr())) continue;
            // The chunk's position is the corner of its box with the margins, so the picture
            // itself starts further in.
            textlocal::paintAnimation(chunk.content.ptr(), g, clampToInt32(left + chunk.marginLeft),
                                      clampToInt32(top + chunk.marginTop));
        } else if (textlocal::isImageKind(chunk.kind)) {
            auto* image = kvt::lang::objectCast<DImage>(chunk.content.ptr());
            if (image == nullptr) continue;
            g->drawImage(DImagePtr(image), clampToInt32(left + chunk.marginLeft),
                         clampToInt32(top + chunk.marginTop), 0, 0);
        }
    }
}

}  // namespace gamelib
