#pragma once
#include <cstdint>

namespace kvt::lang {

// The larger of v and -v in wrapping 32-bit arithmetic: INT32_MIN stays itself.
inline int32_t absInt(int32_t v) {
    return v < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
}

}  // namespace kvt::lang
