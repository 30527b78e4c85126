/*
 * Checks a software rasterizer on 565 surfaces: rectangles, lines, clipping, keyed copies and
 * blending. Small cases compare the result with a picture written in the test; large ones compare
 * it with a slow reference, such as a line walk one pixel at a time, a blend rule one channel at a
 * time, or many one-pixel blits. Drawing goes through a rasterizer's state, the clip and the
 * blending, onto a surface, and a blit also obeys the source's colour key. The later tests repeat
 * their checks with both sets of row kernels, a global switch that a helper sets and puts back.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/FrogRasterizer.h"
#include "platform/FrogRasterizer_local.h"
#include "platform/SurfaceTestUtil.h"

using namespace platform;

using platformtest::kInk;
using platformtest::kPaper;
using platformtest::makeSurface;
using platformtest::picture;
using platformtest::pixelsOf;
using platformtest::SurfacePtr;

namespace {

struct DrawCase {
    const char* name;
    std::function<void(FrogRasterizer&)> draw;
    std::vector<std::string> expected;  // 6 x 4 picture
};

// Each case gets a new surface and a new rasterizer, so a clip set by one case cannot reach the
// next. In the pictures '#' is a pixel of ink and '.' is untouched paper.
void checkPictures(const std::vector<DrawCase>& cases) {
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr surface = makeSurface(6, 4);
        FrogRasterizer rasterizer(surface.get());
        c.draw(rasterizer);
        EXPECT_EQ(picture(*surface), c.expected);
    }
}

}  // namespace

TEST(FrogRasterizerTest, CreateClipsToTheWholeSurfaceAndNeedsASurface) {
    SurfacePtr surface = makeSurface(6, 4);
    std::unique_ptr<FrogRasterizer> rasterizer(FrogRasterizer::create(surface.get()));
    ASSERT_NE(rasterizer, nullptr);
    const FrogRect& clip = rasterizer->getClipper();
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 0);
    EXPECT_EQ(clip.right, 6);
    EXPECT_EQ(clip.bottom, 4);
    // A new rasterizer starts at 255, which copies, so callers who never set blending get plain
    // blits.
    EXPECT_EQ(rasterizer->getBlending(), 255);
    EXPECT_EQ(FrogRasterizer::create(nullptr), nullptr);
}

TEST(FrogRasterizerTest, IntersectRectKeepsTheCommonPart) {
    // The result takes the larger left and top and the smaller right and bottom, and is not tidied
    // when nothing is shared: {0,0,4,4} with {6,7,9,9} gives {6,7,4,4}, with right below left.
    // Callers must test for right <= left or bottom <= top, as the last check here does.
    const struct {
        FrogRect a, b, expected;
        bool empty;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 2, 20, 8}, {5, 2, 10, 8}, false},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, false},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, true},  // touching edges share nothing
        {{0, 0, 4, 4}, {6, 7, 9, 9}, {6, 7, 4, 4}, true},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {1, 2, 3, 4}, {1, 2, 3, 4}, false},
    };
    for (const auto& c : cases) {
        FrogRect r = c.a;
        frogIntersectRect(r, c.b);
        SCOPED_TRACE(testing::Message() << "{" << c.b.left << "," << c.b.top << "," << c.b.right
                                        << "," << c.b.bottom << "}");
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(r.right <= r.left || r.bottom <= r.top, c.empty);
    }
}

TEST(FrogRasterizerTest, SetClipperCutsTheRectangleToTheSurface) {
    SurfacePtr surface = makeSurface(6, 4);
    FrogRasterizer rasterizer(surface.get());
    // The sides are cut one by one: -5 becomes 0, 100 becomes the width 6, and top and bottom
    // already fit. Drawing can then rely on a clip inside the surface.
    rasterizer.setClipper(FrogRect{-5, 1, 100, 3});
    const FrogRect& clip = rasterizer.getClipper();
    EXPECT_EQ(clip.left, 0);
    EXPECT_EQ(clip.top, 1);
    EXPECT_EQ(clip.right, 6);
    EXPECT_EQ(clip.bottom, 3);
}

TEST(FrogRasterizerTest, FillsAndOutlines) {
    // The two calls read their corners differently. fillRect(1, 1, 4, 3) covers columns 1 to 3 and
    // rows 1 to 2, while drawRect(1, 0, 4, 3) also draws column 4 and row 3. A zero width is
    // therefore empty for a fill, but equal corners are one pixel for an outline. The INT32 limits
    // are there because a width or a right + 1 computed in 32 bits would overflow.
    checkPictures({
        {"fillRect excludes right and bottom",
         [](FrogRasterizer& r) { r.fillRect(1, 1, 4, 3, kInk); },
         {"......", ".###..", ".###..", "......"}},
        {"fillRect of zero width draws nothing",
         [](FrogRasterizer& r) { r.fillRect(2, 0, 2, 4, kInk); },
         {"......", "......", "......", "......"}},
        {"fillRect with right < left draws nothing",
         [](FrogRasterizer& r) { r.fillRect(4, 0, 1, 4, kInk); },
         {"......", "......", "......", "......"}},
        {"fillRect of extreme values fills the surface",
         [](FrogRasterizer& r) { r.fillRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kInk); },
         {"######", "######", "######", "######"}},
        {"drawRect includes both corners",
         [](FrogRasterizer& r) { r.drawRect(1, 0, 4, 3, kInk); },
         {".####.", ".#..#.", ".#..#.", ".####."}},
        {"drawRect of one pixel",
         [](FrogRasterizer& r) { r.drawRect(2, 1, 2, 1, kInk); },
         {"......", "..#...", "......", "......"}},
        {"drawRect of one row",
         [](FrogRasterizer& r) { r.drawRect(1, 2, 4, 2, kInk); },
         {"......", "......", ".####.", "......"}},
        {"drawRect of one column",
         [](FrogRasterizer& r) { r.drawRect(3, 0, 3, 3, kInk); },
         {"...#..", "...#..", "...#..", "...#.."}},
        {"drawRect of two rows has no inside",
         [](FrogRasterizer& r) { r.drawRect(0, 1, 2, 2, kInk); },
         {"......", "###...", "###...", "......"}},
        {"drawRect with right < left draws nothing",
         [](FrogRasterizer& r) { r.drawRect(3, 0, 2, 3, kInk); },
         {"......", "......", "......", "......"}},
        {"drawRect to INT32_MAX keeps its top row and left column",
         [](FrogRasterizer& r) { r.drawRect(1, 1, INT32_MAX, INT32_MAX, kInk); },
         {"......", ".#####", ".#....", ".#...."}},
        {"drawRect from INT32_MIN keeps its bottom row and right column",
         [](FrogRasterizer& r) { r.drawRect(INT32_MIN, INT32_MIN, 2, 1, kInk); },
         {"..#...", "###...", "......", "......"}},
        {"clear fills the surface",
         [](FrogRasterizer& r) { r.clear(kInk); },
         {"######", "######", "######", "######"}},
    });
}

TEST(FrogRasterizerTest, ClipExcludesRightAndBottom) {
    checkPictures({
        {"fillRect cut to the clip",
         [](FrogRasterizer& r) {
             r.setClipper(FrogRect{1, 1, 4, 3});
             r.fillRect(-100, -100, 100, 100, kInk);
         },
         {"......", ".###..", ".###..", "......"}},
        {"clear fills only the clip",
         [](FrogRasterizer& r) {
             r.setClipper(FrogRect{2, 0, 3, 4});
             r.clear(kInk);
         },
         {"..#...", "..#...", "..#...", "..#..."}},
        {"drawRect cut by the clip loses the edges outside it",
         [](FrogRasterizer& r) {
             // The right edge at column 5 and the bottom edge at row 3 lie outside the clip. They
             // must vanish, not move to the clip's border, so part of the top row and of the left
             // column is what remains.
             r.setClipper(FrogRect{0, 0, 4, 3});
             r.drawRect(1, 1, 5, 3, kInk);
         },
         {"......", ".###..", ".#....", "......"}},
        {"an empty clip draws nothing",
         [](FrogRasterizer& r) {
             // Left equals right, so no column is inside, though the rows 1 to 3 are. Fill, clear
             // and line must all accept such a clip.
             r.setClipper(FrogRect{3, 1, 3, 4});
             r.clear(kInk);
             r.fillRect(0, 0, 6, 4, kInk);
             r.drawLine(0, 0, 5, 3, kInk);
         },
         {"......", "......", "......", "......"}},
        {"a clip off the surface draws nothing",
         [](FrogRasterizer& r) {
             // Cut to the surface, this clip has its left beyond its right, the inverted form of
             // an empty rectangle, and it must be treated like a zero width.
             r.setClipper(FrogRect{10, 10, 20, 20});
             r.clear(kInk);
         },
         {"......", "......", "......", "......"}},
        {"setPixel ignores the clip but not the surface",
         [](FrogRasterizer& r) {
             // The clip holds just the pixel (0, 0), yet the writes at (5, 3) and (2, 1) must
             // land. The next three points are one step outside on the left, right and bottom,
             // where an unchecked write would hit a neighbouring row or leave the buffer.
             r.setClipper(FrogRect{0, 0, 1, 1});
             r.setPixel(5, 3, kInk);
             r.setPixel(2, 1, kInk);
             r.setPixel(-1, 0, kInk);
             r.setPixel(6, 0, kInk);
             r.setPixel(0, 4, kInk);
             r.setPixel(INT32_MIN, INT32_MAX, kInk);
         },
         {"......", "..#...", "......", ".....#"}},
    });
}

TEST(FrogRasterizerTest, LinesIncludeBothEnds) {
    // Unlike fills, lines draw their end points, so equal ends still set one pixel. The clip stays
    // exclusive: a clip with right 5 lets column 4 through and stops column 5. In the extreme
    // cases the distance between the ends is 2^32 - 1, which does not fit in 32 bits, and stepping
    // there pixel by pixel from the far end would take billions of steps.
    checkPictures({
        {"a line of one point sets that pixel",
         [](FrogRasterizer& r) { r.drawLine(2, 2, 2, 2, kInk); },
         {"......", "......", "..#...", "......"}},
        {"a one-point line outside the clip sets nothing",
         [](FrogRasterizer& r) {
             r.setClipper(FrogRect{0, 0, 2, 2});
             r.drawLine(2, 2, 2, 2, kInk);
         },
         {"......", "......", "......", "......"}},
        {"shallow line",
         [](FrogRasterizer& r) { r.drawLine(0, 0, 4, 2, kInk); },
         {"##....", "..##..", "....#.", "......"}},
        {"shallow line drawn backwards",
         [](FrogRasterizer& r) { r.drawLine(5, 3, 0, 0, kInk); },
         {"#.....", ".##...", "...##.", ".....#"}},
        {"steep line",
         [](FrogRasterizer& r) { r.drawLine(1, 0, 2, 3, kInk); },
         {".#....", ".#....", "..#...", "..#..."}},
        {"diagonal",
         [](FrogRasterizer& r) { r.drawLine(3, 0, 0, 3, kInk); },
         {"...#..", "..#...", ".#....", "#....."}},
        {"horizontal, right to left",
         [](FrogRasterizer& r) { r.drawLine(4, 1, 1, 1, kInk); },
         {"......", ".####.", "......", "......"}},
        {"vertical, bottom to top",
         [](FrogRasterizer& r) { r.drawLine(5, 3, 5, 0, kInk); },
         {".....#", ".....#", ".....#", ".....#"}},
        {"cut to an exclusive clip",
         [](FrogRasterizer& r) {
             r.setClipper(FrogRect{1, 0, 5, 3});
             r.drawLine(0, 1, 5, 1, kInk);
         },
         {"......", ".####.", "......", "......"}},
        {"extreme horizontal line",
         [](FrogRasterizer& r) { r.drawLine(INT32_MIN, 2, INT32_MAX, 2, kInk); },
         {"......", "......", "######", "......"}},
        {"extreme vertical line",
         [](FrogRasterizer& r) { r.drawLine(1, INT32_MAX, 1, INT32_MIN, kInk); },
         {".#....", ".#....", ".#....", ".#...."}},
        {"extreme diagonal passes through the origin",
         [](FrogRasterizer& r) { r.drawLine(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, kInk); },
         {"#.....", ".#....", "..#...", "...#.."}},
    });
}

namespace {

// The textbook error-term walk, one pixel a step, as the reference for cut lines.
std::set<std::pair<int, int>> referenceLine(int x1, int y1, int x2, int y2) {
    // A set, since the test asks whether a pixel belongs to the line and not in which order it was
    // drawn.
    std::set<std::pair<int, int>> pixels;
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    // The walk steps along the longer side, so no gap can appear. Equal sides go along x, which
    // gives the same pixels because both coordinates move at each step.
    bool xMajor = dx >= dy;
    int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    // Starting at half the longer side puts the sideways steps in the middle of their runs. For
    // (0,0) to (4,2) the error starts at 2 and goes 0, then -2, which is raised to 2 as y moves,
    // so the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
    int err = major / 2, x = x1, y = y1;
    // Runs major + 1 times, so both end points are in the set and a line of one point gives one
    // pixel.
    for (int i = 0; i <= major; ++i) {
        pixels.insert({x, y});
        err -= minor;
        if (err < 0) {
            err += major;
            xMajor ? y += sy : x += sx;
        }
        xMajor ? x += sx : y += sy;
    }
    return pixels;
}

}  // namespace

TEST(FrogRasterizerTest, CutLinesKeepExactlyTheirPixelsInsideTheClip) {
    // On a 20 x 15 surface: the whole of it, a part inside, a single row and a single column. The
    // thin ones catch a cut that is off by one.
    const FrogRect clips[] = {{0, 0, 20, 15}, {3, 4, 11, 9}, {0, 7, 20, 8}, {12, 0, 13, 15}};
    uint32_t seed = 12345;
    // A fixed seed makes the 400 lines the same on each run. The shift drops the low bits, which
    // repeat quickly in this kind of generator. With 60 the result lies in -20 to 39, so ends fall
    // on both sides of the surface.
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)) - range / 3;
    };
    for (int n = 0; n < 400; ++n) {
        int x1 = next(60), y1 = next(45), x2 = next(60), y2 = next(45);
        std::set<std::pair<int, int>> reference = referenceLine(x1, y1, x2, y2);
        for (const FrogRect& clip : clips) {
            SurfacePtr surface = makeSurface(20, 15);
            FrogRasterizer rasterizer(surface.get());
            rasterizer.setClipper(clip);
            // A cut line must keep the steps of the uncut one. Moving the end to the clip's border
            // and starting a new line from there would change the slope and shift pixels.
            rasterizer.drawLine(x1, y1, x2, y2, kInk);
            for (int y = 0; y < 15; ++y) {
                for (int x = 0; x < 20; ++x) {
                    bool inClip =
                        x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                    bool expected = inClip && reference.count({x, y}) != 0;
                    // Compares in both directions, so a missing pixel and a stray one outside the
                    // clip both fail.
                    ASSERT_EQ(surface->row(y)[x] == kInk, expected)
                        << "line (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") clip {"
                        << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom
                        << "} pixel (" << x << "," << y << ")";
                }
            }
        }
    }
}

namespace {

// Full red and blue without green: 31, 0 and 31 in the three fields.
constexpr uint16_t kKey = 0xF81F;
constexpr uint16_t kA = 0x1111, kB = 0x2222, kC = 0x3333, kD = 0x4444, kDest = 0x7777;

// 3 x 2 source: A B C / key D key.
SurfacePtr makeSource(int32_t key) {
    SurfacePtr source = makeSurface(3, 2);
    const uint16_t pixels[2][3] = {{kA, kB, kC}, {kKey, kD, kKey}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            source->row(y)[x] = pixels[y][x];
        }
    }
    // With -1 the surface has no key, and the two pixels holding the key value are ordinary
    // colours.
    source->setColorKey(key);
    return source;
}

}  // namespace

TEST(FrogRasterizerTest, BlitsCutToClipAndSourceSkippingTheKey) {
    // Short names keep the 5 x 3 tables readable. The underscore is a destination pixel that must
    // stay, and K in a table is a key-coloured pixel that was copied.
    const uint16_t K = kKey, A = kA, B = kB, C = kC, D = kD, _ = kDest;
    // Position and source rectangle are cut together. At (-1, -1) the source's first row and
    // column fall off, so D from (1, 1) lands on (0, 0) and the key next to it is skipped. A
    // source rectangle {2,1,9,9} shrinks to one pixel, which goes to (3, 2), entry 2 * 5 + 3 = 13.
    // Positions at the INT32 limits must not wrap round into the picture when the width is added.
    const struct {
        const char* name;
        int32_t key;
        FrogRect clip;
        int32_t x, y;
        bool useSourceRect;
        FrogRect sourceRect;
        std::vector<uint16_t> expected;  // 5 x 3 destination
    } cases[] = {
        {"keyed blit skips the key",
         kKey,
         {0, 0, 5, 3},
         1,
         1,
         false,
         {},
         {_, _, _, _, _, _, A, B, C, _, _, _, D, _, _}},
        {"without a key every pixel is copied",
         -1,
         {0, 0, 5, 3},
         1,
         1,
         false,
         {},
         {_, _, _, _, _, _, A, B, C, _, _, K, D, K, _}},
        {"source rectangle",
         -1,
         {0, 0, 5, 3},
         0,
         0,
         true,
         {1, 0, 3, 2},
         {B, C, _, _, _, D, K, _, _, _, _, _, _, _, _}},
        {"source rectangle cut to the source",
         -1,
         {0, 0, 5, 3},
         3,
         2,
         true,
         {2, 1, 9, 9},
         {_, _, _, _, _, _, _, _, _, _, _, _, _, K, _}},
        {"negative position cut to the surface",
         kKey,
         {0, 0, 5, 3},
         -1,
         -1,
         false,
         {},
         {D, _, _, _, _, _, _, _, _, _, _, _, _, _, _}},
        {"cut to an exclusive clip",
         -1,
         {2, 0, 3, 2},
         1,
         0,
         false,
         {},
         {_, _, B, _, _, _, _, D, _, _, _, _, _, _, _}},
        {"past the right edge",
         -1,
         {0, 0, 5, 3},
         4,
         2,
         false,
         {},
         {_, _, _, _, _, _, _, _, _, _, _, _, _, _, A}},
        {"at INT32_MAX draws nothing",
         -1,
         {0, 0, 5, 3},
         INT32_MAX,
         INT32_MAX,
         false,
         {},
         {_, _, _, _, _, _, _, _, _, _, _, _, _, _, _}},
        {"at INT32_MIN draws nothing",
         -1,
         {0, 0, 5, 3},
         INT32_MIN,
         0,
         false,
         {},
         {_, _, _, _, _, _, _, _, _, _, _, _, _, _, _}},
        {"empty source rectangle draws nothing",
         -1,
         {0, 0, 5, 3},
         0,
         0,
         true,
         {2, 0, 2, 2},
         {_, _, _, _, _, _, _, _, _, _, _, _, _, _, _}},
        {"extreme source rectangle is the whole source",
         -1,
         {0, 0, 5, 3},
         0,
         0,
         true,
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
         {A, B, C, _, _, K, D, K, _, _, _, _, _, _, _}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr source = makeSource(c.key);
        SurfacePtr dest = makeSurface(5, 3, kDest);
        FrogRasterizer rasterizer(dest.get());
        rasterizer.setClipper(c.clip);
        // Null stands for the whole source. An empty rectangle is something else and draws
        // nothing, so the two must not be mixed up.
        rasterizer.blit(c.x, c.y, source.get(), c.useSourceRect ? &c.sourceRect : nullptr);
        EXPECT_EQ(pixelsOf(*dest), c.expected);
    }
}

// A source looked at for its key once (as decoded images are) draws as it did before, for
// single blits and pieces at every blending, and a key pixel drawn onto it afterwards is
// skipped again.
TEST(FrogRasterizerTest, SourceCheckedForItsKeyDrawsTheSameAndSeesKeysDrawnLater) {
    // The first piece puts source pixel (0, 0) on destination (0, 0), a place the single blit at
    // (1, 1) does not touch. The last check of the test relies on that.
    const FrogRasterizer::Piece pieces[] = {{0, 0, FrogRect{0, 0, 2, 2}},
                                            {3, 1, FrogRect{1, 0, 3, 2}}};
    for (const int32_t alpha : {255, 100}) {
        SCOPED_TRACE("alpha " + std::to_string(alpha));
        SurfacePtr checked = makeSurface(3, 2, kA);
        checked->row(1)[1] = kB;
        checked->setColorKey(kKey);
        // At this moment the source holds no key pixel, so a rasterizer may copy it without
        // comparing. The other surface has the same pixels but is left unchecked, as the
        // reference.
        checked->findKeyUse();
        SurfacePtr unchecked = makeSurface(3, 2, kA);
        unchecked->row(1)[1] = kB;
        unchecked->setColorKey(kKey);
        const auto draw = [&](const FrogSurface* source) {
            SurfacePtr dest = makeSurface(6, 3, kDest);
            FrogRasterizer rasterizer(dest.get());
            rasterizer.setBlending(alpha);
            rasterizer.blit(1, 1, source);
            rasterizer.blitPieces(source, pieces, 2);
            return pixelsOf(*dest);
        };
        EXPECT_EQ(draw(checked.get()), draw(unchecked.get()));

        FrogRasterizer onto(checked.get());
        // Drawing the key makes the earlier finding false. If it were kept, the blit would copy
        // the key value as a colour.
        onto.setPixel(0, 0, kKey);
        FrogRasterizer ontoToo(unchecked.get());
        ontoToo.setPixel(0, 0, kKey);
        const std::vector<uint16_t> drawn = draw(checked.get());
        EXPECT_EQ(drawn, draw(unchecked.get()));
        EXPECT_EQ(drawn[0], kDest) << "the key drawn after the check is skipped";
    }
}

TEST(FrogRasterizerTest, BlitOfNothingOrOntoItselfIsSafe) {
    SurfacePtr dest = makeSurface(4, 4, kDest);
    FrogRasterizer rasterizer(dest.get());
    rasterizer.blit(0, 0, nullptr);
    SurfacePtr destroyed = makeSource(-1);
    // The object is still alive but its pixels are gone, so the blit has to notice that there is
    // nothing to read.
    destroyed->destroy();
    rasterizer.blit(0, 0, destroyed.get());
    EXPECT_EQ(pixelsOf(*dest), std::vector<uint16_t>(16, kDest));

    // Moving a picture one pixel down and right over itself must read the old pixels.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Numbers the pixels 0 to 15, so the expected table shows where each value came from.
            dest->row(y)[x] = static_cast<uint16_t>(y * 4 + x);
        }
    }
    // No pixel has the value 0xFFFF, so this goes the keyed way while skipping nothing.
    dest->setColorKey(0xFFFF);
    // Copying from the top down would read what it has just written: (2, 2) takes its value from
    // (1, 1), which must still be the old 5 and not the 0 that was moved there.
    rasterizer.blit(1, 1, dest.get());
    const std::vector<uint16_t> expected = {0,  1, 2, 3,  //
                                            4,  0, 1, 2,  //
                                            8,  4, 5, 6,  //
                                            12, 8, 9, 10};
    EXPECT_EQ(pixelsOf(*dest), expected);
}

namespace {

// Take the 5, 6 and 5 bit fields out of a pixel, so that blends can be judged channel by channel.
int red(uint16_t p) { return p >> 11; }
int green(uint16_t p) { return (p >> 5) & 0x3F; }
int blue(uint16_t p) { return p & 0x1F; }

// Runs a real blit of one pixel and returns the result. Wider blits are compared with it, since a
// single pixel leaves no room for an error between neighbours.
uint16_t blendOnce(int32_t alpha, uint16_t source, uint16_t dest, int32_t key = -1) {
    SurfacePtr s = makeSurface(1, 1, source);
    s->setColorKey(key);
    SurfacePtr d = makeSurface(1, 1, dest);
    FrogRasterizer rasterizer(d.get());
    rasterizer.setBlending(alpha);
    rasterizer.blit(0, 0, s.get());
    return d->row(0)[0];
}

}  // namespace

TEST(FrogRasterizerTest, BlendingMixesByAlphaAndCopiesFrom252) {
    const std::pair<uint16_t, uint16_t> pairs[] = {
        {0xFFFF, 0x0000}, {0x0000, 0xFFFF}, {0xF800, 0x07E0}, {0x1234, 0xABCD}, {0x001F, 0xFFE0}};
    for (const auto& [s, d] : pairs) {
        SCOPED_TRACE(testing::Message() << std::hex << "source " << s << " dest " << d);
        EXPECT_EQ(blendOnce(0, s, d), d) << "alpha 0 leaves the destination";
        // Alpha is reduced to a weight out of 32, (alpha + 4) / 8 rounded down: 252 gives 256 / 8
        // = 32, the full source. 251 gives 31, which mixes white over black to 31 * 31 / 32 = 30
        // in red, one short of white.
        for (int32_t alpha : {252, 253, 254, 255}) {
            EXPECT_EQ(blendOnce(alpha, s, d), s) << "alpha " << alpha << " copies";
        }
        uint16_t half = blendOnce(128, s, d);
        // Doubling avoids a division: the difference may be 2, which is one step from the exact
        // mean. White over black gives red 15, and 2 * 15 - 31 is -1.
        EXPECT_LE(std::abs(2 * red(half) - red(s) - red(d)), 2) << "red of alpha 128";
        EXPECT_LE(std::abs(2 * green(half) - green(s) - green(d)), 2) << "green of alpha 128";
        EXPECT_LE(std::abs(2 * blue(half) - blue(s) - blue(d)), 2) << "blue of alpha 128";
    }
    EXPECT_NE(blendOnce(251, 0xFFFF, 0x0000), 0xFFFF) << "251 still blends";
    // In between, each channel follows alpha / 255 to within two steps.
    for (int32_t alpha = 1; alpha < 252; alpha += 10) {
        for (const auto& [s, d] : pairs) {
            uint16_t mixed = blendOnce(alpha, s, d);
            auto expected = [alpha](int source, int dest) {
                // Uses floating point, so the reference adds no rounding of its own; the tolerance
                // of two steps is for the coarse weight and the rounding down.
                return (source * alpha + dest * (255 - alpha)) / 255.0;
            };
            SCOPED_TRACE(testing::Message()
                         << "alpha " << alpha << std::hex << " source " << s << " dest " << d);
            EXPECT_NEAR(red(mixed), expected(red(s), red(d)), 2.0);
            EXPECT_NEAR(green(mixed), expected(green(s), green(d)), 2.0);
            EXPECT_NEAR(blue(mixed), expected(blue(s), blue(d)), 2.0);
        }
    }
    EXPECT_EQ(blendOnce(128, kKey, 0x1234, kKey), 0x1234) << "blended blits skip the key";
    EXPECT_NE(blendOnce(128, 0xFFFF, 0x0000, kKey), 0x0000) << "other pixels of a keyed source";
}

TEST(FrogRasterizerTest, BlendingIsClampedAndAppliesToEveryPixel) {
    SurfacePtr surface = makeSurface(1, 1);
    FrogRasterizer rasterizer(surface.get());
    // Values outside 0 to 255 are pulled to the nearer end rather than wrapped: 300 as a byte
    // would be 44.
    rasterizer.setBlending(300);
    EXPECT_EQ(rasterizer.getBlending(), 255);
    rasterizer.setBlending(-4);
    EXPECT_EQ(rasterizer.getBlending(), 0);

    // A wide blended blit, with and without key, gives what single pixels give.
    SurfacePtr source = makeSurface(37, 3);
    SurfacePtr dest = makeSurface(37, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 37; ++x) {
            source->row(y)[x] = static_cast<uint16_t>(x * 1777 + y * 31);
            dest->row(y)[x] = static_cast<uint16_t>(x * 919 + y * 7001);
        }
    }
    // Puts one key pixel in the middle row. With key -1 it is blended like the others, with the
    // key set it is skipped.
    source->row(1)[5] = kKey;
    for (int32_t key : {-1, int32_t{kKey}}) {
        SCOPED_TRACE(key);
        // A blit changes its destination, so each round starts from a fresh copy of dest, and
        // before keeps the values the single pixels are blended over.
        SurfacePtr target = makeSurface(37, 3);
        std::vector<uint16_t> before = pixelsOf(*dest);
        for (int y = 0; y < 3; ++y) {
            std::copy(dest->row(y), dest->row(y) + 37, target->row(y));
        }
        source->setColorKey(key);
        FrogRasterizer blender(target.get());
        blender.setBlending(77);
        blender.blit(0, 0, source.get());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 37; ++x) {
                uint16_t single = blendOnce(77, source->row(y)[x], before[y * 37 + x], key);
                ASSERT_EQ(target->row(y)[x], single) << "pixel (" << x << "," << y << ")";
            }
        }
    }
}

namespace {

// Source rows with every fifth pixel the key, over destination rows of other values.
// Runs check once with each set of row kernels this processor can run: both sets give
// every pixel by the same rule.
void forEachKernelSet(const std::function<void()>& check) {
    for (const bool masked : {false, true}) {
        SCOPED_TRACE(masked ? "masked kernels" : "wide kernels");
        // The switch returns its former setting, which is put back after check. A failed ASSERT
        // inside check returns from that function alone, so the restore below still runs.
        const bool was = rows::useMaskedKernels(masked);
        check();
        rows::useMaskedKernels(was);
    }
}

void fillRowsOfWidth(FrogSurface& source, FrogSurface& dest, uint16_t key) {
    for (int32_t y = 0; y < source.getHeight(); ++y) {
        for (int32_t x = 0; x < source.getWidth(); ++x) {
            const uint32_t n = static_cast<uint32_t>(y * source.getWidth() + x);
            // n counts through the rows, so unless the width is a multiple of 5 the key pixels
            // move from row to row and meet different positions in a vector. At width 1 the first
            // two rows are colours and the third is the key. Callers read the source back for
            // their expected values, so they need not know this pattern.
            source.row(y)[x] = n % 5 == 2 ? key : static_cast<uint16_t>(n * 40503u);
        }
        for (int32_t x = 0; x < dest.getWidth(); ++x) {
            dest.row(y)[x] = static_cast<uint16_t>(x * 7919 + y * 104729);
        }
    }
}

// A keyed copy of any width and placement, whole-width or not, gives what single pixels
// give: the wide lanes, the unrolled steps and the one-by-one tail agree.
TEST(FrogRasterizerTest, KeyedBlitsOfEveryWidthTakeEachPixelByTheKey) {
    forEachKernelSet([&] {
        constexpr uint16_t kKeyPixel = 0xF81F;
        // Widths lie just below, on and just above 16, 32, 48 and 64, where a loop over blocks
        // hands over to its tail.
        for (int32_t width : {1, 7, 15, 16, 17, 31, 32, 33, 48, 63, 65, 97}) {
            for (int32_t destWidth : {width, width + 5}) {
                SCOPED_TRACE("width " + std::to_string(width) + " on " + std::to_string(destWidth));
                const int32_t height = 3;
                SurfacePtr source = makeSurface(width, height);
                SurfacePtr dest = makeSurface(destWidth, height);
                fillRowsOfWidth(*source, *dest, kKeyPixel);
                std::vector<uint16_t> before = pixelsOf(*dest);
                source->setColorKey(kKeyPixel);
                // Zero when the widths agree, so the rows cover the whole destination; otherwise
                // 5, which leaves five pixels on the left that must not change.
                const int32_t at = destWidth - width;
                FrogRasterizer rasterizer(dest.get());
                rasterizer.blit(at, 0, source.get());
                for (int32_t y = 0; y < height; ++y) {
                    for (int32_t x = 0; x < destWidth; ++x) {
                        const uint16_t old = before[static_cast<size_t>(y * destWidth + x)];
                        uint16_t expected = old;
                        // The test for x comes first, because left of the blit x - at would be a
                        // negative index.
                        if (x >= at && source->row(y)[x - at] != kKeyPixel) {
                            expected = source->row(y)[x - at];
                        }
                        ASSERT_EQ(dest->row(y)[x], expected) << "pixel (" << x << "," << y << ")";
                    }
                }
            }
        }
    });
}

}  // namespace

namespace {

// The blend rule one channel at a time: (source * weight + dest * (32 - weight)) / 32
// rounded down, weight = (alpha + 4) / 8; the key leaves the destination.
uint16_t blendRule(uint16_t source, uint16_t dest, int32_t alpha, int32_t key) {
    // The pixel is widened before the comparison, so a key of -1 matches none of the values 0 to
    // 65535.
    if (static_cast<int32_t>(source) == key) return dest;
    // Alpha 100 gives 104 / 8 = 13, so red 31 over 0 becomes 31 * 13 / 32 = 12. The two weights
    // add up to 32, which keeps a mix within its field and lets the parts be joined without a
    // carry.
    const int32_t weight = (alpha + 4) >> 3;
    auto mix = [weight](int32_t s, int32_t d) { return (s * weight + d * (32 - weight)) / 32; };
    return static_cast<uint16_t>((mix(source >> 11, dest >> 11) << 11) |
                                 (mix((source >> 5) & 0x3F, (dest >> 5) & 0x3F) << 5) |
                                 mix(source & 0x1F, dest & 0x1F));
}

// Every source value over a destination of other values, one whole-width blit a weight.
TEST(FrogRasterizerTest, BlendedBlitsFollowTheChannelRuleForEveryValueAndWeight) {
    forEachKernelSet([&] {
        SurfacePtr source = makeSurface(256, 256);
        for (int32_t v = 0; v < 65536; ++v) {
            // The high byte picks the row and the low byte the column, so each of the 65536 values
            // stands exactly once in the 256 x 256 surface.
            source->row(v >> 8)[v & 0xFF] = static_cast<uint16_t>(v);
        }
        // The two ends: alpha 1 gives weight 0 and must leave the destination as it is, 251 gives
        // 31.
        std::vector<int32_t> alphas = {1, 251};
        // 8 * weight - 4 is the smallest alpha of its weight, from 4 for weight 1 to 244 for
        // weight 31. A rounding that is off by one would fall to the weight below.
        for (int32_t weight = 1; weight <= 31; ++weight) alphas.push_back(8 * weight - 4);
        for (int32_t key : {-1, int32_t{kKey}}) {
            source->setColorKey(key);
            for (int32_t alpha : alphas) {
                SCOPED_TRACE("alpha " + std::to_string(alpha) + " key " + std::to_string(key));
                SurfacePtr dest = makeSurface(256, 256);
                for (int32_t v = 0; v < 65536; ++v) {
                    // The multiplier is odd, so the destination too takes each 16-bit value once,
                    // in a scrambled order that pairs it with unlike source values.
                    dest->row(v >> 8)[v & 0xFF] = static_cast<uint16_t>(v * 40503u + 12345u);
                }
                const std::vector<uint16_t> before = pixelsOf(*dest);
                FrogRasterizer rasterizer(dest.get());
                rasterizer.setBlending(alpha);
                rasterizer.blit(0, 0, source.get());
                for (int32_t v = 0; v < 65536; ++v) {
                    const uint16_t expected = blendRule(static_cast<uint16_t>(v),
                                                        before[static_cast<size_t>(v)], alpha, key);
                    ASSERT_EQ(dest->row(v >> 8)[v & 0xFF], expected) << "source value " << v;
                }
            }
        }
    });
}

// Rows of every width class (one pixel, a part of the narrowest vector, one vector and a
// bit, many vectors with an overlapping last one), placed beside other pixels that must stay.
TEST(FrogRasterizerTest, BlendedBlitsOfEveryWidthFollowTheRuleAndTouchOnlyTheirPixels) {
    forEachKernelSet([&] {
        const int32_t widths[] = {1,  2,  3,  4,  5,  7,  8,  9,  15, 16,
                                  17, 24, 31, 32, 33, 47, 48, 63, 65, 97};
        for (int32_t width : widths) {
            for (int32_t key : {-1, int32_t{kKey}}) {
                SCOPED_TRACE("width " + std::to_string(width) + " key " + std::to_string(key));
                const int32_t height = 3;
                // Three extra pixels on each side of the blit. A last vector that writes past its
                // row, or one moved back too far, would change them.
                const int32_t destWidth = width + 6;
                SurfacePtr source = makeSurface(width, height);
                SurfacePtr dest = makeSurface(destWidth, height);
                fillRowsOfWidth(*source, *dest, kKey);
                source->setColorKey(key);
                const std::vector<uint16_t> before = pixelsOf(*dest);
                FrogRasterizer rasterizer(dest.get());
                rasterizer.setBlending(100);
                rasterizer.blit(3, 0, source.get());
                for (int32_t y = 0; y < height; ++y) {
                    for (int32_t x = 0; x < destWidth; ++x) {
                        const uint16_t old = before[static_cast<size_t>(y * destWidth + x)];
                        // Also guards the source index x - 3 in the expression below, which is
                        // evaluated inside the blit alone.
                        const bool inside = x >= 3 && x < 3 + width;
                        const uint16_t expected =
                            inside ? blendRule(source->row(y)[x - 3], old, 100, key) : old;
                        ASSERT_EQ(dest->row(y)[x], expected) << "pixel (" << x << "," << y << ")";
                    }
                }
            }
        }
    });
}

// Pieces of one source blitted together draw what they draw one blit each, in order, for
// every rule: parts of every width class, cut by the source and by the clip, overlapping.
TEST(FrogRasterizerTest, PiecesBlittedTogetherDrawWhatSingleBlitsDraw) {
    std::vector<FrogRasterizer::Piece> pieces;
    for (int32_t i = 0; i < 40; ++i) {
        const int32_t left = (i * 7) % 30 - 2;
        // Left runs from -2 to 27 and top from -1 to 2 on a 40 x 6 source, with widths of 1 to 37,
        // so pieces stick out on several sides. Piece 0 reads {-2,-1,-1,0}, wholly outside the
        // source, and must draw nothing. Piece 19 starts at x = 64, just past the destination's
        // right edge.
        const int32_t top = i % 4 - 1;
        pieces.push_back({(i * 11) % 70 - 5, (i * 3) % 9 - 2,
                          FrogRect{left, top, left + 1 + i % 37, top + 1 + i % 5}});
    }
    const FrogRect clips[] = {{0, 0, 64, 10}, {3, 2, 41, 7}};
    forEachKernelSet([&] {
        for (const FrogRect& clip : clips) {
            for (const int32_t alpha : {255, 100}) {
                for (const int32_t key : {-1, int32_t{kKey}}) {
                    SCOPED_TRACE("alpha " + std::to_string(alpha) + " key " + std::to_string(key) +
                                 " clip right " + std::to_string(clip.right));
                    SurfacePtr source = makeSurface(40, 6);
                    SurfacePtr together = makeSurface(64, 10);
                    fillRowsOfWidth(*source, *together, kKey);
                    source->setColorKey(key);
                    SurfacePtr oneByOne = makeSurface(64, 10);
                    // Fills the source a second time with the same values, because the pattern
                    // depends on the position alone. Both destinations therefore start equal.
                    fillRowsOfWidth(*source, *oneByOne, kKey);
                    FrogRasterizer all(together.get());
                    FrogRasterizer each(oneByOne.get());
                    // Both rasterizers get the same clip and blending, so what can differ is the
                    // way the pieces are drawn.
                    for (FrogRasterizer* r : {&all, &each}) {
                        r->setClipper(clip);
                        r->setBlending(alpha);
                    }
                    all.blitPieces(source.get(), pieces.data(), pieces.size());
                    // Draws in the order of the array. Pieces overlap, and at alpha 100 the later
                    // one mixes with the result of the earlier one, so a batch that changed the
                    // order would give other pixels.
                    for (const FrogRasterizer::Piece& piece : pieces) {
                        each.blit(piece.x, piece.y, source.get(), &piece.from);
                    }
                    ASSERT_EQ(pixelsOf(*together), pixelsOf(*oneByOne));
                }
            }
        }
    });
}

}  // namespace
