// The play screen: layout, the composed screen, the grids, the zoom and the per-frame
// painter.

#include <algorithm>

#include "gamelib/Animation.h"
#include "gamelib/GameLib.h"
#include "gamelib/ImageManager.h"
#include "gamelib/ResourceLookup.h"
#include "gamelib/ScreenCanvas.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"

namespace voyalis {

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

// A clip stays on the graphics object until it is replaced. The methods that narrow it to the map
// call this afterwards, or later drawing would be cut to the map square.
void clipToScreen(const DGraphicsPtr& g) { g->setClip(0, 0, screenW(), screenH()); }

// While the answer is shown, the feedback and the previous question are drawn.
bool isAnswerShown(int32_t result) {
    return result == PLAY_RIGHT || result == PLAY_WRONG || result == PLAY_ALMOST;
}

// The named rectangle 0 of an animation; all 0 when it has none.
struct Box {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The outlines of the square (x, y) to (x + side, y + side) and of the two squares one and two
// pixels inside it, drawn as the band they make: four fills instead of twelve edges, each
// row touched once.
void fillFrameBand(const DGraphicsPtr& g, int32_t x, int32_t y, int32_t side) {
    const int32_t edge = std::min(2, side);
    const int32_t far = std::max(side - 2, 0);
    g->fillRect(x, y, side, edge);
    g->fillRect(x, y + far, side, side - far);
    g->fillRect(x, y + 3, edge, side - 6);
    g->fillRect(x + far, y + 3, side - far, side - 6);
}

// The fields are passed by reference to be filled in. A null animation leaves the box at its zero
// defaults, so callers need no check of their own.
Box textBoxOf(const gamelib::AnimationPtr& animation) {
    Box box;
    if (!animation.isNull()) animation->findRect(0, box.x, box.y, box.width, box.height);
    return box;
}

}  // namespace

// Centres the map across the screen and, in height, between the top row and the question panel,
// giving a third of the panel height back to the map. With a screen of 240 by 320, a map of 180, a
// top row of 20 and a panel of 60, mapX is 30 and mapY is 20 + (80 >> 1) = 60. mapSize must be set
// before the call.
void GameView::layoutMap() {
    const int32_t h24 = animHeight(ANIM_TOP_ROW);
    const int32_t h35 = animHeight(ANIM_QUESTION_PANEL);
    mapX = (screenW() - mapSize) >> 1;
    mapY = h24 + ((screenH() - h24 - h35 + h35 / 3 - mapSize) >> 1);
}

// Makes the picture that lies under each map. It uses mapX, mapY and mapSize, so layoutMap has to
// run first.
void GameView::buildBackground() {
    DImagePtr menu = ResourceLookup::loadImage(u"img/back_menu");
    background = DImage::createMutableImage(menu->getWidth(), menu->getHeight());
    DGraphicsPtr g = background->getGraphics();
    g->drawImage(menu, 0, 0, 0, DGraphics::TRANS_NONE);
    DImagePtr back = ResourceLookup::loadImage(u"img/back");
    // Limits the second picture to the map square; around it the menu picture stays visible.
    g->setClip(mapX, mapY, mapSize, mapSize);
    if (!back.isNull()) g->drawImage(back, 0, 0, 0, DGraphics::TRANS_NONE);
    clipToScreen(g);
}

// Composes the still part of the play screen into offscreen, which paintPlay then copies in each
// frame. It has to be called again when the map changes. If the map picture can't be loaded it
// returns early and offscreen keeps what it held.
void GameView::buildGameScreen() {
    if (gameAtlas.isNull()) {
        gameAtlas = dnew<ImageManager>();
        gameAtlas->load(u"img/Game");
    }
    if (markerAtlas.isNull()) {
        markerAtlas = dnew<ImageManager>();
        markerAtlas->load(u"img/Flajek");
    }
    // Made only when there is none. After a result screen, offscreen is the picture that
    // composeResultBackground put there, and that one is drawn over.
    if (offscreen.isNull()) offscreen = DImage::createMutableImage(screenW(), screenH());
    DGraphicsPtr g = offscreen->getGraphics();
    DImagePtr map = ResourceLookup::loadImage(logic->getMapImageName());
    if (map.isNull()) return;
    // A mapSize of 0 means that nothing is laid out yet. The first map sets the size from its
    // width, and later maps are drawn with the same layout, so they need the same size and a
    // square shape.
    if (mapSize == 0) {
        mapSize = map->getWidth();
        layoutMap();
        buildBackground();
    }
    // The opaque copy wipes the previous map. The order from here on is the stacking order: map,
    // cursor frame, grid, side panels, segment overlays.
    g->drawImageOpaque(background, 0, 0, 0, DGraphics::TRANS_NONE);
    g->drawImage(map, mapX, mapY, 0, DGraphics::TRANS_NONE);
    if (logic->cursorCell != 0) drawCellFrame(g, logic->cursorCell, COLOUR_CURSOR);
    drawGrid(g);
    drawSidePanels(g);
    drawSegmentOverlay(g);
}

// Turns the pointer position into a cell number, 1 to 9 row by row, or 0 outside the map. With a
// map of 180 at (30, 60), the pointer at (100, 190) gives dx 70 and dy 130, so column 1, row 2 and
// cell 8. It also refreshes cellSize.
int32_t GameView::getCellAt() {
    cellSize = mapSize / 3;
    // No map laid out: no cell (and no division by a cell size of 0).
    if (cellSize <= 0) return 0;
    const int32_t dx = ScreenCanvas::pointerX - mapX;
    const int32_t dy = ScreenCanvas::pointerY - mapY;
    // Has to be tested before the division: integer division rounds towards zero, so a pointer 5
    // pixels left of the map would otherwise count as column 0.
    if (dx < 0 || dy < 0) return 0;
    const int32_t column = dx / cellSize;
    const int32_t row = dy / cellSize;
    // Also drops the pixels left over when the map size is no multiple of 3: with 182 the cell
    // size is 60, and dx = 181 gives column 3.
    if (column > 2 || row > 2) return 0;
    return 3 * row + column + 1;
}

// Puts the zoom frame on the chosen cell, or on the cursor cell when none is chosen, and works out
// how far it grows per frame. stepZoom then moves the frame and drawZoom draws it.
void GameView::startZoom(int32_t durationMillis) {
    zoomFromCentre = logic->chosenSegment == 5;
    int32_t n = logic->chosenSegment != 0 ? logic->chosenSegment : logic->cursorCell;
    // Without a valid cell the zoom starts from the middle one.
    if (n < 1 || n > 9) n = 5;
    const int32_t c = mapSize / 3;
    const int32_t row = (n - 1) / 3;
    const int32_t column = (n - 1) - 3 * row;
    zoomX = mapX + c * column;
    zoomY = mapY + c * row;
    zoomWidth = c;
    zoomHeight = c;
    // At least 1, because the step is divided by it.
    const int64_t duration = std::max(durationMillis, 1);
    // The division comes before the doubling, so the step is always even and can be 0: a frame
    // time of 50, a cell of 60 and a duration of 1000 give 3, doubled to 6, while a frame time of
    // 10 gives 0 and the frame stands still. The product is taken in 64 bits so that it can't
    // overflow.
    zoomStep = static_cast<int32_t>(
        2 * ((static_cast<int64_t>(gamelib::GameLib::frameTime) * c) / duration));
}

void GameView::stepZoom() {
    // From the centre each edge has one cell to go, from an outer cell an edge may have two, hence
    // the double step. With a cell of 60 and a zoomStep of 6 the left edge needs 10 frames in both
    // cases.
    const int32_t s = zoomFromCentre ? zoomStep : 2 * zoomStep;
    zoomX -= s;
    // The limits are chosen for the outer of the two outlines in drawZoom. It starts one pixel
    // earlier, at mapX, and is mapSize - 1 wide, which is exactly the edge of the map. Further
    // steps snap back to the same values, so a finished frame stays put.
    if (zoomX < mapX) zoomX = mapX + 1;
    zoomY -= s;
    if (zoomY < mapY) zoomY = mapY + 1;
    // The near edge moves back by s, so the size grows by 2 * s to push the far edge out by s too.
    zoomWidth += 2 * s;
    if (zoomWidth > mapSize) zoomWidth = mapSize - 3;
    zoomHeight += 2 * s;
    if (zoomHeight > mapSize) zoomHeight = mapSize - 3;
}

void GameView::drawZoom(const DGraphicsPtr& g) {
    // From a right or bottom cell the size reaches its limit before the position does, so the
    // frame sticks out of the map for a while; the clip cuts that part off.
    g->setClip(mapX, mapY, mapSize, mapSize);
    g->setColor(COLOUR_ZOOM);
    g->drawRect(zoomX, zoomY, zoomWidth, zoomHeight);
    g->drawRect(zoomX - 1, zoomY - 1, zoomWidth + 2, zoomHeight + 2);
    clipToScreen(g);
}

// Number 0 stands for the cursor cell, and when that is 0 as well nothing is drawn. Cell 6 gives
// row 5 / 3 = 1 and column 5 - 3 = 2.
void GameView::drawCellFrame(const DGraphicsPtr& g, int32_t number, int32_t colour) {
    if (number == 0) number = logic->cursorCell;
    if (number < 1 || number > 9) return;
    const int32_t c = mapSize / 3;
    const int32_t row = (number - 1) / 3;
    const int32_t column = (number - 1) - 3 * row;
    clipToScreen(g);
    // One pixel up and to the left, so that the frame begins on the grid line and not beside it.
    const int32_t x0 = mapX + c * column - 1;
    const int32_t y0 = mapY + c * row - 1;
    g->setColor(colour);
    fillFrameBand(g, x0, y0, c);
}

void GameView::drawGrid(const DGraphicsPtr& g) {
    const int32_t c = mapSize / 3;
    g->setClip(mapX, mapY, mapSize, mapSize);
    g->setColor(COLOUR_GRID);
    for (int32_t k = 1; k <= 2; ++k) {
        // The lines are aimed at the screen edge and cut at the map by the clip. Their two ends
        // differ by one pixel across, so each line has a small step in it.
        g->drawLine(mapX, mapY + k * c - 1, screenW(), mapY + k * c);
        g->drawLine(mapX + k * c - 1, mapY, mapX + k * c, screenH());
    }
    clipToScreen(g);
    // Drawn with the full clip restored. drawRect covers one pixel more than the width it is
    // given, so mapSize - 1 ends on the last pixel of the map.
    g->drawRect(mapX, mapY, mapSize - 1, mapSize - 1);
}

void GameView::drawTiledAnimation(const DGraphicsPtr& g, gamelib::ImageManagerPtr atlas,
                                  int32_t animation, int32_t x, int32_t y, bool horizontal) {
    const int32_t step =
        horizontal ? atlas->getAnimationWidth(animation) : atlas->getAnimationHeight(animation);
    const int32_t limit = horizontal ? screenW() : screenH();
    // A reference to the coordinate that runs, so one loop serves both directions and the other
    // coordinate stays as passed.
    int32_t& position = horizontal ? x : y;
    // The first tile is drawn before the limit is tested. With a step of 100 on a width of 320 the
    // tiles start at 0, 100, 200 and 300, the last one running over the edge.
    do {
        atlas->drawAnimation(g, animation, x, y, 0, 0, false, 255);
        // An empty box would never leave the screen.
        if (step <= 0) return;
        position += step;
    } while (position < limit);
}

void GameView::drawSidePanels(const DGraphicsPtr& g) {
    const int32_t w1 = animWidth(ANIM_LEFT_COLUMN);
    const int32_t w2 = animWidth(ANIM_RIGHT_COLUMN);
    clipToScreen(g);
    // Half of the left column lies off the screen: with a width of 21 it starts at -11 and shows
    // 10 pixels. The right column is pushed out by the larger half, 11, taken from the width of
    // the left one.
    drawTiledAnimation(g, gameAtlas, ANIM_LEFT_COLUMN, (w1 >> 1) - w1, 0, false);
    drawTiledAnimation(g, gameAtlas, ANIM_RIGHT_COLUMN, screenW() - w2 + (w1 - (w1 >> 1)), 0,
                       false);
    drawTiledAnimation(g, gameAtlas, ANIM_TOP_ROW, 0, 0, true);
    drawTiledAnimation(g, gameAtlas, ANIM_BOTTOM_ROW, 0, screenH(), true);
    // Drawn last, so that it covers the place where the left column and the top row meet.
    drawGameAnimation(g, ANIM_CORNER, 0, 0);
}

// The nine overlays are consecutive animations in cell order, so overlay 3 * row + column belongs
// to cell 3 * row + column + 1.
void GameView::drawSegmentOverlay(const DGraphicsPtr& g) {
    const int32_t c = mapSize / 3;
    const int32_t w1 = animWidth(ANIM_LEFT_COLUMN);
    const int32_t h24 = animHeight(ANIM_TOP_ROW);
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            int32_t x = mapX + column * c;
            int32_t y = mapY + row * c;
            // When the map begins under the left column, the first overlay column moves to the
            // visible edge of it: with w1 = 21 and mapX = 5, x becomes 10. The next line does the
            // same for the top row with its full height.
            if (column == 0 && mapX < w1) x = w1 >> 1;
            if (row == 0 && mapY < h24) y = h24;
            drawGameAnimation(g, ANIM_SEGMENT_OVERLAY + 3 * row + column, x, y);
        }
    }
}

void GameView::drawScore(const DGraphicsPtr& g) {
    FontScope font(ScreenCanvas::FONT_SCORE);
    drawGameAnimation(g, ANIM_SCORE_PLATE, (screenW() - animWidth(ANIM_SCORE_PLATE)) >> 1, 0);
    // The running score leaves out the bonus, which buildResultMarkup adds to its total.
    const DStringPtr& score = scoreText.of(logic->earlierTotal + logic->levelPoints);
    const Box box = textBoxOf(getAnimation(ANIM_SCORE_PLATE));
    ScreenCanvas::drawString(g, score, screenW() >> 1, (box.y + box.height) >> 1,
                             DGraphics::HCENTER | DGraphics::VCENTER, 255);
}

// Draws the panel and on it either the flag picture or the text of the question, both with
// fadeAlpha. It works at most one picture load into a frame, and only when a flag question first
// comes up.
void GameView::drawQuestion(const DGraphicsPtr& g) {
    const int32_t panelX = (screenW() - animWidth(ANIM_QUESTION_PANEL)) >> 1;
    if (questionPanelHeight == 0) questionPanelHeight = animHeight(ANIM_QUESTION_PANEL);
    // The frame that comes back is handed in again at the next call, which keeps the panel
    // animation running from one repaint to the next.
    questionPanelFrame = gameAtlas->drawAnimation(g, ANIM_QUESTION_PANEL, panelX, screenH(),
                                                  questionPanelFrame, 0, false, 255);

    const bool shown = isAnswerShown(logic->result);
    const int32_t index = shown ? logic->previousQuestionIndex : logic->currentQuestionIndex;
    const int32_t number = index + 1;
    bool flagMissing = false;
    if (number >= FIRST_FLAG_QUESTION && number <= LAST_FLAG_QUESTION && !shown) {
        // flagQuestion remembers the question whose picture was last asked for, found or not, so
        // one question costs one load and not one per frame.
        if (flagQuestion != index) {
            flagImage = ResourceLookup::loadImage(DStringPtr(u"img/flags/").plusInt(number + 1));
            flagQuestion = index;
        }
        if (!flagImage.isNull()) {
            // The middle of the flag sits a quarter of the panel height above the bottom edge: 20
            // pixels for a panel of 80.
            g->drawImageAlpha(flagImage, screenW() >> 1, screenH() - (questionPanelHeight >> 2),
                              fadeAlpha, DGraphics::HCENTER | DGraphics::VCENTER);
            return;
        }
        // Without its picture the question is asked by its text; the picture is not
        // looked for again while the question stays.
        flagMissing = true;
    }
    {
        FontScope font(ScreenCanvas::FONT_GAME);
        const Box box = textBoxOf(getAnimation(ANIM_QUESTION_PANEL));
        // The text box is relative to the point where the panel was drawn, hence the added panelX
        // and screenH().
        ScreenCanvas::drawStringWrapped(g, text(questionNumberText.of(number)), box.x + panelX,
                                        box.y + screenH(), box.width, box.height,
                                        DGraphics::HCENTER, fadeAlpha);
    }
    // A text question lets go of the flag, so the next flag question loads its own. For a missing
    // picture flagQuestion must stay, or the load would be tried again in each frame.
    if (!flagMissing) {
        flagQuestion = -1;
        flagImage = nullptr;
    }
}

// Two seconds per picture, rounded up, so that the empty one appears only when the time is used
// up: 0 gives 0, 1 and 2000 give 1, 2001 gives 2. Times below zero and times beyond the last
// picture are held at the ends.
int32_t GameView::indicatorAnimation(int64_t remainingMillis) {
    const int64_t i = (remainingMillis + 1999) / 2000;
    return ANIM_INDICATOR +
           static_cast<int32_t>(std::clamp<int64_t>(i, 0, ANIM_INDICATOR_LAST - ANIM_INDICATOR));
}

void GameView::drawPlates(const DGraphicsPtr& g) {
    const int32_t w = screenW();
    // Only a game with hardcore set is timed; otherwise the plain plate is drawn and the time
    // indicator is left out.
    if (logic->hardcore == 0) {
        drawGameAnimation(g, ANIM_PLATE_NORMAL, w - animWidth(ANIM_PLATE_NORMAL), 0);
        if (touchScreen) drawGameAnimation(g, ANIM_MENU_BUTTON, w - animWidth(ANIM_MENU_BUTTON), 0);
        return;
    }
    drawGameAnimation(g, ANIM_PLATE_TIMED, w - animWidth(ANIM_PLATE_TIMED), 0);
    if (touchScreen) {
        drawGameAnimation(g, ANIM_MENU_BUTTON, w - animWidth(ANIM_MENU_BUTTON_TIMED), 0);
    }
    const int32_t indicator = indicatorAnimation(logic->remainingTime);
    drawGameAnimation(g, indicator, w - animWidth(indicator), 0);
}

// The panels and overlays are drawn once more because paintPlay has just put the cursor frame over
// the composed screen; the frames of the answer then go on top of them.
void GameView::drawFeedback(const DGraphicsPtr& g) {
    drawSidePanels(g);
    drawSegmentOverlay(g);
    drawCellFrame(g, logic->lastChoice, COLOUR_CURSOR);
    // While blink is off only the cursor-coloured frame of the choice shows, so as blink changes
    // the coloured frame comes and goes. A right answer recolours the chosen cell; the other two
    // mark the correct cell instead.
    if (blink) {
        switch (logic->result) {
            case PLAY_RIGHT:
                drawCellFrame(g, logic->lastChoice, COLOUR_RIGHT);
                break;
            case PLAY_WRONG:
                drawCellFrame(g, logic->getCorrectCell(), COLOUR_WRONG);
                break;
            case PLAY_ALMOST:
                drawCellFrame(g, logic->getCorrectCell(), COLOUR_ALMOST);
                break;
            default:
                break;
        }
    }
    const MapPoint point = logic->getCorrectPoint();
    // Map units are scaled to pixels in 64 bits, so the product can't overflow: on a map of 180, a
    // point half way across MAP_UNITS lies 90 pixels from mapX.
    const int64_t side = mapSize;
    markerFrame = markerAtlas->drawAnimation(
        g, 0, mapX + static_cast<int32_t>(side * point.x / MAP_UNITS),
        mapY + static_cast<int32_t>(side * point.y / MAP_UNITS), markerFrame, 0, false, 255);
}

// Paints one frame: the composed screen, the cursor and any feedback first, then what the state
// asks for. Result and diagram states return before the score, question and plates; the zoom goes
// on to them, so these lie over it.
void GameView::paintPlay(const DGraphicsPtr& g, PlayState playState) {
    if (!offscreen.isNull()) {
        g->drawImageOpaque(offscreen, 0, 0, DGraphics::TOP | DGraphics::LEFT,
                           DGraphics::TRANS_NONE);
        if (logic->cursorCell != 0) drawCellFrame(g, logic->cursorCell, COLOUR_CURSOR);
        if (isAnswerShown(logic->result)) {
            drawFeedback(g);
        } else {
            // Rewound while no answer is shown, so that the marker animation starts from its
            // beginning at the next answer.
            markerFrame = 0;
        }
    }
    const bool resultPhase = playState == PLAY_GAME_OVER || playState == PLAY_LEVEL_PASSED ||
                             playState == PLAY_GAME_COMPLETE;
    // Leaving the result states clears the flag and rewinds the sign, which makes paintResult
    // compose a new picture for the next result. Without it the old result would be shown again.
    if (!resultPhase) {
        resultBuilt = false;
        signFrame = 0;
    }
    switch (playState) {
        case PLAY_GAME_OVER:
        case PLAY_LEVEL_PASSED:
        case PLAY_GAME_COMPLETE:
            paintResult(g, playState);
            return;
        case PLAY_FINAL_DIAGRAM:
        case PLAY_IQ_DIAGRAM:
            drawProgressDiagram(g);
            return;
        case PLAY_ZOOM:
            drawZoom(g);
            break;
        default:
            break;
    }
    drawScore(g);
    drawQuestion(g);
    drawPlates(g);
}

}  // namespace voyalis
