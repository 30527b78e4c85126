#pragma once
// One answer point of a question, in the coordinates of the enlarged
// segments: the whole map spans 3G x 3G units (G = segmentSize), and a point
// lies within its segment at (x mod G, y mod G).

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "voyalis/Answer.ptr.h"

namespace voyalis {

// The side G of a segment in map units: the map width of points.bin divided
// by 3. 0 until the points are read; the side of a cell is G / 3.
extern int32_t segmentSize;

class Answer : public kvt::lang::DObject {
public:
    Answer() = default;

    void setPosition(int32_t x, int32_t y);
    int32_t getX() const { return x_; }
    int32_t getY() const { return y_; }

    // The segment number 1..9 of the point (zoomed false) or its cell number
    // within its segment (zoomed true), row by row, with divisions truncating
    // toward zero. 0 (no segment) while the grid is too small to have cells.
    int32_t getGridIndex(bool zoomed) const;
    bool isInGridIndex(bool zoomed, int32_t number) const { return getGridIndex(zoomed) == number; }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
};

}  // namespace voyalis
