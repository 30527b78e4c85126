/*
 * Lets headers name a DDataOutputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DDataOutputStream;
using DDataOutputStreamPtr = kvt::lang::DPtr<DDataOutputStream>;
}  // namespace kvt::io
