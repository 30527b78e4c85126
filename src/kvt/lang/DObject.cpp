/*
 * Maintains the reference counts and the process-wide object total, and supplies the default text,
 * hash and equality. An object is born with count 0, the first DPtr raises it to 1, and the
 * release that brings it back to 0 deletes it.
 */
#include "kvt/lang/DObject.h"

#include <cstdint>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"

namespace kvt::lang {

namespace {
std::atomic<int64_t> liveObjectCount{0};
}

DObject::DObject() { liveObjectCount.fetch_add(1, std::memory_order_relaxed); }

DObject::~DObject() { liveObjectCount.fetch_sub(1, std::memory_order_relaxed); }

int64_t DObject::liveObjects() { return liveObjectCount.load(std::memory_order_relaxed); }

DStringPtr DObject::toString() {
    return DString::literalConcat(u"DObject@", DInteger::toHexString(hashCode()));
}

int32_t DObject::hashCode() {
    // Keeps the low 31 bits of the address, so the hash is never negative, though two live objects
    // can share one where pointers are wider.
    auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    return static_cast<int32_t>(address & 0x7FFFFFFFu);
}

bool DObject::equals(DObject* other) { return other == this; }

void retainObject(DObject* object) {
    if (object != nullptr) object->refCount_.fetch_add(1, std::memory_order_relaxed);
}

void releaseObject(DObject* object) {
    if (object == nullptr) return;
    // A count already at 0 belongs to an object no reference ever took: leave it.
    int32_t count = object->refCount_.load(std::memory_order_relaxed);
    while (count > 0) {
        // A failed exchange reloads count, so the loop tests it again. The acquire-release order
        // lets the deleting thread see what other threads wrote before their releases.
        if (object->refCount_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
            if (count == 1) delete object;
            return;
        }
    }
}

void throwNullPointer() { throw DExceptionBase(ExceptionCode::NullPointerException); }

bool equals(const DPtr<DObject>& left, const DPtr<DObject>& right) {
    if (left.ptr() == right.ptr()) return true;
    // With nulls settled here, the virtual equals below runs on a real object and gets a real
    // argument.
    if (left.isNull() || right.isNull()) return false;
    return left.ptr()->equals(right.ptr());
}

}  // namespace kvt::lang
