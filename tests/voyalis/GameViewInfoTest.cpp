// The help (its DOWN soft key, its keys, its top on every showing, its scroll bar), the
// more-games entries (their links, a missing link text, an entry shorter than its icon)
// and the about screen (the vendor link, hidden with the vendor links); and the texts that
// must fit their boxes in every language: the level map's hints and the help.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/ImageManager.h"
#include "gamelib/StringManager.h"
#include "guilib/GUIAnimation.h"
#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "guilib/GUIVScrollBar.h"
#include "guilib/GUIWidgetAnimation.h"
#include "kvt/lang/DString.h"
#include "support/MemoryResources.h"
#include "support/TestFonts.h"
#include "voyalis/MenuFixture.h"

namespace voyalis::test {
namespace {

using namespace gamelib;

// Opens the help, more-games and about screens and checks what their keys and taps do, then
// measures entries, hints and help against the room they have. Screens that are driven by keys go
// through show, which pushes them over a base, so closing is seen as top() returning to it.
// Screens that are merely measured are never pushed, and the test disposes their trees itself.
// recordLinks has to be installed before the key or tap whose link is expected. Loops over sizes
// or settings end each round with TearDown.
class GameViewInfoTest : public MenuFixture {
protected:
    void show(const GUIWidgetPtr& s) {
        base = view->createModalScreen(u"OK", nullptr, nullptr);
        engine->pushScreen(base);
        engine->pushScreen(s);
        settle();
    }
    static GUIModalScreen* modal(const GUIWidgetPtr& s) {
        return static_cast<GUIModalScreen*>(s.ptr());
    }
    // A widget without a text and a text without a key both give "", so a missing soft key can be
    // compared like the others.
    static std::string keyOf(GUIWidget* w) {
        GUITextPtr t = w->getGUIText();
        kvt::lang::DStringPtr k = t == nullptr ? nullptr : t->getKey();
        return k == nullptr ? "" : k->toUtf8();
    }
    // The links of the ACTION_OPEN_LINK commands carried out, in order.
    void recordLinks() {
        // Other command types are ignored. The callback uses this fixture's links, so it must not
        // be called after the fixture is gone.
        onCommand = [this](const GUIActionPtr& a) {
            if (a->type != ACTION_OPEN_LINK) return;
            auto* link = dynamic_cast<kvt::lang::DString*>(a->getTarget().ptr());
            // A target that is not a string still adds an entry, so a command without a link shows
            // up as a mismatch instead of going unnoticed.
            links.push_back(link == nullptr ? "(none)" : link->toUtf8());
        };
    }
    GUIWidgetPtr base;
    std::vector<std::string> links;
};

// Positions are checked relative to the first one, through a page down, a step down and a step up;
// the same screen object is then closed and pushed again.
TEST_F(GameViewInfoTest, HelpPagesByHalfItsHeightScrollsByKeysAndOpensAtItsTop) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        start(size.width, size.height);
        GUIWidgetPtr help = view->createHelpScreen();
        show(help);
        GUIWidgetPtr text = contentOf(help)[0];
        EXPECT_EQ(keyOf(text.ptr()), "HELP_STR");
        EXPECT_TRUE(text->getGUIText()->newlineBreaks);
        EXPECT_EQ(keyOf(modal(help)->getRightButton().ptr()), "DOWN");
        const int32_t top0 = text->scrollY;
        // Fatal, because with a shorter text the steps below could be cut off at its end and the
        // sums would not hold.
        ASSERT_GT(text->getContentBounds().h, 2 * size.height) << "the help is long";

        key(ScreenCanvas::keySoftRight);
        settle();
        // With a text box 280 high, for example, the position moves by 140; on a screen 320 high
        // the down key then adds 40.
        EXPECT_EQ(text->scrollY, top0 + text->bounds.h / 2) << "DOWN: half the text's height";
        key(ScreenCanvas::keyDown);
        settle();
        EXPECT_EQ(text->scrollY, top0 + text->bounds.h / 2 + size.height / 8) << "down: H/8";
        key(ScreenCanvas::keyUp);
        settle();
        EXPECT_EQ(text->scrollY, top0 + text->bounds.h / 2) << "up: H/8";
        engine->paint(false);

        key(ScreenCanvas::keySoftLeft);
        EXPECT_EQ(top(), base) << "OK closes the help";
        // The same object again, not a new screen: it was left scrolled, so this shows that the
        // position is set back on showing.
        engine->pushScreen(help);
        settle();
        EXPECT_EQ(text->scrollY, top0) << "shown again at its top";

        // The scroll bar is not among the content children but in the overlay layer; the loop
        // keeps the first one it finds there.
        kvt::util::DVectorPtr overlay = help->getChildren(GUI_LAYER_OVERLAY);
        GUIVScrollBar* bar = nullptr;
        for (int32_t i = 0; i < overlay->size(); ++i) {
            bar = bar != nullptr ? bar : dynamic_cast<GUIVScrollBar*>(overlay->elementAt(i));
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getThumb()->getSkin(GUI_PART_BACKGROUND)->animationIndex, 26);
        EXPECT_EQ(bar->getTrack()->getSkin(GUI_PART_BACKGROUND)->animationIndex, 28);
        key(ScreenCanvas::keyFire);
        EXPECT_EQ(top(), base) << "fire closes the help";
        TearDown();
    }
}

// Goes through all nine entries twice: first their ids, icons and places, then their links, opened
// by fire and by tap in turn.
TEST_F(GameViewInfoTest, EveryMoreGamesEntryOpensItsLink) {
    start(240, 320);
    recordLinks();
    // Links given for some entries only; the others open their own text id.
    auto uiTexts = kvt::lang::dnew<StringManager>();
    // Nothing is loaded into these texts, so a look-up is expected to give back the id: entry 3
    // opens "MORE_GAME_URL3". They are set before the screen is created.
    view->setTexts(uiTexts);
    GUIWidgetPtr screen = view->createMoreGamesScreen();
    show(screen);
    GUIWidgetPtr list = contentOf(screen)[0];
    std::vector<GUIWidgetPtr> entries = contentOf(list);
    ASSERT_EQ(entries.size(), 9u);
    std::vector<std::string> expected;
    // The icon's animation index for each entry in list order; it does not rise with the entry, as
    // entry 2 has 10 and entry 5 has 8.
    const int32_t icons[] = {7, 12, 10, 13, 11, 8, 9, 14, 15};
    for (int32_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        GUIWidgetPtr entry = entries[static_cast<size_t>(i)];
        EXPECT_EQ(keyOf(entry.ptr()), "MORE_GAME" + std::to_string(i));
        kvt::lang::DObjectPtr icon = entry->getGUIText()->getToken(u"%ICON%");
        auto* animation = dynamic_cast<GUIAnimation*>(icon.ptr());
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->animationIndex, icons[i]);
        if (i > 0) {
            EXPECT_EQ(entry->bounds.y, entries[static_cast<size_t>(i - 1)]->bounds.y +
                                           entries[static_cast<size_t>(i - 1)]->bounds.h)
                << "the entries stand one under the other";
        }
        expected.push_back("MORE_GAME_URL" + std::to_string(i));
    }
    // The key loop below relies on this: its first fire has to reach entry 0.
    EXPECT_EQ(list->focusedChild, entries[0]);
    engine->paint(false);
    for (int32_t i = 0; i < 9; ++i) {
        // Even entries are opened by fire, which goes to the focused one, and odd ones by a tap.
        // The down key after each moves the focus on, so after the tap on entry 1 the next fire
        // reaches entry 2.
        if (i % 2 == 0) {
            key(ScreenCanvas::keyFire);
        } else {
            tapOn(entries[static_cast<size_t>(i)]);
        }
        key(ScreenCanvas::keyDown);
    }
    // Compared as a whole list, so a link opened twice, left out or out of order fails.
    EXPECT_EQ(links, expected);
    key(ScreenCanvas::keySoftRight);
    EXPECT_EQ(top(), base) << "BACK closes it";
}

TEST_F(GameViewInfoTest, AnEntryShorterThanItsIconIsAsTallAsTheIconPlusSix) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        start(size.width, size.height);
        // In whole numbers: for a width of 240 that is 240 - 7 = 233.
        const int32_t listWidth = size.width - size.width / 32;
        // With the shipped fonts one line and the font height outgrow every icon: a font
        // two pixels high makes the texts shorter than their icons.
        {
            testsupport::MemoryResources memory;
            ImageFontPtr tiny =
                testsupport::loadTestFont(memory, "/tiny", 2, {{' ', 2}, {'M', 2}, {'O', 2}});
            // Both fonts are replaced before the screen is created, because the entries' heights
            // come from the fonts in place when it is built.
            ScreenCanvas::fonts->set(ScreenCanvas::FONT_GAME_WHITE, tiny);
            ScreenCanvas::fonts->set(ScreenCanvas::currentFont, tiny);
        }
        GUIWidgetPtr screen = view->createMoreGamesScreen();
        std::vector<GUIWidgetPtr> entries = contentOf(contentOf(screen)[0]);
        const int32_t icons[] = {7, 12, 10, 13, 11, 8, 9, 14, 15};
        for (size_t i = 0; i < entries.size(); ++i) {
            const int32_t icon = view->menuAtlas->getAnimationHeight(icons[i]);
            // Makes sure that the icon decides the height: it must exceed the text plus one font
            // height, which is 2 here. Otherwise the checks below would test the other rule.
            ASSERT_GT(icon, entries[i]->getGUIText()->getHeight(listWidth) + 2);
            EXPECT_EQ(entries[i]->bounds.h, icon + 6) << "entry " << i;
            // The six extra pixels are split evenly, three above the client area and three below;
            // an icon 20 high gives an entry of 26.
            EXPECT_EQ(entries[i]->getClientRect().y, 3);
            EXPECT_EQ(entries[i]->getClientRect().h, icon);
        }
        screen->disposeTree();
        TearDown();
    }
}

// The other side of the height rule, with the fonts the game loads: text height plus one font
// height wins over the icon, and the same six pixels are added. A text of 30 with a font of 12
// beats an icon of 32 and gives 30 + 12 + 6 = 48.
TEST_F(GameViewInfoTest, AnEntryTallerThanItsIconTakesItsTextsHeight) {
    start(240, 320);
    GUIWidgetPtr screen = view->createMoreGamesScreen();
    std::vector<GUIWidgetPtr> entries = contentOf(contentOf(screen)[0]);
    const int32_t listWidth = 240 - 240 / 32;
    GUITextPtr t = entries[1]->getGUIText();
    // Uses entry 1, whose icon is animation 12, and stops if that icon is the taller one.
    ASSERT_GT(t->getHeight(listWidth) + ScreenCanvas::getFontHeight(),
              view->menuAtlas->getAnimationHeight(12));
    EXPECT_EQ(entries[1]->bounds.h, t->getHeight(listWidth) + ScreenCanvas::getFontHeight() + 6);
    screen->disposeTree();
}

TEST_F(GameViewInfoTest, AboutOpensTheVendorLinkUnlessVendorLinksAreHidden) {
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        start(240, 320, 5, hidden);
        // The list is a member and outlives the round, so the first round's link would otherwise
        // be compared again in the second.
        links.clear();
        recordLinks();
        // The blanks are there on purpose: the opened link is expected without them.
        std::string url = "http://www. mundoro.example. org/";
        // One entry with its length in two bytes before it, the high one first. "VENDOR_URL=" has
        // 11 characters and the address 33, so the low byte is 44; with the high byte fixed at 0
        // the entry must stay below 256.
        std::string table = std::string(1, char(0)) + char(11 + url.size()) + "VENDOR_URL=" + url;
        // Set before the load below, which is what reads links.dat.
        data->overrides["links.dat"] = table;
        auto linkTable = kvt::lang::dnew<StringManager>();
        linkTable->load(u"links.dat", true, true);
        view->setLinkTable(linkTable);
        // Built while the application runs, whose archive may hold "/greedy_vendors".
        GameLib::instance = app;
        GUIWidgetPtr about = view->createAboutScreen();
        // Put back to null at once, so the instance is set just while the screen is being created.
        GameLib::instance = nullptr;
        show(about);
        GUIWidgetPtr text = contentOf(about)[0];
        EXPECT_EQ(keyOf(text.ptr()), "ABOUT_INFO");
        EXPECT_EQ(keyOf(modal(about)->getRightButton().ptr()), hidden ? "" : "SITE");
        engine->paint(false);
        key(ScreenCanvas::keySoftRight);
        // With the links hidden the same key press must open nothing, not merely lack a label.
        EXPECT_EQ(links, hidden ? std::vector<std::string>{}
                                : std::vector<std::string>{"http://www.mundoro.example.org/"});
        EXPECT_EQ(top(), about);
        key(ScreenCanvas::keyFire);
        EXPECT_EQ(top(), base) << "fire closes it";
        TearDown();
    }
}

// Every level's hint fits the hint plate in every language, and no word of the help is
// wider than the help's box.
TEST_F(GameViewInfoTest, HintsAndHelpFitTheirBoxesInEveryLanguage) {
    for (const ScreenSize& size : kScreenSizes) {
        start(size.width, size.height);
        for (int32_t language = 0; language < view->languageCodes->length(); ++language) {
            // Comes before any text is looked up or the help is created, since both take their
            // words from the language in use.
            useLanguage(language);
            const std::string code = view->languageCodes->get(language)->toUtf8();
            SCOPED_TRACE(std::to_string(size.width) + " " + code);
            const int32_t plateW = view->toursAtlas->getAnimationWidth(GameView::TOURS_HINT_PLATE);
            const int32_t plateH = view->toursAtlas->getAnimationHeight(GameView::TOURS_HINT_PLATE);
            for (int32_t n = 1; n <= 21; ++n) {
                // Turns a text id into its text. The ids are chained: the text of "B3_CAT", with
                // "_THEME" added, is itself the id of the hint's first line, and "MAP_" with the
                // text of "B3_MAP" is the id of the second.
                auto T = [](kvt::lang::DStringPtr k) { return GameLib::texts->get(k); };
                kvt::lang::DStringPtr b = kvt::lang::DStringPtr(u"B").plusInt(n);
                kvt::lang::DStringPtr markup =
                    T(T(b.plusLiteral(u"_CAT")).plusLiteral(u"_THEME"))
                        .plusLiteral(u"<BR>")
                        .plus(T(kvt::lang::DStringPtr(u"MAP_").plus(T(b.plusLiteral(u"_MAP")))));
                auto t = kvt::lang::dnew<GUIText>();
                t->setText(markup);
                view->setTextFont(t, ScreenCanvas::fonts->get(ScreenCanvas::FONT_GAME));
                // The text wraps at the plate's width, so it can be wider than the plate only
                // where a single word does not fit.
                EXPECT_LE(t->getWidth(plateW), plateW) << markup->toUtf8();
                EXPECT_LE(t->getHeight(plateW), plateH) << "two lines: " << markup->toUtf8();
            }
            GUIWidgetPtr help = view->createHelpScreen();
            GUIWidgetPtr text = contentOf(help)[0];
            GUITextPtr t = text->getGUIText();
            // The text is brought up to date before its width is measured.
            t->validate();
            const int32_t width = text->getClientRect().w;
            EXPECT_LE(t->getWidth(width), width) << "a word of the help is wider than its box";
            // Disposed for each language, as the view and engine serve all the languages of one
            // size and the screens would pile up.
            help->disposeTree();
        }
        TearDown();
    }
}

}  // namespace
}  // namespace voyalis::test
