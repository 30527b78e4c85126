/*
 * Decodes one animation record into two tables of short rows, one for parts and one for named
 * rectangles, and answers lookups on them. In both tables a row of one short stands for another
 * frame's row. The reader builds everything in locals, checks the reuses once a table is complete,
 * and stores the result last, so a fault or an exception on the way changes nothing. The lookups
 * rely on those checks: they follow a reuse by a single step and test no further.
 */
#include "gamelib/Animation.h"

#include <algorithm>
#include <utility>

#include "gamelib/GameImage.h"
#include "gamelib/GameImageArray.h"
#include "kvt/io/DDataInputStream.h"
#include "kvt/lang/DshortArray.h"
#include "kvt/lang/DshortArray2d.h"

namespace gamelib {

using kvt::lang::dnew;
using kvt::lang::DshortArray;
using kvt::lang::DshortArray2d;
using kvt::lang::DshortArray2dPtr;
using kvt::lang::DshortArrayPtr;

namespace {

// In a frame entry: this frame reuses the frame named by the low 15 bits.
constexpr int32_t kReuseBit = 0x8000;
// Serves both the header's frame count and a reuse's target; at most 32767, so a target stays
// positive when stored as a short.
constexpr int32_t kCountMask = 0x7FFF;

// A reuse is kept as a row of one short; parts and rectangles never make a row that long.
bool isReuse(const DshortArray& row) { return row.length() == 1; }

// Entry 0x8003 gives the row {3}: show what frame 3 shows.
DshortArrayPtr reuseRow(int32_t entry) {
    DshortArrayPtr row = dnew<DshortArray>(1);
    row->at(0) = static_cast<int16_t>(entry & kCountMask);
    return row;
}

// "" when every reuse in the table names a frame of the table that is not itself a reuse.
std::string checkReuses(const DshortArray2d& table, const char* what) {
    // Needs the whole table, since a frame may reuse a later one.
    for (int32_t f = 0; f < table.length(); ++f) {
        const DshortArray& row = *table.get(f);
        if (!isReuse(row)) continue;
        int32_t target = row.at(0);
        if (target >= table.length()) {
            return std::string(what) + " of frame " + std::to_string(f) + " reuse frame " +
                   std::to_string(target) + " of " + std::to_string(table.length());
        }
        // getParts and getRect follow one step only; a chain would hand them a one-short row as if
        // it were data.
        if (isReuse(*table.get(target))) {
            return std::string(what) + " of frame " + std::to_string(f) + " reuse frame " +
                   std::to_string(target) + ", itself a reuse";
        }
    }
    return "";
}

}  // namespace

void Animation::Bounds::add(int32_t dx, int32_t dy, const GameImage& region) {
    // Tells an empty set from a real box, whose corners would otherwise still be the INT32 limits.
    any = true;
    // Offsets and sizes are 16-bit values, so the sums fit.
    minX = std::min(minX, dx);
    minY = std::min(minY, dy);
    // The far edge is exclusive: a region 12 wide at dx -5 gives minX -5 and maxX 7, so setBox
    // gets a width of 12.
    maxX = std::max(maxX, dx + region.getWidth());
    maxY = std::max(maxY, dy + region.getHeight());
}

void Animation::setBox(const Bounds& bounds) {
    // Without parts the corners are still the INT32 limits, and subtracting them would overflow.
    if (!bounds.any) {
        boxX_ = boxY_ = boxWidth_ = boxHeight_ = 0;
        return;
    }
    boxX_ = bounds.minX;
    boxY_ = bounds.minY;
    boxWidth_ = bounds.maxX - bounds.minX;
    boxHeight_ = bounds.maxY - bounds.minY;
}

Animation::Animation() = default;

Animation::~Animation() = default;

std::string Animation::read(kvt::io::DDataInputStreamPtr input, GameImageArrayPtr regions) {
    kvt::io::DDataInputStream& in = *input;
    const GameImageArray& table = *regions;
    // Header 0x8003 means two extra signed bytes follow and then 3 frames; header 0x0003 means 3
    // frames at once.
    const int32_t header = in.readUnsignedShort();
    int32_t headerA = 0;
    int32_t headerB = 0;
    int32_t frameCount = header;
    if ((header & 0x8000) != 0) {
        headerA = in.readByte();
        headerB = in.readByte();
        frameCount = header & kCountMask;
    }

    DshortArray2dPtr frames = dnew<DshortArray2d>(frameCount);
    Bounds first;
    Bounds all;
    for (int32_t f = 0; f < frameCount; ++f) {
        const int32_t entry = in.readUnsignedShort();
        if ((entry & kReuseBit) != 0) {
            frames->set(f, reuseRow(entry));
            continue;
        }
        // An entry of 0 gives an empty row, which is a frame without parts and not a reuse.
        DshortArrayPtr row = dnew<DshortArray>(entry * kPartShorts);
        for (int32_t p = 0; p < entry; ++p) {
            const int16_t dx = in.readShort();
            const int16_t dy = in.readShort();
            const int16_t image = in.readShort();
            const uint8_t flags = static_cast<uint8_t>(in.readByte());
            // Drops the mirror bit and the sign with it: 0x8002 names region 2. The result is
            // never negative, so the upper bound is the only test needed.
            const int32_t region = image & kRegionMask;
            if (region >= table.length()) {
                return "frame " + std::to_string(f) + ", part " + std::to_string(p) + ": region " +
                       std::to_string(region) + " of " +
                       std::to_string(std::max(table.length(), 0));
            }
            const GameImage& picture = *table.get(region);
            all.add(dx, dy, picture);
            if (f == 0) first.add(dx, dy, picture);
            int16_t* part = row->data() + p * kPartShorts;
            part[0] = dx;
            part[1] = dy;
            part[2] = image;
            // Passed through uint8_t above, so a flags byte of 0x80 is kept as 128 and not -128.
            part[3] = flags;
        }
        frames->set(f, row);
    }
    // Must come before the tests below, which read row 0.
    if (frameCount == 0) return "no frames";
    if (isReuse(*frames->get(0))) return "frame 0 is a reuse";
    if (frames->get(0)->length() == 0) return "frame 0 has no parts";
    std::string fault = checkReuses(*frames, "parts");
    if (!fault.empty()) return fault;

    DshortArray2dPtr rectFrames;
    // One raw byte: the end of the input (-1) also announces rectangle frames.
    if (in.read() != 0) {
        // There is at least one frame here, so when the input has already ended the first
        // readUnsignedShort throws EOFException.
        rectFrames = dnew<DshortArray2d>(frameCount);
        for (int32_t f = 0; f < frameCount; ++f) {
            // Rectangle reuses are independent of the part reuses: a frame may have its own parts
            // and borrow its rectangles.
            const int32_t entry = in.readUnsignedShort();
            if ((entry & kReuseBit) != 0) {
                rectFrames->set(f, reuseRow(entry));
                continue;
            }
            DshortArrayPtr row = dnew<DshortArray>(entry * kRectShorts);
            for (int32_t i = 0; i < entry * kRectShorts; ++i) row->at(i) = in.readShort();
            rectFrames->set(f, row);
        }
        fault = checkReuses(*rectFrames, "rectangles");
        if (!fault.empty()) return fault;
    }

    // Nothing below can fail, so the members change together or not at all.
    frames_ = std::move(frames);
    rectFrames_ = std::move(rectFrames);
    headerA_ = headerA;
    headerB_ = headerB;
    setBox(first);
    // Frame 0 has a part by now, so these are real corners and not the INT32 limits.
    allMinX_ = all.minX;
    allMinY_ = all.minY;
    allMaxX_ = all.maxX;
    allMaxY_ = all.maxY;
    return "";
}

bool Animation::getRect(int32_t id, int32_t frame, int32_t& x, int32_t& y, int32_t& width,
                        int32_t& height) {
    if (rectFrames_.isNull() || frame < 0 || frame >= rectFrames_->length()) return false;
    DshortArrayPtr row = rectFrames_->get(frame);
    if (isReuse(*row)) row = rectFrames_->get(row->at(0));
    const int32_t length = row->length();
    // Two rectangles make a row of 10 shorts, visited at 0 and 5.
    for (int32_t i = 0; i + kRectShorts <= length; i += kRectShorts) {
        // Ids are compared as signed shorts: one stored as 0xFFFF matches -1, not 65535.
        if (row->at(i) != id) continue;
        x = row->at(i + 1);
        y = row->at(i + 2);
        width = row->at(i + 3);
        height = row->at(i + 4);
        return true;
    }
    return false;
}

bool Animation::findRect(int32_t id, int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
    // The rectangle table, when there is one, has as many rows as the parts table.
    const int32_t count = getFrameCount();
    for (int32_t f = 0; f < count; ++f) {
        if (getRect(id, f, x, y, width, height)) return true;
    }
    return false;
}

int32_t Animation::getFrameCount() const { return frames_.isNull() ? 0 : frames_->length(); }

DshortArrayPtr Animation::getParts(int32_t frame) const {
    DshortArrayPtr row = frames_->get(std::max(frame, 0));
    if (isReuse(*row)) row = frames_->get(row->at(0));
    return row;
}

}  // namespace gamelib
