#pragma once
// Rich text: a text in the GUI mark-up, given literally or by a key of the engine's text
// table, parsed lazily into a tree of GUITextChunks, laid out for a width (one layout
// kept, for the last width asked) and painted.
//
// The mark-up: words separated by blanks and newlines; tags <name attr=value ...>, names
// and attribute names in any case: p, br, align, valign, font, token, anim, img, and any
// closing tag </...>, which ends the paragraph it is in (in the outermost one, the text).
// "&lt;" or "&LT;" in a word stands for "<"; escape() writes outside text that way (a
// "&lt;" already in that text still shows as "<": the mark-up has no escape for "&").
// Tokens (%NAME%, any case) are looked up in the text's own table, then the engine's.
//
// Outside text (a server's reply) may reach the parser: a malformed tag throws
// StringIndexOutOfBoundsException and a malformed number NumberFormatException, to the
// caller of the operation that parsed; paragraphs and token expansions nest at most
// kMaxNesting deep (a deeper p opens no paragraph, a deeper token shows its name), at most
// kMaxTokenExpansions tokens are expanded per parse, font sizes are clamped to
// kMinFontSize..kMaxFontSize pixels, and a token value of the wrong class is shown as the
// token's name. Laying out a text without any font (neither its own nor the engine's
// default) throws NullPointerException.
//
// User-interface thread only.

#include <cstdint>
#include <string_view>

#include "guilib/GUIFont.ptr.h"
#include "guilib/GUIText.ptr.h"
#include "guilib/GUITextChunk.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lcdui/DGraphics.ptr.h"
#include "kvt/util/DHashtable.ptr.h"

namespace gamelib {

class GUIText : public kvt::lang::DObject {
public:
    static constexpr int32_t kMaxNesting = 64;
    static constexpr int32_t kMaxTokenExpansions = 1024;
    static constexpr int32_t kMinFontSize = 1;
    static constexpr int32_t kMaxFontSize = 128;

    // An empty literal text: no mark-up, no layout, languageIndex -1, align 0.
    GUIText();
    ~GUIText() override;

    // A literal text (null: no text); drops the parse and the layout.
    void setText(kvt::lang::DStringPtr markup);
    // A keyed text: key := key, markup := null, then reloadText.
    void setTextId(kvt::lang::DStringPtr key);
    // With a key and an engine text table: the table's text for the key (the key itself
    // when it lacks one), remembering the engine's language index. Nothing otherwise.
    void reloadText();
    // Reloads a keyed text after a change of language; parses when there is no parse.
    void validate();
    // Drops parse and layout, then parses the mark-up (when there is one).
    void rebuild();

    // The base font; null means the engine's default font. Re-parses.
    void setFont(GUIFontPtr font);
    GUIFontPtr getFont() const;

    // Own token under the lower-cased name; a null value removes it. Drops the parse.
    // NullPointerException for a null name.
    void setToken(kvt::lang::DStringPtr name, kvt::lang::DObjectPtr value);
    // Own token, else the engine's; null when neither has it.
    kvt::lang::DObjectPtr getToken(kvt::lang::DStringPtr name);

    // Height and widest line of the layout for width (pixels); 0 without a text.
    int32_t getHeight(int32_t width);
    int32_t getWidth(int32_t width);
    // Lays the parsed text out for width unless the current layout has that width.
    void layout(int32_t width);
    // Paints the text into the box (x, y, w, h), laid out for w and placed vertically by
    // the vertical bits of align; words outside the clip of g are skipped.
    void paint(const kvt::microedition::lcdui::DGraphicsPtr& g, int32_t x, int32_t y, int32_t w,
               int32_t h);

    // text as mark-up that shows it literally: every "<" written "&lt;". Blanks and
    // newlines still separate words. Null for null.
    static kvt::lang::DStringPtr escape(kvt::lang::DStringPtr text);
    // Every "&lt;" and "&LT;" of word as "<".
    static kvt::lang::DStringPtr unescape(kvt::lang::DStringPtr word);
    // The smallest index at or after from of any of the units; -1 when none.
    static int32_t indexOfAny(kvt::lang::DStringPtr s, int32_t from, std::u16string_view units);

    int32_t getLanguageIndex() const { return languageIndex_; }
    kvt::lang::DStringPtr getKey() const;
    kvt::lang::DStringPtr getMarkup() const;
    int32_t getLayoutWidth() const { return layoutWidth_; }
    // The parsed text; null until parsed.
    GUITextChunkPtr getRoot() const;

    // Alignment flags: bits 0-1 the horizontal alignment each paragraph starts with
    // (justify allowed), bits 2-3 the vertical placement of the whole text in its box.
    int32_t align = 0;
    // A newline in the mark-up breaks the line.
    bool newlineBreaks = false;

private:
    struct ParseState;
    struct TagAttributes;

    // Reads s from i into paragraph up to the end or a closing tag; the index after it.
    int32_t parse(GUITextChunk& paragraph, const kvt::lang::DString& s, int32_t i,
                  ParseState& state);
    // The tag at lt; the index after it. closed: it was a closing tag.
    int32_t parseTag(GUITextChunk& paragraph, const kvt::lang::DString& s, int32_t lt,
                     ParseState& state, bool& closed);
    void parseAttributes(GUITextChunk& chunk, const kvt::lang::DString& s, int32_t i,
                         TagAttributes& attributes);
    void applyAttribute(GUITextChunk& chunk, std::u16string_view name, std::u16string_view value,
                        TagAttributes& attributes);
    void applyFont(GUITextChunk& chunk, const TagAttributes& attributes);
    void addWord(GUITextChunk& paragraph, std::u16string_view word);
    static void measureChunk(GUITextChunk& chunk);
    GUIFontPtr baseFont() const;
    int32_t layoutChunk(GUITextChunk& paragraph, int32_t width);
    // Drops the layout and the measure kept from the one before (the text or its tokens
    // changed).
    void forgetLayouts();
    void paintChunk(const kvt::microedition::lcdui::DGraphicsPtr& g, const GUITextChunk& paragraph,
                    int64_t x, int64_t y);

    int32_t languageIndex_ = -1;
    kvt::lang::DStringPtr key_;
    kvt::lang::DStringPtr markup_;
    int32_t layoutWidth_ = -1;
    int32_t height_ = 0;
    int32_t width_ = 0;
    // The sizes of the layout before the current one, at measuredWidth_ (-1: none).
    int32_t measuredWidth_ = -1;
    int32_t measuredHeight_ = 0;
    int32_t measuredTextWidth_ = 0;
    GUITextChunkPtr root_;
    GUIFontPtr font_;
    kvt::util::DHashtablePtr tokens_;
};

}  // namespace gamelib
