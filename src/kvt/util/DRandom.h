#pragma once
// A pseudo-random generator: the 48-bit linear congruential generator of
// drand48, seeded from the clock. Two generators made within the same
// millisecond give the same sequence. Not locked: each user owns its own.

#include <cstdint>

#include "kvt/lang/DObject.h"
#include "kvt/util/DRandom.ptr.h"

namespace kvt::util {

class DRandom : public kvt::lang::DObject {
public:
    DRandom();

    // The next value of `bits` random bits (1 to 32; others throw
    // IllegalArgumentException), so next(31) is never negative.
    int32_t next(int32_t bits);
    // Uniform in 0 .. n - 1; n < 1 throws IllegalArgumentException.
    int32_t nextInt(int32_t n);

private:
    // Only the low 48 bits are used.
    uint64_t seed_;
};

}  // namespace kvt::util
