// The splash with its loading bar, and the result screens of a level or a game.

#include <algorithm>

#include "gamelib/GameLib.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ImageFontArray.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "guilib/GUIFont.h"
#include "guilib/GUIText.h"
#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"

namespace voyalis {

using gamelib::GameLib;
using gamelib::ImageManager;
using gamelib::ResourceLookup;
using gamelib::ScreenCanvas;
using kvt::lang::dnew;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using kvt::microedition::lcdui::DImage;
using kvt::microedition::lcdui::DImagePtr;
using view::FontScope;
using view::screenH;
using view::screenW;

namespace {

constexpr int32_t kBarFill = 0xDC3B05;
constexpr int32_t kBarFrame = 0xFFFFFF;

void showScreen() {
    // Without a canvas nothing is flushed, so what was drawn stays in the buffer.
    if (!GameLib::canvas.isNull()) ScreenCanvas::flushGraphics(GameLib::canvas);
}

// Builds the rows of the result text.
class Markup {
public:
    Markup& add(const char16_t* literal) {
        // The plus calls return the new string and do not change the old one, so the result has to
        // be stored. Returning the object itself lets the pieces be chained.
        text_ = text_.plusLiteral(literal);
        return *this;
    }
    Markup& add(const DStringPtr& piece) {
        text_ = text_.plus(piece);
        return *this;
    }
    Markup& add(int32_t n) {
        text_ = text_.plusInt(n);
        return *this;
    }
    // A row with the label on the left and the value on the right.
    Markup& row(const DStringPtr& label, int32_t value) {
        // The label goes in as mark-up without escaping, so a text with tags in it would change
        // the row.
        return add(u"<ALIGN ALIGN=LEFT>")
            .add(label)
            .add(u"<ALIGN ALIGN=RIGHT>")
            .add(value)
            .add(u"<BR>");
    }
    DStringPtr text() const { return text_; }

private:
    DStringPtr text_ = DStringPtr(u"");
};

}  // namespace

void GameView::showSplash() {
    // Taken before the picture is loaded, so that loading and drawing count towards kSplashMillis
    // and do not come on top of it. A missing picture does not shorten the wait.
    const int64_t start = static_cast<int64_t>(kvt::lang::currentTimeMillis());
    DImagePtr splash = ResourceLookup::loadImage(u"img/splesh");
    if (!splash.isNull()) {
        ScreenCanvas::screenGraphics->drawImageOpaque(splash, screenW() >> 1, screenH() >> 1,
                                                      DGraphics::HCENTER | DGraphics::VCENTER,
                                                      DGraphics::TRANS_NONE);
        drawLoadingBar();
        showScreen();
    }
    GameLib::waitSince(start, kSplashMillis);
}

// Called once per loading step. It draws the progress so far, then advances it, and shows the
// screen. On 320 by 480 the bar starts at x 20, is 280 wide and 9 high. With 10 steps the fill is
// 20 at the first call, 48 at the second and 272 at the tenth; after that it is held at 280.
void GameView::drawLoadingBar() {
    const DGraphicsPtr g = ScreenCanvas::screenGraphics;
    const int32_t w = screenW();
    const int32_t h = screenH();
    const int32_t x0 = w >> 4;
    const int32_t barWidth = w - 2 * (w >> 4);
    const int32_t barHeight = h / 50;
    const int32_t y = h - (h >> 5);
    g->setColor(kBarFill);
    // The fill runs x0 ahead of the progress; it never leaves the bar.
    g->fillRect(x0, y, std::min(barWidth, loadingBarProgress + x0), barHeight);
    g->setColor(kBarFrame);
    // Drawn after the fill, which would otherwise cover its left and top edges.
    g->drawRect(x0, y, barWidth, barHeight);
    // The lower limit of 1 keeps a step count of 0 from dividing by zero; the bar is then full at
    // the next call.
    loadingBarProgress += barWidth / std::max(loadingBarSteps, 1);
    showScreen();
}

DStringPtr GameView::levelBanner() {
    // The numbers count from 0 in the logic and from 1 on the screen: with four levels per tour,
    // level 5 would be shown as tour 5 / 4 + 1 = 2.
    return text(u"LEVEL")
        .plusLiteral(u" ")
        .plusInt(logic->level / GameLogic::kLevelsPerTour + 1)
        .plusLiteral(u"-")
        .plusInt(logic->getLevelInTour() + 1);
}

// Both kinds of result give three rows ahead of the three counts. paintResult relies on this, as
// it puts the badges at one fixed height for both. Other states give null, which setResultText
// takes as nothing to do.
DStringPtr GameView::buildResultMarkup(PlayState playState) {
    const int32_t total = logic->bonus + logic->earlierTotal + logic->levelPoints;
    Markup markup;
    markup.add(u"<BR><BR>");
    if (playState == PLAY_LEVEL_PASSED) {
        markup.row(text(u"POINTS"), logic->levelPoints);
        markup.row(text(u"BONUS"), logic->bonus);
        // The red font is meant for the total alone; the next line switches back, or the counts
        // below would be red too.
        markup.add(u"<FONT FACE=%FONT_MENU_RED%>").row(text(u"TOTAL"), total);
        markup.add(u"<FONT FACE=%FONT_MENU%>");
    } else if (playState == PLAY_GAME_OVER || playState == PLAY_GAME_COMPLETE) {
        markup.row(text(u"NAME_X"), logic->finishedLevelCount);
        markup.row(text(u"POINTS"), total);
        markup.row(u"IQ", logic->iq);
    } else {
        return nullptr;
    }
    // The badges beside these rows say what they count.
    for (int32_t count : {logic->rightCount, logic->almostCount, logic->wrongCount}) {
        markup.row(u"", count);
    }
    return markup.text();
}

// Runs once per result, guarded by resultBuilt. It replaces offscreen, so the composed play screen
// is gone afterwards and buildGameScreen has to draw it anew before play goes on.
void GameView::composeResultBackground(PlayState playState) {
    DImagePtr splash = ResourceLookup::loadImage(u"img/splesh_2");
    offscreen = DImage::createMutableImage(splash->getWidth(), splash->getHeight());
    DGraphicsPtr g = offscreen->getGraphics();
    g->drawImageOpaque(splash, 0, 0, 0, DGraphics::TRANS_NONE);
    DImagePtr panel = ResourceLookup::loadImage(u"panel");
    // Kept for paintResult, which derives the width of the text column from it in later frames.
    panelWidth = panel->getWidth();
    g->drawImage(panel, screenW() >> 1, screenH() >> 1, DGraphics::HCENTER | DGraphics::VCENTER,
                 DGraphics::TRANS_NONE);
    signAtlas = dnew<ImageManager>();
    // A passed level and a completed game share one sign; only a lost game has its own.
    signAtlas->load(playState == PLAY_GAME_OVER ? u"img/SignOver" : u"img/SignComplete");
    setResultText(playState);
    resultBuilt = true;
}

// Draws the stored background, then the title with its sign, and below it the rows with their
// badges. The title fixes y, and the rest is placed from there.
void GameView::paintResult(DGraphicsPtr g, PlayState playState) {
    if (!resultBuilt) composeResultBackground(playState);
    g->drawImage(offscreen, 0, 0, DGraphics::TOP | DGraphics::LEFT, DGraphics::TRANS_NONE);
    const int32_t x = screenW() >> 1;
    const int32_t signHeight = signAtlas->getAnimationHeight(0);
    int32_t y = 0;
    if (playState == PLAY_LEVEL_PASSED) {
        const DStringPtr banner = levelBanner();
        FontScope font(ScreenCanvas::FONT_MENU_RED);
        // Centres a block of eight lines: on a height of 480 with a font of 20, y is (480 - 160) /
        // 2 = 160. The font has to be set before its height is asked for.
        y = (screenH() - 8 * ScreenCanvas::getFontHeight()) >> 1;
        ScreenCanvas::drawString(g, banner, x, y, DGraphics::HCENTER | DGraphics::VCENTER, 255);
        // Puts the sign one space to the right of the centred banner. The widths are measured
        // while the red font is still in force, as that is the one the banner was drawn with.
        const int32_t signX =
            x + ScreenCanvas::stringWidth(banner) / 2 + ScreenCanvas::stringWidth(u" ");
        // The frame is kept between repaints so that the sign animation moves on; paintPlay sets
        // it back to 0 outside the result states.
        signFrame = signAtlas->drawAnimationOnce(g, 0, signX, y + signHeight / 5 - signHeight / 2,
                                                 signFrame);
    } else {
        const DStringPtr title =
            text(playState == PLAY_GAME_OVER ? u"GAME_OVER" : u"GAME_COMPLETE");
        ScreenCanvas::setFont(ScreenCanvas::FONT_MENU);
        y = (screenH() - 8 * ScreenCanvas::getFontHeight()) >> 1;
        {
            FontScope font(ScreenCanvas::FONT_MENU_RED);
            ScreenCanvas::drawString(g, title, x, y, DGraphics::HCENTER | DGraphics::VCENTER, 255);
        }
        const int32_t signX = x + ScreenCanvas::stringWidth(title) / 2;
        signFrame = signAtlas->drawAnimationOnce(g, 0, signX, y - signHeight / 2 + signHeight / 4,
                                                 signFrame);
    }
    // Set again because the branch for a passed level chose its font only within its own scope;
    // the measures below belong to the menu font.
    ScreenCanvas::setFont(ScreenCanvas::FONT_MENU);
    const int32_t f0 = ScreenCanvas::getFontHeight();
    // The rows take the middle two thirds of the panel: for a panel of 240 they start 80 pixels
    // left of the centre and are 160 wide.
    const int32_t p = panelWidth / 3;
    paintResultRows(g, x - p, y, 2 * p, screenH());
    // The badges begin four lines of one and a quarter font heights below the title: 100 pixels
    // for a font of 20.
    drawBadges(g, x - p, y + (f0 + f0 / 4) * 4, f0 / 4, f0);
}

void GameView::setResultText(PlayState playState) {
    const DStringPtr markup = buildResultMarkup(playState);
    // Without mark-up the earlier text stays as it was.
    if (markup.isNull()) return;
    // The text object and its font are made once and reused; later results only change the text.
    if (resultText.isNull()) {
        resultText = dnew<gamelib::GUIText>();
        setTextFont(resultText, ScreenCanvas::fonts->get(ScreenCanvas::FONT_MENU));
    }
    resultText->setText(markup);
}

// Wraps the font in a new GUIFont for this one text. The introduction screen uses it for its
// message too.
void GameView::setTextFont(gamelib::GUITextPtr target, gamelib::ImageFontPtr font) {
    target->setFont(dnew<gamelib::GUIFont>(std::move(font)));
}

void GameView::paintResultRows(DGraphicsPtr g, int32_t x, int32_t y, int32_t width,
                               int32_t height) {
    // There is no text object until setResultText has had mark-up to show, so the rows may be left
    // out.
    if (!resultText.isNull()) resultText->paint(g, x, y, width, height);
}

void GameView::drawBadges(DGraphicsPtr g, int32_t x, int32_t y, int32_t gap, int32_t rowHeight) {
    // Loaded at the first result and then kept for the later ones.
    if (badgeAtlas.isNull()) {
        badgeAtlas = dnew<ImageManager>();
        badgeAtlas->load(u"img/znachki");
    }
    for (int32_t i = 0; i < 3; ++i) {
        badgeAtlas->drawAnimation(g, i, x, y, 0, 0, false, 255);
        y += rowHeight + (gap >> 2);
    }
}

}  // namespace voyalis
