#include "kvt/util/DRandom.h"

#include "kvt/lang/CurrentTime.h"
#include "kvt/lang/DExceptionBase.h"

namespace kvt::util {

namespace {
constexpr uint64_t kMultiplier = 0x5DEECE66Du;
constexpr uint64_t kIncrement = 0xBu;
constexpr uint64_t kSeedMask = (uint64_t{1} << 48) - 1;
}  // namespace

DRandom::DRandom() : seed_((kvt::lang::currentTimeMillis() ^ kMultiplier) & kSeedMask) {}

int32_t DRandom::next(int32_t bits) {
    // Any other width would shift by 48 or more, or by a negative count.
    if (bits < 1 || bits > 32) {
        kvt::lang::throwException(kvt::lang::ExceptionCode::IllegalArgumentException);
    }
    seed_ = (seed_ * kMultiplier + kIncrement) & kSeedMask;
    return static_cast<int32_t>(static_cast<uint32_t>(seed_ >> (48 - bits)));
}

int32_t DRandom::nextInt(int32_t n) {
    if (n < 1) kvt::lang::throwException(kvt::lang::ExceptionCode::IllegalArgumentException);
    if ((n & -n) == n) {
        return static_cast<int32_t>((static_cast<int64_t>(n) * next(31)) >> 31);
    }
    int32_t bits;
    int32_t val;
    do {
        bits = next(31);
        val = bits % n;
        // Rejects the top few values of bits, where bits - val + (n - 1)
        // passes 2^31 - 1, so that every result is equally likely.
    } while (static_cast<int32_t>(static_cast<uint32_t>(bits) - static_cast<uint32_t>(val) +
                                  static_cast<uint32_t>(n - 1)) < 0);
    return val;
}

}  // namespace kvt::util
