/*
 * Pins down the integer geometry of rectangles, points and alignment flags with small tables of
 * cases. The edge rules differ between operations: rectangles that merely touch have an empty
 * intersection, yet the yes-or-no tests count them as intersecting. Other cases cover coordinates
 * near the 32-bit limits and conversions that must undo each other.
 */
#include <gtest/gtest.h>

#include <climits>

#include "guilib/GUIAlign.h"
#include "guilib/GUIPoint.h"
#include "guilib/GUIRect.h"
#include "kvt/lcdui/DGraphics.h"

namespace {

using gamelib::GUIAlign;
using gamelib::GUIPoint;
using gamelib::GUIRect;
using G = kvt::microedition::lcdui::DGraphics;
using namespace gamelib;

TEST(GUIRectTest, IntersectionIsTheOverlapOrEmptyAtItsCorner) {
    struct Case {
        GUIRect a, b, expected;
    };
    // An empty result has both sizes 0 and sits at the larger x and y of the two corners. In the
    // last case both right ends lie beyond INT32_MAX, at +95 and +90, and the left edge is at -5,
    // so the width is 90 + 5 = 95. Ends cut off at INT32_MAX would give 5.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 0}},  // touching: nothing in common
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
        {{INT32_MAX - 5, 0, 100, 10}, {INT32_MAX - 10, 0, 100, 10}, {INT32_MAX - 5, 0, 95, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersection(c.b), c.expected)
            << "(" << c.a.x << "," << c.a.y << "," << c.a.w << "," << c.a.h << ") with (" << c.b.x
            << "," << c.b.y << "," << c.b.w << "," << c.b.h << ")";
    }
}

TEST(GUIRectTest, UnionIgnoresAnEmptyRectangleButAlwaysKeepsItself) {
    EXPECT_EQ(GUIRect(0, 0, 0, 0).unionWith(GUIRect(50, 50, 10, 10)), GUIRect(0, 0, 60, 60))
        << "an empty box at the origin still pulls the union to the origin";
    // A width of 0 makes the argument empty whatever its height, so its far position does not
    // stretch the result.
    EXPECT_EQ(GUIRect(5, 5, 10, 10).unionWith(GUIRect(100, 100, 0, 20)), GUIRect(5, 5, 10, 10));
    // x runs from -5 to 15 and y from 0 to 15, hence 20 x 15.
    EXPECT_EQ(GUIRect(5, 5, 10, 10).unionWith(GUIRect(-5, 0, 5, 5)), GUIRect(-5, 0, 20, 15));
}

TEST(GUIRectTest, ContainmentAndIntersectionCountTheEdges) {
    GUIRect r(10, 10, 20, 10);
    EXPECT_TRUE(r.contains(GUIPoint(10, 10)));
    // 10 + 20 = 30 and 10 + 10 = 20 still count, so a rectangle of width 20 accepts 21 integer x
    // positions.
    EXPECT_TRUE(r.contains(GUIPoint(30, 20))) << "the far edges are inside";
    EXPECT_FALSE(r.contains(GUIPoint(31, 20)));
    EXPECT_TRUE(r.containsRect(GUIRect(10, 10, 20, 10)));
    // The same size moved by one ends at 31, past the edge at 30.
    EXPECT_FALSE(r.containsRect(GUIRect(11, 10, 20, 10)));
    EXPECT_TRUE(r.intersects(GUIRect(30, 20, 5, 5))) << "touching corners intersect";
    EXPECT_FALSE(r.intersects(GUIRect(31, 20, 5, 5)));
}

TEST(GUIRectTest, AnchorOffsetsByAlignment) {
    struct Case {
        int32_t flags;
        GUIPoint added;
    };
    // Odd sizes bring out the rounding: half of 21 counts as 10 and half of 11 as 5, giving 110
    // and 205 in the centred cases.
    const GUIPoint size(21, 11);
    const Case cases[] = {
        {GUI_ALIGN_LEFT | GUI_ALIGN_TOP, {100, 200}},
        {GUI_ALIGN_RIGHT, {121, 200}},
        {GUI_ALIGN_HCENTER, {110, 200}},
        {GUI_ALIGN_BOTTOM, {100, 211}},
        {GUI_ALIGN_VCENTER | GUI_ALIGN_RIGHT, {121, 205}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GUIPoint(100, 200).addAnchorOffset(size, c.flags), c.added)
            << "flags " << c.flags;
        // Subtracting has to round the half in the same way, or a centred point would come back
        // one pixel off.
        EXPECT_EQ(c.added.subtractAnchorOffset(size, c.flags), GUIPoint(100, 200))
            << "flags " << c.flags;
    }
    // Adding a positive width to INT32_MAX or a negative height to INT32_MIN would overflow, which
    // is undefined for signed integers, so the point has to stay at the limits.
    EXPECT_EQ(GUIPoint(INT32_MAX, INT32_MIN).addAnchorOffset(GUIPoint(10, -10), 5),
              GUIPoint(INT32_MAX, INT32_MIN))
        << "sums saturate";
}

TEST(GUIAlignTest, ConvertsToAndFromTheDrawingAnchors) {
    struct Case {
        int32_t align;
        int32_t anchor;
    };
    const Case cases[] = {
        {GUI_ALIGN_LEFT | GUI_ALIGN_TOP, G::LEFT | G::TOP},
        {GUI_ALIGN_RIGHT | GUI_ALIGN_TOP, G::RIGHT | G::TOP},
        {GUI_ALIGN_HCENTER | GUI_ALIGN_TOP, G::HCENTER | G::TOP},
        {GUI_ALIGN_LEFT | GUI_ALIGN_BOTTOM, G::LEFT | G::BOTTOM},
        {GUI_ALIGN_RIGHT | GUI_ALIGN_BOTTOM, G::RIGHT | G::BOTTOM},
        {GUI_ALIGN_HCENTER | GUI_ALIGN_BOTTOM, G::HCENTER | G::BOTTOM},
        {GUI_ALIGN_LEFT | GUI_ALIGN_VCENTER, G::LEFT | G::VCENTER},
        {GUI_ALIGN_RIGHT | GUI_ALIGN_VCENTER, G::RIGHT | G::VCENTER},
        {GUI_ALIGN_HCENTER | GUI_ALIGN_VCENTER, G::HCENTER | G::VCENTER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GUIAlign::toAnchor(c.align), c.anchor) << "align " << c.align;
        EXPECT_EQ(GUIAlign::fromAnchor(c.anchor), c.align) << "anchor " << c.anchor;
    }
    // One-way conversion: the resulting anchor converts back to left and top, so justify is lost.
    EXPECT_EQ(GUIAlign::toAnchor(GUI_ALIGN_JUSTIFY), G::LEFT | G::TOP)
        << "justify draws from the left";
    EXPECT_EQ(GUIAlign::toAnchor(12), G::LEFT | G::TOP) << "bottom + vcenter names no offset";
    EXPECT_EQ(GUIAlign::fromAnchor(0), GUI_ALIGN_LEFT | GUI_ALIGN_TOP) << "0 is top-left";
    // The baseline has no alignment of its own and falls back to the top, while the horizontal
    // part is kept.
    EXPECT_EQ(GUIAlign::fromAnchor(G::BASELINE | G::HCENTER), GUI_ALIGN_HCENTER | GUI_ALIGN_TOP);
}

}  // namespace
