#pragma once
// The sound table's record of one sound: its groups, its file and what the
// budget of lazily made players needs (when it was last started, its size).

#include <cstdint>

#include "gamelib/PlayerInfo.ptr.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"

namespace gamelib {

class PlayerInfo : public kvt::lang::DObject {
public:
    // No file, never used, size 0.
    PlayerInfo(int32_t groupA, int32_t groupB);
    ~PlayerInfo() override;

    int32_t groupA;
    int32_t groupB;
    // The sound's resource name; null when neither file exists.
    kvt::lang::DStringPtr fileName;
    // Clock time (milliseconds) of the last start; 0 before the first.
    int64_t lastUsed = 0;
    // The file's size in bytes; 0 when the resource gives none.
    int32_t size = 0;
};

}  // namespace gamelib
