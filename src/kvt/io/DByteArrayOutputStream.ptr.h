/*
 * Lets headers name a DByteArrayOutputStream pointer without the class definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::io {
class DByteArrayOutputStream;
using DByteArrayOutputStreamPtr = kvt::lang::DPtr<DByteArrayOutputStream>;
}  // namespace kvt::io
