// The progress diagram: the player's rating per stage against three reference curves.

#include <cstdint>
#include <vector>

#include "gamelib/ScreenCanvas.h"
#include "gamelib/StringManager.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lcdui/DGraphics.h"
#include "kvt/lcdui/DImage.h"
#include "voyalis/GameLogic.h"
#include "voyalis/GameView.h"
#include "voyalis/GameView_local.h"
#include "voyalis/ProgressCurves.h"
#include "voyalis/QuizDataError.h"

namespace voyalis {

using gamelib::ScreenCanvas;
using kvt::lang::DInteger;
using kvt::lang::DStringPtr;
using kvt::microedition::lcdui::DGraphics;
using kvt::microedition::lcdui::DGraphicsPtr;
using view::FontScope;
using view::screenH;
using view::screenW;

namespace {

// Sets the number of ticks on the x axis, the width of a column and how many of the player's
// values are read.
constexpr int32_t kStages = 12;
constexpr int32_t kBandColour = 0xF9CF86;
constexpr int32_t kPlayerColour = 0x0ED511;
// The reference curves' colours, in the order of ProgressCurves::KEYS.
constexpr int32_t kCurveColours[ProgressCurves::kCurveCount] = {0x7A03E9, 0xE72829, 0xF46F03};
// Runs in step with the colour list built in drawProgressDiagram: the reference curves first, the
// player last. Both lists must change together.
const char16_t* const kLegendKeys[ProgressCurves::kCurveCount + 1] = {u"IQ_MIDDLE", u"IQ_ADVANCED",
                                                                      u"IQ_EXPERT", u"IQ_PLAYER"};
// Fixed labels for the band boundaries after 3, 7 and 11 columns; they are not worked out from the
// curves.
constexpr int32_t kBandLabels[3] = {105, 130, 155};

// The player's percentages; the rules write them, so every piece is a number.
std::vector<int32_t> playerValues(const DStringPtr& progress) {
    // Pieces past the twelfth are dropped, and fewer than twelve give a shorter curve. The caller
    // skips the call for an empty string.
    std::vector<int32_t> values;
    kvt::lang::DStringArrayPtr pieces = gamelib::StringManager::split(progress, u';');
    for (int32_t i = 0; i < pieces->length() && i < kStages; ++i) {
        values.push_back(DInteger::parseInt(pieces->get(i)));
    }
    return values;
}

// Each axis is three pixels thick: the vertical one grows to the right from x0, the horizontal one
// downwards from bottom. That is why the bands and curves start at x0 + 3.
void drawAxes(const DGraphicsPtr& g, int32_t x0, int32_t x1, int32_t top, int32_t bottom) {
    g->setColor(0x000000);
    for (int32_t i = 0; i < 3; ++i) {
        g->drawLine(x0 + i, top, x0 + i, bottom);
        g->drawLine(x0, bottom + i, x1, bottom + i);
    }
}

// The fill comes first so that the black outline stays visible on top of it. The graphics colour
// is black afterwards.
void drawBand(const DGraphicsPtr& g, int32_t x, int32_t top, int32_t width, int32_t height) {
    g->setColor(kBandColour);
    g->fillRect(x, top, width, height);
    g->setColor(0x000000);
    g->drawRect(x, top, width, height);
}

}  // namespace

// The flag is set before the load, so a load that throws is not tried again on each paint. curves_
// is assigned only once the load has succeeded; a QuizDataError passes to the caller and leaves
// the field as it was.
void GameView::loadDiagram() {
    curvesTried_ = true;
    auto curves = kvt::lang::dnew<ProgressCurves>();
    curves->load();
    curves_ = curves;
}

void GameView::drawProgressDiagram(DGraphicsPtr g) {
    if (!curvesTried_) {
        // Start-up reports bad curves; the painter draws what it has.
        try {
            loadDiagram();
        } catch (QuizDataError&) {
        }
    }
    const int32_t w = screenW();
    const int32_t h = screenH();
    if (!menuBackground.isNull()) {
        g->drawImageOpaque(menuBackground, 0, 0, DGraphics::TOP | DGraphics::LEFT,
                           DGraphics::TRANS_NONE);
    }
    // The plot keeps an eighth of the width free on both sides and a third of the height below for
    // the legend. For a 240 by 320 screen: x0 = 30, x1 = 210, bottom = 320 - 106 = 214, top = 64,
    // height = 150, sx = 180 / 12 = 15 and sy = 150 / 8 = 18.
    const int32_t x0 = w >> 3;
    const int32_t x1 = w - (w >> 3);
    const int32_t bottom = h - h / 3;
    const int32_t top = h / 5;
    const int32_t height = bottom - top;
    const int32_t sx = (x1 - x0) / kStages;
    const int32_t sy = height / 8;
    drawAxes(g, x0, x1, top, bottom);

    FontScope font(ScreenCanvas::FONT_GAME_WHITE);
    const int32_t fh = ScreenCanvas::getFontHeight();
    for (int32_t n = 1; n <= kStages; ++n) {
        // Stage 1 sits on the axis itself and stage 12 at 11 columns, so a curve of twelve values
        // spans eleven columns.
        const int32_t x = x0 + (n - 1) * sx;
        g->fillRect(x, bottom, 1, 4);
        const DStringPtr label = DInteger::toString(n);
        ScreenCanvas::drawString(g, label, x - ScreenCanvas::stringWidth(label) / 2,
                                 bottom + fh / 4 + 4, DGraphics::TOP | DGraphics::LEFT, 255);
    }
    for (int32_t v = 30; v <= 100; v += 10) {
        // The x axis stands for 20, and each ten points are one step of sy. With bottom = 214 and
        // sy = 18, the value 30 lies at 196 and 100 at 214 - 8 * 18 = 70.
        const int32_t y = bottom - ((v - 20) / 10) * sy;
        g->fillRect(x0 - 3, y, 4, 1);
        const DStringPtr label = DInteger::toString(v);
        const int32_t lw = ScreenCanvas::stringWidth(label);
        ScreenCanvas::drawString(g, label, x0 - (lw + lw / 4) - 3, y - fh / 2,
                                 DGraphics::TOP | DGraphics::LEFT, 255);
    }

    const int32_t bandX = x0 + 3;
    drawBand(g, bandX, top, 3 * sx, height);
    drawBand(g, bandX + 3 * sx, top, 4 * sx, height);
    drawBand(g, bandX + 7 * sx, top, 5 * sx, height);
    // Covers the first four of the last band's five columns again, so that its right edge draws a
    // dividing line at 11 columns, where the third label stands.
    drawBand(g, bandX + 7 * sx, top, 4 * sx, height);
    {
        FontScope labels(ScreenCanvas::FONT_GAME);
        const int32_t labelX[3] = {bandX + 3 * sx, bandX + 7 * sx, bandX + 11 * sx};
        for (int32_t i = 0; i < 3; ++i) {
            ScreenCanvas::drawString(g, DInteger::toString(kBandLabels[i]), labelX[i], top + fh,
                                     DGraphics::HCENTER | DGraphics::BOTTOM, 255);
        }
    }

    // Null after a failed load: the diagram then shows the bands and the player's curve without
    // the references.
    if (!curves_.isNull()) {
        for (int32_t i = 0; i < ProgressCurves::kCurveCount; ++i) {
            drawCurve(g, curves_->curve(i), kCurveColours[i], bandX, bottom, sx, sy);
        }
    }
    const DStringPtr progress = logic->getProgressString(0);
    if (progress->length() > 0) {
        drawCurve(g, playerValues(progress), kPlayerColour, bandX, bottom, sx, sy);
    }

    {
        FontScope title(ScreenCanvas::FONT_MENU_WHITE);
        ScreenCanvas::drawString(g, text(u"PROGRESS_DIAGRAM"), w >> 1, top >> 2,
                                 DGraphics::HCENTER | DGraphics::VCENTER, 255);
    }
    const int32_t labelAnchor = DGraphics::HCENTER | DGraphics::BOTTOM;
    ScreenCanvas::drawString(g, text(u"NAME_X"), x1, bottom, labelAnchor, 255);
    ScreenCanvas::drawString(g, text(u"RATING"), x0, top - fh / 2, labelAnchor, 255);
    ScreenCanvas::drawString(g, u"IQ", w >> 1, top - fh / 2, labelAnchor, 255);

    // Same order as kLegendKeys, since the loop below picks text and colour with one index.
    const int32_t colours[ProgressCurves::kCurveCount + 1] = {kCurveColours[0], kCurveColours[1],
                                                              kCurveColours[2], kPlayerColour};
    // The first legend row has its bottom edge halfway down the space under the plot: 214 + 53 =
    // 267 in the example above. Each further row is an eighth of the font height apart.
    int32_t legendY = bottom + ((h - bottom) >> 1);
    for (int32_t i = 0; i <= ProgressCurves::kCurveCount; ++i) {
        drawLegendLine(g, text(kLegendKeys[i]), w >> 1, legendY, colours[i]);
        legendY += fh + fh / 8;
    }
    // Drawn a second time because the curves run over the axes: their second line begins at bandX
    // - 1, the last column of the vertical axis, and values of 20 or less lie on the horizontal
    // one.
    drawAxes(g, x0, x1, top, bottom);
}

void GameView::drawCurve(DGraphicsPtr g, const std::vector<int32_t>& values, int32_t colour,
                         int32_t x, int32_t y, int32_t sx, int32_t sy) {
    g->setColor(colour);
    // The first value only sets the starting height, so a list with a single value draws nothing.
    int32_t previous = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        // Values below 20 are held at the x axis. Multiplying in 64 bits before dividing keeps the
        // odd points: 45 with sy = 18 rises 25 * 18 / 10 = 45 pixels. This is the same scale as
        // the ticks, which are whole tens.
        const int32_t v = values[i] - 20 < 0 ? 0 : values[i] - 20;
        const int32_t yi = static_cast<int32_t>(y - (int64_t{v} * sy) / 10);
        if (i > 0) {
            g->drawLine(x, previous, x + sx, yi);
            // A second line one pixel to the left makes the curve thicker. x is the running
            // position and moves one column per segment.
            g->drawLine(x - 1, previous, x - 1 + sx, yi);
            x += sx;
        }
        previous = yi;
    }
}

void GameView::drawLegendLine(DGraphicsPtr g, DStringPtr label, int32_t x, int32_t y,
                              int32_t colour) {
    // The label runs right from x, and the colour sample lies to its left at half the font height:
    // three pixels thick, ending six pixels before the text and an eighth of the screen long. On a
    // 240 pixel screen with x = 120 it spans 84 to 114.
    ScreenCanvas::drawString(g, label, x, y, DGraphics::LEFT | DGraphics::BOTTOM, 255);
    const int32_t fh = ScreenCanvas::getFontHeight();
    g->setColor(colour);
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t ly = y - fh / 2 + k;
        g->drawLine(x - 6, ly, x - 6 - (screenW() >> 3), ly);
    }
}

}  // namespace voyalis
