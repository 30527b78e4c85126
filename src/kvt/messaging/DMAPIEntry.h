#pragma once
// One message store of the device: its display name and a copy of its entry id.

#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.ptr.h"
#include "kvt/lang/DbyteArray.ptr.h"
#include "kvt/messaging/DMAPIEntry.ptr.h"

namespace kvt::wireless::messaging {

class DMAPIEntry : public kvt::lang::DObject {
public:
    DMAPIEntry(kvt::lang::DStringPtr name, kvt::lang::DbyteArrayPtr entryId);
    ~DMAPIEntry() override;

    kvt::lang::DStringPtr name() const;
    kvt::lang::DbyteArrayPtr entryId() const;

private:
    kvt::lang::DStringPtr name_;
    kvt::lang::DbyteArrayPtr entryId_;
};

}  // namespace kvt::wireless::messaging
