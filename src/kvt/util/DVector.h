#pragma once
// A growable array of counted references. Storage starts at 16 slots and at
// least doubles when it runs out; it never shrinks.
//
// Raw pointers handed out (elementAt, the enumerator) carry no count. Every
// removal puts the vector right before it releases anything, so a destructor
// that reaches back into the vector finds it consistent.

#include <cstdint>
#include <memory>

#include "kvt/lang/DObject.h"
#include "kvt/lang/DObjectArray.ptr.h"
#include "kvt/util/DEnumeration.h"
#include "kvt/util/DVector.ptr.h"

namespace kvt::util {

class DVector : public kvt::lang::DObject {
public:
    DVector();
    // Releases the elements in index order.
    ~DVector() override;

    int32_t size() const { return size_; }
    int32_t capacity() const { return capacity_; }

    // NullPointerException for a null object (the vector unchanged).
    void addElement(kvt::lang::DObjectPtr object);
    // ArrayIndexOutOfBoundsException outside 0 .. size-1.
    kvt::lang::DObject* elementAt(int32_t index) const;
    // Moves the elements above index down by one; same bounds test as elementAt.
    void removeElementAt(int32_t index);
    // Keeps the capacity.
    void removeAllElements();
    // Matches by the element's equals applied to object, from index 0 up.
    bool contains(kvt::lang::DObjectPtr object) const;
    // The lowest matching index, -1 if none.
    int32_t indexOf(kvt::lang::DObjectPtr object) const;
    // Removes the lowest match; false when there is none.
    bool removeElement(kvt::lang::DObjectPtr object);
    // Copies the first min(size, length) elements; the rest of the array stays.
    void copyInto(kvt::lang::DObjectArrayPtr array) const;
    // Shrinking releases the elements cut off; growing adds null slots.
    // ArrayIndexOutOfBoundsException for n < 0 (the vector unchanged).
    void setSize(int32_t n);

    // Sees elements added while it walks; keeps the vector alive.
    DEnumerationPtr elements();

    class DEnumerator : public DEnumeration {
    public:
        explicit DEnumerator(DVectorPtr vector) : vector_(std::move(vector)) {}
        bool hasMoreElements() override;
        // Null once no element remains.
        kvt::lang::DObject* nextElement() override;

    private:
        DVectorPtr vector_;
        int32_t index_ = 0;
    };

private:
    void ensureCapacity(int32_t need);

    int32_t capacity_;
    int32_t size_ = 0;
    std::unique_ptr<kvt::lang::DObjectPtr[]> elements_;
};

}  // namespace kvt::util
