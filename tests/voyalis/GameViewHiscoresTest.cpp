// The high-score screens: the reply body as mark-up (rows, separators, the end rules, the
// escaping of outside text and the bounds), the fresh local table, the world table's soft
// keys and scrolling, and an empty reply showing the local table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guilib/GUIModalScreen.h"
#include "guilib/GUIText.h"
#include "kvt/lang/DStringBuffer.h"
#include "support/TempDataFolder.h"
#include "voyalis/HiscoreTable.h"
#include "voyalis/MenuFixture.h"

namespace voyalis::test {
namespace {

using namespace gamelib;

// Checks how a reply of lines "position-*-name-*-score" turns into mark-up, and how the screens
// showing the local and the world table answer to keys. row writes the mark-up expected for one
// line and is shared by both halves. The mark-up tests call GameView's static function through
// markupOf and need no screen; the others build a table, create a screen from it, push it with
// show and read its text back. A world table's reply buffer has to be filled before its screen is
// created, as an empty one gives the local table instead.
std::string row(const std::string& position, const std::string& name, const std::string& score) {
    return "<ALIGN ALIGN=LEFT>" + position + ". " + name + "<ALIGN ALIGN=RIGHT>" + score + "<BR>";
}

std::string markupOf(const std::string& body) {
    return GameView::worldTableMarkup(kvt::lang::DString::fromUtf8(body))->toUtf8();
}

// The output is written as the body is read, so a line that breaks off keeps what came before:
// "the end" leaves a bare left alignment tag, and "2-*-BBB" leaves "2. " without the name, as the
// separator that would end the name is absent.
TEST(WorldTableMarkupTest, RowsSeparatorsAndEndRules) {
    struct Case {
        const char* what;
        std::string body;
        std::string markup;
    };
    // The line break that opens the result even when there are no rows.
    const std::string start = "<BR>";
    // Just "<" is escaped, so "<p>" becomes "&lt;p>". Blanks within and around a piece stay, while
    // a tab, a carriage return and the codes 1 and 127 vanish.
    const Case cases[] = {
        {"two rows", "1-*-AAA-*-950\n2-*-BBB-*-900",
         start + row("1", "AAA", "950") + row("2", "BBB", "900")},
        {"a final line feed shows nothing after the rows", "1-*-AAA-*-950\n2-*-BBB-*-900\n",
         start + row("1", "AAA", "950") + row("2", "BBB", "900")},
        {"one line without a line feed", "7-*-CCC-*-12 34", start + row("7", "CCC", "12 34")},
        {"empty", "", start},
        {"no separator ends the rows", "1-*-AAA-*-950\nthe end",
         start + row("1", "AAA", "950") + "<ALIGN ALIGN=LEFT>"},
        {"the first separator without the second", "1-*-AAA-*-950\n2-*-BBB",
         start + row("1", "AAA", "950") + "<ALIGN ALIGN=LEFT>2. "},
        {"pieces as they come, blanks kept", " 1 -*- A A -*-9 ", start + row(" 1 ", " A A ", "9 ")},
        {"mark-up in a name shows as written", "1-*-<p>-*-5", start + row("1", "&lt;p>", "5")},
        {"mark-up in every piece", "<br>-*-<x-*-<>", start + row("&lt;br>", "&lt;x", "&lt;>")},
        {"control characters are dropped", "1-*-A\tB\x01-*-950\r\n2-*-C-*-9\x7f",
         start + row("1", "AB", "950") + row("2", "C", "9")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(markupOf(c.body), c.markup) << c.what;
    }
    // A missing body gives the same result as an empty one.
    EXPECT_EQ(GameView::worldTableMarkup(nullptr)->toUtf8(), start);
}

// Two separate limits: 150 short rows run into the row limit, one huge name runs into the byte
// limit.
TEST(WorldTableMarkupTest, ReadsAtMostTheRowsAndBytesItShows) {
    std::string many;
    for (int32_t i = 1; i <= 150; ++i) many += std::to_string(i) + "-*-N-*-1\n";
    std::string markup = markupOf(many);
    EXPECT_NE(markup.find(row("100", "N", "1")), std::string::npos);
    EXPECT_EQ(markup.find(row("101", "N", "1")), std::string::npos) << "no row past the 100th";

    // The second row starts past 64 KB of the body.
    std::string longName(GameView::kReplyMaxBytes, 'x');
    // The name alone is as long as the limit and four characters stand before it, so its closing
    // separator and the whole second row lie beyond.
    std::string body = "1-*-" + longName + "-*-5\n2-*-B-*-4";
    markup = markupOf(body);
    // "B" directly before an alignment tag can come from the second row's name only.
    EXPECT_EQ(markup.find("B<ALIGN"), std::string::npos) << "nothing past 64 KB is read";
    // The result may exceed the limit by its tags: "<BR>", the left alignment tag and "1. " put 25
    // characters before the name, well within the 64 allowed.
    EXPECT_LE(markup.size(), static_cast<size_t>(GameView::kReplyMaxBytes) + 64);
}

class GameViewHiscoresTest : public MenuFixture {
protected:
    // Each call makes a table of its own, so the two screens compared in one test share no state.
    // It has ten rows named NONAME.
    HiscoreTablePtr freshTable() {
        auto table = kvt::lang::dnew<HiscoreTable>();
        table->init(u"vyhs", 10, u"NONAME", HiscoreTable::kGameId, u"voyal_1");
        return table;
    }
    GUIWidgetPtr textOf(const GUIWidgetPtr& s) { return contentOf(s)[0]; }
    static GUIModalScreen* modal(const GUIWidgetPtr& s) {
        return static_cast<GUIModalScreen*>(s.ptr());
    }
    // Accepts a button without a text as well as a text without a key, and gives "" for both.
    static std::string buttonText(GUIWidget* button) {
        GUITextPtr t = button->getGUIText();
        kvt::lang::DStringPtr key = t == nullptr ? nullptr : t->getKey();
        return key == nullptr ? "" : key->toUtf8();
    }
    // The screen pushed over a base screen, shown.
    void show(const GUIWidgetPtr& s) {
        // Lies under the tested screen, so that closing it can be seen as top() returning to base.
        base = view->createModalScreen(u"OK", nullptr, nullptr);
        engine->pushScreen(base);
        engine->pushScreen(s);
        settle();
    }
    testsupport::TempDataFolder folder;
    GUIWidgetPtr base;
};

TEST_F(GameViewHiscoresTest, AFreshLocalTableShowsTenDefaultRows) {
    start(240, 320);
    GUIWidgetPtr s = view->createHiscoreScreen(freshTable());
    show(s);
    // These rows have no line break before the first one, unlike the world table's mark-up.
    std::string expected;
    for (int32_t i = 1; i <= 10; ++i) expected += row(std::to_string(i), "NONAME", "0");
    EXPECT_EQ(shownText(textOf(s)), expected);
    EXPECT_EQ(textOf(s)->getGUIText()->align, GUI_ALIGN_VCENTER);
    EXPECT_EQ(buttonText(modal(s)->getLeftButton().ptr()), "") << "no left soft key";
    EXPECT_EQ(buttonText(modal(s)->getRightButton().ptr()), "BACK");
    engine->paint(false);

    key(ScreenCanvas::keyFire);
    key(ScreenCanvas::keySoftLeft);
    EXPECT_EQ(commands, std::vector<int32_t>{}) << "fire and the left key queue nothing";
    // The screen is still open, so neither key closed it.
    EXPECT_EQ(top(), s);
    key(ScreenCanvas::keySoftRight);
    EXPECT_EQ(top(), base) << "BACK closes it";
}

// Widgets are counted to show that the world screen is not built first and then thrown away. If a
// local screen costs n widgets, both screens together must cost exactly 2n.
TEST_F(GameViewHiscoresTest, AnEmptyReplyShowsTheLocalTable) {
    start(240, 320);
    const int32_t before = engine->widgets->size();
    GUIWidgetPtr local = view->createHiscoreScreen(freshTable());
    const int32_t localWidgets = engine->widgets->size() - before;
    GUIWidgetPtr s = view->createWorldHiscoreScreen(freshTable());
    EXPECT_EQ(engine->widgets->size() - before, 2 * localWidgets)
        << "no world screen is built and left behind";
    EXPECT_EQ(buttonText(modal(s)->getLeftButton().ptr()), "") << "no REFRESH_HISCORE";
    EXPECT_EQ(shownText(textOf(s)), shownText(textOf(local)));
    // Pushed after the count above, because show creates a base screen with widgets of its own.
    show(s);
    key(ScreenCanvas::keySoftLeft);
    EXPECT_EQ(commands, std::vector<int32_t>{});
    // The screens leave the stack before their trees are disposed, so the engine is not left
    // holding a disposed one. local was never pushed but needs disposing too.
    engine->popAllScreens();
    s->disposeTree();
    local->disposeTree();
    base->disposeTree();
    EXPECT_EQ(engine->widgets->size(), before);
}

TEST_F(GameViewHiscoresTest, TheWorldTableRefreshesScrollsAndCloses) {
    for (const ScreenSize& size : kScreenSizes) {
        SCOPED_TRACE(size.width);
        start(size.width, size.height);
        HiscoreTablePtr table = freshTable();
        // Sixty rows leave room to scroll. Their names carry a tag to show the escaping on the
        // real screen: row 2 is "<b>2" with the score 1000 - 2 = 998.
        for (int32_t i = 1; i <= 60; ++i) {
            table->replyBuffer()->append(
                kvt::lang::DString::fromUtf8(std::to_string(i) + "-*-<b>" + std::to_string(i) +
                                             "-*-" + std::to_string(1000 - i) + "\n"));
        }
        GUIWidgetPtr s = view->createWorldHiscoreScreen(table);
        show(s);
        EXPECT_EQ(buttonText(modal(s)->getLeftButton().ptr()), "REFRESH_HISCORE");
        EXPECT_EQ(buttonText(modal(s)->getRightButton().ptr()), "BACK");
        GUIWidgetPtr text = textOf(s);
        EXPECT_NE(shownText(text).find(row("2", "&lt;b>2", "998")), std::string::npos);
        engine->paint(false);

        // The resting position is measured, not taken as 0, and the steps are checked against it;
        // on a screen 320 high one step is 40.
        const int32_t top0 = text->scrollY;
        key(ScreenCanvas::keyDown);
        settle();
        EXPECT_EQ(text->scrollY, top0 + size.height / 8) << "down scrolls by H/8";
        key(ScreenCanvas::keyUp);
        settle();
        EXPECT_EQ(text->scrollY, top0);

        key(ScreenCanvas::keyFire);
        EXPECT_EQ(commands, std::vector<int32_t>{}) << "fire queues nothing";
        key(ScreenCanvas::keySoftLeft);
        EXPECT_EQ(commands, std::vector<int32_t>{ACTION_REFRESH_WORLD_HISCORES});
        tapOn(modal(s)->getLeftButton());
        // Two in all, one from the key and one from the tap.
        EXPECT_EQ(count(ACTION_REFRESH_WORLD_HISCORES), 2) << "a tap on the button does the same";
        // Refreshing leaves the table open.
        EXPECT_EQ(top(), s);
        key(ScreenCanvas::keySoftRight);
        EXPECT_EQ(top(), base) << "BACK closes it";
        TearDown();
    }
}

}  // namespace
}  // namespace voyalis::test
