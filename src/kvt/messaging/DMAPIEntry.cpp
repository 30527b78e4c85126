/*
 * Keeps the two handles it is given and returns further handles to the same objects; the bytes are
 * not copied here, so a change to the array shows through the entry.
 */
#include "kvt/messaging/DMAPIEntry.h"

#include <utility>

#include "kvt/lang/DString.h"
#include "kvt/lang/DbyteArray.h"

namespace kvt::wireless::messaging {

using kvt::lang::DbyteArrayPtr;
using kvt::lang::DStringPtr;

DMAPIEntry::DMAPIEntry(DStringPtr name, DbyteArrayPtr entryId)
    : name_(std::move(name)), entryId_(std::move(entryId)) {}

DMAPIEntry::~DMAPIEntry() = default;

DStringPtr DMAPIEntry::name() const { return name_; }

DbyteArrayPtr DMAPIEntry::entryId() const { return entryId_; }

}  // namespace kvt::wireless::messaging
