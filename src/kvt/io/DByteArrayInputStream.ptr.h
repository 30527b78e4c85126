/*
 * Lets headers name a DByteArrayInputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DByteArrayInputStream;
using DByteArrayInputStreamPtr = kvt::lang::DPtr<DByteArrayInputStream>;
}  // namespace kvt::io
