/*
 * Forward declaration and counted pointer for DRecordStore, without its full definition.
 */
#pragma once
#include "kvt/lang/DPtr.h"

namespace kvt::microedition::rms {
class DRecordStore;
using DRecordStorePtr = kvt::lang::DPtr<DRecordStore>;
}  // namespace kvt::microedition::rms
