/*
 * Names the chunk's smart pointer without needing the whole class.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace gamelib {
class GUITextChunk;
using GUITextChunkPtr = kvt::lang::DPtr<GUITextChunk>;
}  // namespace gamelib
