#pragma once
// A fixed-length array of counted references, every access bounds-tested.
// The length is kept as given, also when it is 0 or negative (no storage then).

#include <cstdint>
#include <memory>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DObjectArray.ptr.h"

namespace kvt::lang {

class DObjectArray : public DObject {
public:
    explicit DObjectArray(int32_t length);
    // Releases the elements in index order.
    ~DObjectArray() override;

    int32_t length() const { return length_; }
    // The slot itself; ArrayIndexOutOfBoundsException outside 0 .. length-1.
    DObjectPtr& at(int32_t index);
    const DObjectPtr& at(int32_t index) const;

    // "DObjectArray" when empty, else element 0's class name + "Array".
    // NOTE: built in one static buffer that the next call overwrites.
    const char* typedClassName() const;

private:
    std::unique_ptr<DObjectPtr[]> elements_;
    int32_t length_;
};

// Copies count references from source[sourcePos] to target[targetPos]; the
// count is cut to the room in the target, a copy between two arrays stops when
// the source runs out, and a copy within one array is safe for overlapping
// ranges (a source range past the end throws before the target changes).
void arraycopy(DObjectArrayPtr source, int32_t sourcePos, DObjectArrayPtr target, int32_t targetPos,
               int32_t count);

}  // namespace kvt::lang
