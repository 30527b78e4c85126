#pragma once
// Sets the process-wide segment size for one test and puts the old value back.

#include <cstdint>

#include "voyalis/Answer.h"

namespace voyalis::test {

class SegmentSizeScope {
public:
    explicit SegmentSizeScope(int32_t size) : saved_(segmentSize) { segmentSize = size; }
    ~SegmentSizeScope() { segmentSize = saved_; }
    SegmentSizeScope(const SegmentSizeScope&) = delete;
    SegmentSizeScope& operator=(const SegmentSizeScope&) = delete;

private:
    int32_t saved_;
};

}  // namespace voyalis::test
