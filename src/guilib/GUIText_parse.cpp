// The mark-up parser of GUIText.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "gamelib/ImageFont.h"
#include "guilib/GUIAlign.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "guilib/GUITextChunk.h"
#include "guilib/GUIText_local.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DFont.h"
#include "kvt/lcdui/DImage.h"

namespace gamelib {

using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::lang::DObjectPtr;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DFont;
using kvt::microedition::lcdui::DImage;
using textlocal::isAnimationKind;
using textlocal::isImageKind;

namespace {

// Changes A to Z only and keeps every other unit, so the result does not depend on a locale.
std::u16string lowerAscii(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& unit : lower) {
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    return lower;
}

DStringPtr stringOf(std::u16string_view units) { return dnew<DString>(units); }

// Ends the whole parse, since nothing in the parser catches it. Chunks already added stay in their
// paragraphs.
[[noreturn]] void malformedTag() {
    kvt::lang::throwException(kvt::lang::ExceptionCode::StringIndexOutOfBoundsException);
}

}  // namespace

// What a tag's attributes said beyond the chunk's own fields.
struct GUIText::TagAttributes {
    // Set by parseTag before the attributes are read. It allows attributes without "=" and opens
    // the face, colour, size and style names.
    bool fontTag = false;
    // The "token" attribute: its name, and whether it named a word.
    DStringPtr tokenName;
    // Also false when the token exists but is not a string; the chunk then holds the token's name
    // instead of its value.
    bool tokenFound = false;
    // The "font" attributes.
    enum class Face { none, base, platform, token } face = Face::none;
    int32_t platformFace = DFont::FACE_SYSTEM;
    // Kept in the case it was written in, because it is looked up by getToken and may be shown as
    // a word.
    DStringPtr faceToken;
    // Used for a platform face only, as are the size and the style.
    int32_t colour = -1;
    int32_t size = DFont::SIZE_MEDIUM;
    // 1 goes with the named sizes, 0 with a size given as a number.
    int32_t sizeUnit = 1;
    int32_t style = DFont::STYLE_PLAIN;
};

// Runs after the text was split at its tags, so a "<" made here can no longer open one. Mixed case
// such as "&Lt;" stays as it is.
std::u16string textlocal::unescapeUnits(std::u16string_view word) {
    std::u16string out;
    out.reserve(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
        // substr cuts its length at the end of the word, so a short tail is simply unequal. In
        // "a&lt;b" the match at index 1 moves i to 4, the loop steps it to 5, and the result is
        // "a<b".
        std::u16string_view rest = word.substr(i, 4);
        if (rest == u"&lt;" || rest == u"&LT;") {
            out += u'<';
            i += 3;
        } else {
            out += word[i];
        }
    }
    return out;
}

// Appends the words and tags from index i to the paragraph and returns where reading stopped: just
// past a closing tag, or the length of s. It recurses through parseTag, on the same string for an
// inner paragraph and on the token's own string for a token. The name in a closing tag is not
// compared with anything; whichever comes first ends the innermost call.
int32_t GUIText::parse(GUITextChunk& paragraph, const DString& s, int32_t i, ParseState& state) {
    std::u16string_view text = s.units();
    const int32_t n = s.length();
    std::u16string word;
    while (i < n) {
        char16_t unit = text[static_cast<size_t>(i)];
        if (unit != u' ' && unit != u'<' && unit != u'\n') {
            word += unit;
            ++i;
            continue;
        }
        // Spaces are not stored, they only end a word. The test for an empty word keeps runs of
        // spaces, or a tag right after a space, from adding empty chunks.
        if (!word.empty()) {
            addWord(paragraph, word);
            word.clear();
        }
        if (unit == u'<') {
            bool closed = false;
            // The returned index may lie far beyond this tag, since an inner paragraph is read to
            // its end within the call.
            i = parseTag(paragraph, s, i, state, closed);
            if (closed) return i;
            continue;
        }
        // Without newlineBreaks a newline only separates words, as a space does.
        if (unit == u'\n' && newlineBreaks) {
            paragraph.addChild(dnew<GUITextChunk>(GUI_CHUNK_BREAK, 0));
        }
        ++i;
    }
    // The last word has no separator after it to trigger the flush above.
    if (!word.empty()) addWord(paragraph, word);
    return n;
}

// Handles the tag whose "<" is at lt and returns the index at which the caller goes on. Only a
// closing tag sets closed, so the caller must clear it first.
int32_t GUIText::parseTag(GUITextChunk& paragraph, const DString& s, int32_t lt, ParseState& state,
                          bool& closed) {
    std::u16string_view text = s.units();
    // For "<img src=a>" at index 0, nameEnd is 4 and gt is 10, so the name is "img", the
    // attributes start at 4 and reading goes on at 11. The first ">" ends the tag wherever it
    // stands, and quotes have no meaning, so a value can hold neither a space nor a ">".
    size_t nameEnd = text.find_first_of(u" >", static_cast<size_t>(lt) + 1);
    size_t gt = text.find(u'>', static_cast<size_t>(lt));
    // This also rules out an empty name, as in "<>" or "< p>", which the test of name[0] below
    // relies on.
    if (nameEnd == std::u16string_view::npos || gt == std::u16string_view::npos ||
        nameEnd == static_cast<size_t>(lt) + 1) {
        malformedTag();
    }
    const std::u16string name = lowerAscii(text.substr(lt + 1, nameEnd - lt - 1));
    const auto attributesAt = static_cast<int32_t>(nameEnd);
    const auto next = static_cast<int32_t>(gt + 1);
    TagAttributes attributes;

    if (name[0] == u'/') {
        closed = true;
        return next;
    }
    if (name == u"p") {
        // Read for their faults only: a paragraph takes nothing from them.
        auto scratch = dnew<GUITextChunk>(GUI_CHUNK_PARAGRAPH, 0);
        parseAttributes(*scratch, s, attributesAt, attributes);
        // Too deep: the words go on in this paragraph.
        if (state.depth >= kMaxNesting) return next;
        auto inner = dnew<GUITextChunk>(GUI_CHUNK_PARAGRAPH, 0);
        paragraph.addChild(inner);
        // Paragraphs and token expansions share this count, so together they bound how deep parse
        // can recurse.
        ++state.depth;
        int32_t end = parse(*inner, s, next, state);
        --state.depth;
        return end;
    }
    if (name == u"br") {
        paragraph.addChild(dnew<GUITextChunk>(GUI_CHUNK_BREAK, 0));
        return next;
    }
    if (name == u"align" || name == u"valign") {
        // The align attribute fills the chunk's align field. Both tags take the same keywords.
        auto chunk = dnew<GUITextChunk>(name == u"align" ? GUI_CHUNK_ALIGN : GUI_CHUNK_VALIGN, 0);
        parseAttributes(*chunk, s, attributesAt, attributes);
        paragraph.addChild(chunk);
        return next;
    }
    if (name == u"anim" || name == u"img") {
        auto chunk = dnew<GUITextChunk>(name == u"anim" ? GUI_CHUNK_ANIM : GUI_CHUNK_IMAGE, 0);
        parseAttributes(*chunk, s, attributesAt, attributes);
        // Measured after the attributes, because src sets the content and may have turned the
        // picture into a word.
        measureChunk(*chunk);
        paragraph.addChild(chunk);
        return next;
    }
    if (name == u"token") {
        // Only carries the token's value out of applyAttribute; it is never added to the
        // paragraph.
        auto scratch = dnew<GUITextChunk>(GUI_CHUNK_TEXT, 0);
        parseAttributes(*scratch, s, attributesAt, attributes);
        if (attributes.tokenName.isNull()) return next;
        // The value is parsed as mark-up into the same paragraph, so it may hold tags and further
        // tokens. Depth alone would not hold the work down: a token naming itself twice doubles at
        // each level, 1024 times after ten. Past either limit the token's name is shown as a word,
        // which ends such a loop.
        if (attributes.tokenFound && state.depth < kMaxNesting &&
            state.expansions < kMaxTokenExpansions) {
            // This reference keeps the string alive while parse reads a view of its units.
            DStringPtr value = static_cast<DString*>(scratch->content.ptr());
            ++state.expansions;
            ++state.depth;
            // The result is dropped, so a closing tag inside the token's text ends that text and
            // not the paragraph around it.
            parse(paragraph, *value, 0, state);
            --state.depth;
        } else {
            addWord(paragraph, attributes.tokenName->units());
        }
        return next;
    }
    if (name == u"font") {
        auto chunk = dnew<GUITextChunk>(GUI_CHUNK_FONT, 0);
        attributes.fontTag = true;
        parseAttributes(*chunk, s, attributesAt, attributes);
        // Face, size, colour and style may come in any order, so the font is built only once all
        // of them are known.
        applyFont(*chunk, attributes);
        paragraph.addChild(chunk);
        return next;
    }
    // An unknown tag is skipped whole, without its attributes being read.
    return next;
}

// Cuts the text from i to the next ">" at spaces, and each piece at its first "=". In a font tag
// "color=ff0000 bold>" gives the pair color and ff0000, then bold with an empty value. Names are
// lowered here, while values keep their case because some of them are token names.
void GUIText::parseAttributes(GUITextChunk& chunk, const DString& s, int32_t i,
                              TagAttributes& attributes) {
    std::u16string_view text = s.units();
    size_t at = static_cast<size_t>(i);
    while (true) {
        while (at < text.size() && text[at] == u' ') ++at;
        if (at >= text.size() || text[at] == u'>') return;
        size_t end = text.find_first_of(u" >", at);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view attribute = text.substr(at, end - at);
        size_t equals = attribute.find(u'=');
        if (equals == std::u16string_view::npos) {
            if (!attributes.fontTag) malformedTag();
            applyAttribute(chunk, lowerAscii(attribute), {}, attributes);
        } else {
            applyAttribute(chunk, lowerAscii(attribute.substr(0, equals)),
                           attribute.substr(equals + 1), attributes);
        }
        at = end;
    }
}

// Attributes act in the order written, and one that changes the chunk's kind decides how later
// ones are taken. The views point into the mark-up, so whatever must outlive the call is copied
// through stringOf. A name that fits no branch is ignored.
void GUIText::applyAttribute(GUITextChunk& chunk, std::u16string_view name,
                             std::u16string_view value, TagAttributes& attributes) {
    if (name == u"margin-left") {
        chunk.marginLeft = DInteger::parseInt(stringOf(value));
    } else if (name == u"margin-top") {
        chunk.marginTop = DInteger::parseInt(stringOf(value));
    } else if (name == u"margin-right") {
        chunk.marginRight = DInteger::parseInt(stringOf(value));
    } else if (name == u"margin-bottom") {
        chunk.marginBottom = DInteger::parseInt(stringOf(value));
    } else if (name == u"align") {
        const std::u16string keyword = lowerAscii(value);
        if (keyword == u"right") {
            chunk.align = GUI_ALIGN_RIGHT;
        } else if (keyword == u"justify") {
            chunk.align = GUI_ALIGN_JUSTIFY;
        } else if (keyword == u"center") {
            chunk.align = GUI_ALIGN_HCENTER;
        } else if (keyword == u"left") {
            chunk.align = GUI_ALIGN_LEFT;
        } else if (keyword == u"top") {
            chunk.align = GUI_ALIGN_TOP;
        } else if (keyword == u"bottom") {
            chunk.align = GUI_ALIGN_BOTTOM;
        } else if (keyword == u"vcenter") {
            chunk.align = GUI_ALIGN_VCENTER;
        } else if (keyword == u"default") {
            // Takes the alignment the whole text has at the time of the parse. A keyword not
            // listed leaves the field alone, yet a picture still floats.
            chunk.align = align;
        }
        // Only a picture floats: a tag that already became a word stays one.
        if (chunk.kind == GUI_CHUNK_ANIM) chunk.kind = GUI_CHUNK_FLOAT_ANIM;
        if (chunk.kind == GUI_CHUNK_IMAGE) chunk.kind = GUI_CHUNK_FLOAT_IMAGE;
    } else if (name == u"token") {
        DStringPtr tokenName = stringOf(value);
        DObjectPtr found = getToken(tokenName);
        // Holds for any tag, so a font or picture with a token attribute becomes a word too.
        chunk.kind = GUI_CHUNK_TEXT;
        // A value that is no word shows the token's name, as a missing one does.
        attributes.tokenFound = dynamic_cast<DString*>(found.ptr()) != nullptr;
        chunk.content = attributes.tokenFound ? found : DObjectPtr(tokenName);
        attributes.tokenName = std::move(tokenName);
    } else if (name == u"src" && (isAnimationKind(chunk.kind) || isImageKind(chunk.kind))) {
        DStringPtr tokenName = stringOf(value);
        DObjectPtr found = getToken(tokenName);
        // The value must match the tag: an image named by an anim tag does not fit, and its name
        // is shown as a word. Floating kinds pass the test above as well, so align may stand
        // before src.
        bool fits = isAnimationKind(chunk.kind) ? textlocal::isAnimation(found.ptr())
                                                : dynamic_cast<DImage*>(found.ptr()) != nullptr;
        if (fits) {
            chunk.content = std::move(found);
        } else {
            chunk.kind = GUI_CHUNK_TEXT;
            chunk.content = tokenName;
        }
    } else if (attributes.fontTag) {
        const std::u16string keyword = lowerAscii(value);
        if (name == u"face") {
            if (keyword == u"default") {
                attributes.face = TagAttributes::Face::base;
            } else if (keyword == u"system" || keyword == u"monospace" ||
                       keyword == u"proportional") {
                attributes.face = TagAttributes::Face::platform;
                attributes.platformFace = keyword == u"system"      ? DFont::FACE_SYSTEM
                                          : keyword == u"monospace" ? DFont::FACE_MONOSPACE
                                                                    : DFont::FACE_PROPORTIONAL;
            } else {
                attributes.face = TagAttributes::Face::token;
                attributes.faceToken = stringOf(value);
            }
        } else if (name == u"color") {
            // Read as hexadecimal without a prefix: "ff8000" gives 16744448.
            attributes.colour = DInteger::parseIntRadix(stringOf(value), 16);
        } else if (name == u"size") {
            // Set back to 1 first, so that a named size after a numeric one is not taken as a
            // number.
            attributes.sizeUnit = 1;
            if (keyword == u"small") {
                attributes.size = DFont::SIZE_SMALL;
            } else if (keyword == u"medium") {
                attributes.size = DFont::SIZE_MEDIUM;
            } else if (keyword == u"large") {
                attributes.size = DFont::SIZE_LARGE;
            } else {
                int32_t pixels = DInteger::parseIntRadix(stringOf(value), 10);
                attributes.size = std::clamp(pixels, kMinFontSize, kMaxFontSize);
                attributes.sizeUnit = 0;
            }
        } else if (name == u"bold") {
            attributes.style = DFont::STYLE_BOLD;
        } else if (name == u"italic") {
            attributes.style = DFont::STYLE_ITALIC;
        } else if (name == u"underlined") {
            attributes.style = DFont::STYLE_UNDERLINED;
        }
    }
}

// Turns the collected attributes into the chunk's content. Without a face, or with the default
// one, the content stays null and colour, size and style have no effect.
void GUIText::applyFont(GUITextChunk& chunk, const TagAttributes& attributes) {
    // A "token" attribute made the tag a word.
    if (chunk.kind != GUI_CHUNK_FONT) return;
    switch (attributes.face) {
        case TagAttributes::Face::none:
        case TagAttributes::Face::base:
            chunk.content = nullptr;
            break;
        case TagAttributes::Face::platform:
            chunk.content = dnew<GUIFont>(DFont::getFont(attributes.platformFace, attributes.style,
                                                         attributes.size, attributes.sizeUnit),
                                          attributes.colour);
            break;
        case TagAttributes::Face::token: {
            DObjectPtr found = getToken(attributes.faceToken);
            if (auto* font = dynamic_cast<ImageFont*>(found.ptr())) {
                // A bitmap font is wrapped as it is; colour, size and style are not passed on.
                chunk.content = dnew<GUIFont>(ImageFontPtr(font));
            } else {
                // A face that names no bitmap font shows its name, as a missing token does.
                chunk.kind = GUI_CHUNK_TEXT;
                chunk.content = attributes.faceToken;
            }
            break;
        }
    }
}

// The word gets neither a font nor a size here, unlike a picture, which parseTag measures before
// adding it.
void GUIText::addWord(GUITextChunk& paragraph, std::u16string_view word) {
    auto chunk = dnew<GUITextChunk>(GUI_CHUNK_TEXT, 0);
    chunk->content = dnew<DString>(textlocal::unescapeUnits(word));
    paragraph.addChild(std::move(chunk));
}

}  // namespace gamelib
