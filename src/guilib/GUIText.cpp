/*
 * Keeps a text's mark-up, its parsed tree and its laid-out sizes in step. A change of text or
 * token drops the tree and the sizes, and the next getHeight or getWidth parses and lays out
 * again; a change of font parses at once. A keyed text is also loaded again when the engine's
 * language index differs from the one remembered. The functions at the end put the text's
 * questions to the current engine and answer -1 or null when there is none.
 */
#include "guilib/GUIText.h"

#include <utility>

#include "gamelib/StringManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIEngine.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIPoint.h"
#include "guilib/GUITextChunk.h"
#include "guilib/GUIText_local.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/util/DHashtable.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::lang::DObjectPtr;
using kvt::lang::DString;
using kvt::lang::DStringPtr;

GUIText::GUIText() = default;

GUIText::~GUIText() = default;

void GUIText::setText(DStringPtr markup) {
    // The key stays, because reloadText comes through here with the text it found for that key.
    markup_ = std::move(markup);
    root_ = nullptr;
    forgetLayouts();
}

void GUIText::setTextId(DStringPtr key) {
    key_ = std::move(key);
    markup_ = nullptr;
    reloadText();
}

void GUIText::reloadText() {
    if (key_.isNull()) return;
    StringManagerPtr strings = textlocal::engineStringManager();
    if (strings.isNull()) return;
    // Remembered only once there is a table to read, so until then validate tries again while the
    // indexes differ.
    languageIndex_ = textlocal::engineLanguageIndex();
    setText(strings->get(key_));
}

void GUIText::validate() {
    // The reload comes first because it drops the tree, which the next line then parses from the
    // new text.
    if (languageIndex_ != textlocal::engineLanguageIndex()) reloadText();
    if (root_.isNull()) rebuild();
}

void GUIText::rebuild() {
    root_ = nullptr;
    forgetLayouts();
    if (markup_.isNull()) return;
    auto root = dnew<GUITextChunk>(GUI_CHUNK_PARAGRAPH, 0);
    ParseState state;
    DStringPtr markup = markup_;  // the parse may run code that replaces markup_
    parse(*root, *markup, 0, state);
    // Stored only after a complete parse: if parse throws, root_ stays null and the next validate
    // parses again.
    root_ = std::move(root);
}

void GUIText::setFont(GUIFontPtr font) {
    font_ = std::move(font);
    // Words keep the size measured in their old font, so the tree must be made anew, not only the
    // layout.
    rebuild();
}

GUIFontPtr GUIText::getFont() const { return font_; }

void GUIText::setToken(DStringPtr name, DObjectPtr value) {
    DStringPtr lower = name->toLowerCase();
    if (!value.isNull()) {
        if (tokens_.isNull()) tokens_ = dnew<kvt::util::DHashtable>(11, 75);
        tokens_->put(lower, std::move(value));
    } else if (!tokens_.isNull()) {
        tokens_->remove(lower);
    }
    // Tokens are expanded by the parse, so a new layout of the old tree would still show the old
    // value.
    root_ = nullptr;
    forgetLayouts();
}

DObjectPtr GUIText::getToken(DStringPtr name) {
    if (!tokens_.isNull()) {
        // The text's own table hides the engine's; the name is lower-cased to match the keys
        // setToken stores.
        DObjectPtr own = tokens_->get(name->toLowerCase());
        if (!own.isNull()) return own;
    }
    return textlocal::engineToken(std::move(name));
}

int32_t GUIText::getHeight(int32_t width) {
    validate();
    if (root_.isNull()) return 0;
    // A text measured at 200 and painted at 180 holds the layout for 180 and the sizes for 200.
    // The next frame's question for 200 is answered here, and the layout for 180 stays ready to
    // paint.
    if (width != layoutWidth_ && width == measuredWidth_) return measuredHeight_;
    layout(width);
    return height_;
}

int32_t GUIText::getWidth(int32_t width) {
    validate();
    if (root_.isNull()) return 0;
    if (width != layoutWidth_ && width == measuredWidth_) return measuredTextWidth_;
    layout(width);
    return width_;
}

void GUIText::forgetLayouts() {
    // -1 marks both widths as unknown; the old sizes may stay behind because these widths guard
    // them.
    layoutWidth_ = -1;
    measuredWidth_ = -1;
}

void GUIText::layout(int32_t width) {
    if (width == layoutWidth_ || root_.isNull()) return;
    // The replaced layout's sizes stay known: a widget that measures its text at one width
    // and paints it at another lays it out once, not twice a frame.
    if (layoutWidth_ >= 0) {
        measuredWidth_ = layoutWidth_;
        measuredHeight_ = height_;
        measuredTextWidth_ = width_;
    }
    // A layout that throws leaves none behind, so the next call tries again.
    layoutWidth_ = -1;
    // layoutChunk only raises width_, nested paragraphs included, so it must start from 0.
    width_ = 0;
    height_ = layoutChunk(*root_, width);
    layoutWidth_ = width;
}

DStringPtr GUIText::getKey() const { return key_; }

DStringPtr GUIText::getMarkup() const { return markup_; }

GUITextChunkPtr GUIText::getRoot() const { return root_; }

DStringPtr GUIText::escape(DStringPtr text) {
    if (text.isNull()) return nullptr;
    std::u16string out;
    // Going unit by unit keeps surrogate pairs whole, since neither half can equal "<".
    for (char16_t unit : text->units()) {
        if (unit == u'<') {
            out += u"&lt;";
        } else {
            out += unit;
        }
    }
    return dnew<DString>(out);
}

DStringPtr GUIText::unescape(DStringPtr word) {
    return dnew<DString>(textlocal::unescapeUnits(word->units()));
}

int32_t GUIText::indexOfAny(DStringPtr s, int32_t from, std::u16string_view units) {
    std::u16string_view text = s->units();
    // A negative start counts as 0; a start past the end finds nothing and gives -1.
    if (from < 0) from = 0;
    size_t found = text.find_first_of(units, static_cast<size_t>(from));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

}  // namespace gamelib

// The calls a text makes on the GUI engine and on animations.
namespace gamelib::textlocal {

// A text asks the engine that exists; it never makes one.
int32_t engineLanguageIndex() {
    GUIEngine* engine = GUIEngine::current();
    return engine == nullptr ? -1 : engine->languageIndex;
}

StringManagerPtr engineStringManager() {
    GUIEngine* engine = GUIEngine::current();
    return engine == nullptr ? StringManagerPtr() : engine->getStringManager();
}

GUIFontPtr engineDefaultFont() {
    GUIEngine* engine = GUIEngine::current();
    return engine == nullptr ? GUIFontPtr() : engine->getDefaultFont();
}

kvt::lang::DObjectPtr engineToken(kvt::lang::DStringPtr name) {
    GUIEngine* engine = GUIEngine::current();
    return engine == nullptr ? kvt::lang::DObjectPtr() : engine->getToken(std::move(name));
}

bool isAnimation(kvt::lang::DObject* value) {
    return dynamic_cast<GUIAnimation*>(value) != nullptr;
}

void animationMaxSize(kvt::lang::DObject* animation, int32_t& w, int32_t& h) {
    // The cast is unchecked, so the caller must have asked isAnimation first, as measureChunk
    // does.
    GUIPoint size = static_cast<GUIAnimation*>(animation)->getMaxSize();
    w = size.x;
    h = size.y;
}

void paintAnimation(kvt::lang::DObject* animation, const kvt::microedition::lcdui::DGraphicsPtr& g,
                    int32_t x, int32_t y) {
    static_cast<GUIAnimation*>(animation)->paintAndAdvance(g, x, y, false, 0, false);
}

}  // namespace gamelib::textlocal
