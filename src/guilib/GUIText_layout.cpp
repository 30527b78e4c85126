// Measuring and line layout of GUIText.

#include <algorithm>
#include <utility>

#include "guilib/GUIAlign.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "guilib/GUIText_local.h"
#include "kvt/lang/DCast.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DImage;
using textlocal::clampToInt32;

namespace {

// The font a font chunk switches to: its own, or the base font.
GUIFontPtr fontOf(const GUITextChunk& chunk, const GUIFontPtr& base) {
    // Content that is null or no font means a return to the base font.
    auto* font = kvt::lang::objectCast<GUIFont>(chunk.content.ptr());
    return font != nullptr ? GUIFontPtr(font) : base;
}

}  // namespace

GUIFontPtr GUIText::baseFont() const {
    if (!font_.isNull()) return font_;
    return textlocal::engineDefaultFont();
}

// Words take their size from their font, pictures and animations from their content plus margins;
// other kinds keep the size they have.
void GUIText::measureChunk(GUITextChunk& chunk) {
    chunk.x = 0;
    chunk.y = 0;
    if (chunk.kind == GUI_CHUNK_TEXT) {
        auto* word = kvt::lang::objectCast<DString>(chunk.content.ptr());
        // A word without a font stays unmeasured; layoutChunk gives it the font in force at its
        // place and measures it then.
        if (chunk.font.isNull() || word == nullptr) return;
        chunk.w = chunk.font->stringWidth(DStringPtr(word));
        chunk.h = chunk.font->getHeight();
        return;
    }
    int32_t w = 0;
    int32_t h = 0;
    if (textlocal::isImageKind(chunk.kind)) {
        if (auto* image = kvt::lang::objectCast<DImage>(chunk.content.ptr())) {
            w = image->getWidth();
            h = image->getHeight();
        }
    } else if (textlocal::isAnimationKind(chunk.kind)) {
        if (textlocal::isAnimation(chunk.content.ptr())) {
            textlocal::animationMaxSize(chunk.content.ptr(), w, h);
        }
    } else {
        return;
    }
    // A picture 32 wide with side margins of 4 takes 40. Without usable content only the margins
    // count.
    chunk.w = clampToInt32(int64_t{w} + chunk.marginLeft + chunk.marginRight);
    chunk.h = clampToInt32(int64_t{h} + chunk.marginTop + chunk.marginBottom);
}

// Places the children line by line, calls itself for nested paragraphs and returns the height
// used. Positions are relative to this paragraph, while width_ gathers the widest run over the
// whole text. Sums run in 64 bits and are clamped when stored in a chunk.
int32_t GUIText::layoutChunk(GUITextChunk& paragraph, int32_t width) {
    GUIFontPtr base = baseFont();
    base.get();
    const int64_t space = base->stringWidth(kvt::lang::dnew<DString>(u" "));
    int64_t lineHeight = base->getHeight();
    GUIFontPtr current = base;
    // Only the horizontal bits are taken: the text's vertical bits place the whole text in its
    // box, and a valign chunk sets those for words.
    int32_t alignment = align & GUI_ALIGN_HORIZONTAL_MASK;
    const int32_t count = paragraph.childCount();

    // Floats sit at the top of the paragraph and narrow the lines beside them.
    int64_t leftFloatW = 0, leftFloatH = 0, rightFloatW = 0, rightFloatH = 0;
    // This pass runs before any line is filled, because a float narrows lines from the top of the
    // paragraph wherever it stands among the children. At width 200 a right float 40 wide gets x
    // 160.
    for (int32_t k = 0; k < count; ++k) {
        GUITextChunk& chunk = *paragraph.childAt(k);
        if (!textlocal::isFloatKind(chunk.kind)) continue;
        chunk.x = 0;
        chunk.y = 0;
        int32_t side = chunk.align & GUI_ALIGN_HORIZONTAL_MASK;
        if (side == GUI_ALIGN_LEFT) {
            leftFloatW = chunk.w;
            leftFloatH = chunk.h;
        } else if (side == GUI_ALIGN_RIGHT) {
            chunk.x = clampToInt32(int64_t{width} - chunk.w);
            rightFloatW = chunk.w;
            rightFloatH = chunk.h;
        }
    }
    int64_t lineY = 0;
    auto lineLeft = [&] { return lineY <= leftFloatH ? leftFloatW : 0; };
    auto lineRight = [&] { return int64_t{width} - (lineY <= rightFloatH ? rightFloatW : 0); };
    int64_t left = lineLeft();
    int64_t right = lineRight();
    bool endedWithWrap = false;

    int32_t i = 0;
    // Each pass places one run of words and pictures, then deals with the chunk that ended it. An
    // alignment change ends a run but not the line, so left and right carry over to the next pass
    // as the space still free.
    while (i < count) {
        // One line part from chunk i.
        int64_t room = right - left;
        int64_t partWidth = 0;
        int32_t items = 0;
        bool placed = false;
        bool wrapped = false;
        for (int32_t j = i; j < count; ++j) {
            GUITextChunk& chunk = *paragraph.childAt(j);
            if (chunk.kind == GUI_CHUNK_FONT) {
                current = fontOf(chunk, base);
                // A font change counts as an item so that i moves past it, though it takes no
                // room.
                ++items;
                continue;
            }
            if (!textlocal::isInlineKind(chunk.kind)) break;
            // A size below 1 means not yet measured; sizes found once serve later layouts at other
            // widths.
            if (chunk.kind == GUI_CHUNK_TEXT && (chunk.w < 1 || chunk.h < 1)) {
                chunk.font = current;
                measureChunk(chunk);
            }
            if (chunk.w <= room) {
                // With room 100 and space 4, words of 40 and 50 leave 56 and then 2, so a
                // following word of 30 wraps.
                room -= chunk.w + space;
                partWidth += chunk.w + space;
                lineHeight = std::max<int64_t>(lineHeight, chunk.h);
                ++items;
                placed = true;
                continue;
            }
            wrapped = true;
            // Nothing placed yet: it stands alone, overflowing the line.
            if (!placed) ++items;
            break;
        }
        // Takes back the space counted after the last item: in that example the run is 94 wide and
        // 6 are free.
        if (partWidth > 0) {
            partWidth -= space;
            room += space;
        }
        width_ = std::max(width_, clampToInt32(partWidth));

        int64_t x = left;
        int64_t gap = space;
        switch (alignment & GUI_ALIGN_HORIZONTAL_MASK) {
            case GUI_ALIGN_RIGHT:
                right -= partWidth;
                x = right;
                break;
            case GUI_ALIGN_HCENTER:
                // Between 0 and 100 a run of 94 starts at 3, and what follows on the line starts
                // from 97.
                x = (right - partWidth + left) >> 1;
                left = x + partWidth;
                break;
            case GUI_ALIGN_JUSTIFY:
                // Only a line that wrapped is stretched, so the last one keeps plain gaps. Two
                // words with 6 free and space 4 get a gap of 10, which fills 40 + 10 + 50 = 100.
                if (wrapped && items > 1) gap = space + room / (items - 1);
                break;
            default:
                left += partWidth;
                break;
        }
        const int32_t vertical = alignment & GUI_ALIGN_VERTICAL_MASK;
        for (int32_t k = i; k < i + items; ++k) {
            GUITextChunk& chunk = *paragraph.childAt(k);
            if (!textlocal::isInlineKind(chunk.kind)) continue;
            int64_t y = lineY;
            if (vertical == GUI_ALIGN_BOTTOM) {
                y = lineY + lineHeight - chunk.h;
            } else if (vertical == GUI_ALIGN_VCENTER) {
                y = lineY + ((lineHeight - chunk.h) >> 1);
            }
            chunk.x = clampToInt32(x);
            chunk.y = clampToInt32(y);
            x += chunk.w + gap;
        }
        i += items;

        bool wrap = wrapped;
        GUITextChunk* nested = nullptr;
        // After a wrap this is usually the word that did not fit; it is left in place for the next
        // pass.
        if (i < count) {
            GUITextChunk& chunk = *paragraph.childAt(i);
            switch (chunk.kind) {
                case GUI_CHUNK_ALIGN:
                    alignment = (alignment & ~GUI_ALIGN_HORIZONTAL_MASK) |
                                (chunk.align & GUI_ALIGN_HORIZONTAL_MASK);
                    ++i;
                    break;
                case GUI_CHUNK_VALIGN:
                    alignment = (alignment & ~GUI_ALIGN_VERTICAL_MASK) |
                                (chunk.align & GUI_ALIGN_VERTICAL_MASK);
                    ++i;
                    break;
                case GUI_CHUNK_FONT:
                    // Right after a word that stood alone: the change still counts.
                    current = fontOf(chunk, base);
                    ++i;
                    break;
                case GUI_CHUNK_FLOAT_ANIM:
                case GUI_CHUNK_FLOAT_IMAGE:
                    // Already placed by the first loop, so it is only stepped over.
                    ++i;
                    break;
                case GUI_CHUNK_BREAK:
                    wrap = true;
                    ++i;
                    break;
                case GUI_CHUNK_PARAGRAPH:
                    wrap = true;
                    nested = &chunk;
                    ++i;
                    break;
                default:
                    // A word or picture starts the next part; a chunk of no known kind is
                    // passed over so that the loop always moves on.
                    if (items == 0 && !textlocal::isInlineKind(chunk.kind)) ++i;
                    break;
            }
        }
        if (partWidth == 0) {
            left = lineLeft();
            right = lineRight();
        }
        if (wrap) {
            // lineY must move before the bounds are asked for again, since they depend on whether
            // the new line still lies beside a float. The new line's height starts from the font
            // now in force.
            lineY += lineHeight;
            lineHeight = current->getHeight();
            left = lineLeft();
            right = lineRight();
        }
        if (nested != nullptr) {
            // A paragraph starts again with the base font and the text's alignment.
            nested->x = 0;
            nested->y = clampToInt32(lineY);
            nested->w = width;
            // The nested paragraph gets the full width and looks only at its own floats; its
            // height then moves this paragraph's next line below it.
            nested->h = layoutChunk(*nested, width);
            lineY += nested->h;
            left = lineLeft();
            right = lineRight();
        }
        endedWithWrap = wrap;
    }
    // After a wrap lineY already includes the last line; otherwise the open line is added. A
    // paragraph without children is therefore one line of the base font high.
    return clampToInt32(endedWithWrap ? lineY : lineY + lineHeight);
}

}  // namespace gamelib
