#pragma once
// Integer helpers that the runtime and the game share.

#include <cstdint>

namespace kvt::lang {

// The larger of v and -v in wrapping 32-bit arithmetic: INT32_MIN stays itself.
inline int32_t absInt(int32_t v) {
    return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

// Half of v rounded towards minus infinity, as an arithmetic shift right by one would
// give, without shifting a negative value.
constexpr int64_t halfDown(int64_t v) { return v / 2 - (v < 0 && v % 2 != 0 ? 1 : 0); }
constexpr int32_t halfDown(int32_t v) { return static_cast<int32_t>(halfDown(int64_t{v})); }

// v moved into int32's range: values past a bound become that bound.
constexpr int32_t clampToInt32(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

}  // namespace kvt::lang
