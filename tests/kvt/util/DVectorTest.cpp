/*
 * Checks a growable vector of reference-counted objects: its capacity, its bounds, its search by
 * equals, and above all the moment it lets go of an element. Probe makes that moment visible by
 * writing its id to a log, or running a hook, in its destructor. The fixture's filled hands each
 * new probe straight to the vector, which then holds the only reference, so the log shows at once
 * what a removal released and in which order. The later tests cover copying into an array, the
 * enumerator, and destructors that look back into the vector.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DObjectArray.h"
#include "kvt/lang/DString.h"
#include "kvt/util/DVector.h"
#include "kvt/util/DVectorArray.h"
#include "support/TestHelpers.h"

namespace {

using testsupport::thrownCode;

using kvt::lang::DExceptionBase;
using kvt::lang::dnew;
using kvt::lang::DObject;
using kvt::lang::DObjectArray;
using kvt::lang::DObjectPtr;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::util::DEnumerationPtr;
using kvt::util::DVector;
using kvt::util::DVectorPtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

// Writes its id to a log when it dies and may run a hook there; equal by id.
class Probe : public DObject {
public:
    // The log is borrowed, not owned, and has to outlive the probe. Pass null for a probe whose
    // death should leave no trace, such as a search key.
    Probe(int id, std::vector<int>* log, std::function<void()> onDestroy = {})
        : id_(id), log_(log), onDestroy_(std::move(onDestroy)) {}
    // The id is logged before the hook runs, so a hook that reads the log already finds this probe
    // in it.
    ~Probe() override {
        if (log_ != nullptr) log_->push_back(id_);
        if (onDestroy_) onDestroy_();
    }
    // dynamic_cast gives null for a null argument and for an object of another class, so both
    // compare unequal instead of failing.
    bool equals(DObject* other) override {
        auto* probe = dynamic_cast<Probe*>(other);
        return probe != nullptr && probe->id_ == id_;
    }
    int id() const { return id_; }

private:
    int id_;
    std::vector<int>* log_;
    std::function<void()> onDestroy_;
};

// The cast is unchecked: the slot must hold a Probe, so this is not for vectors of strings or for
// the null slots that setSize creates.
int idAt(const DVectorPtr& vector, int32_t index) {
    return static_cast<Probe*>(vector->elementAt(index))->id();
}

std::vector<int> ids(const DVectorPtr& vector) {
    std::vector<int> result;
    for (int32_t i = 0; i < vector->size(); ++i) result.push_back(idAt(vector, i));
    return result;
}

class DVectorTest : public testing::Test {
protected:
    // A vector of probes 0 .. n-1 logging into log.
    DVectorPtr filled(int n) {
        DVectorPtr vector = dnew<DVector>();
        for (int i = 0; i < n; ++i) vector->addElement(dnew<Probe>(i, &log));
        return vector;
    }

    // Probes keep this address. The vectors are locals of the test bodies and so die before the
    // fixture, while the log still exists.
    std::vector<int> log;
};

// Capacity doubles only when an element no longer fits: the 16th add still fits in 16, the 17th
// makes it 32, the 33rd makes it 64 and the 65th makes it 128.
TEST_F(DVectorTest, GrowsByDoublingFromSixteen) {
    DVectorPtr vector = dnew<DVector>();
    EXPECT_EQ(vector->capacity(), 16);
    EXPECT_EQ(vector->size(), 0);
    struct Step {
        int adds;  // total after this step
        int32_t capacity;
    };
    const std::vector<Step> steps = {{16, 16}, {17, 32}, {32, 32}, {33, 64}, {65, 128}};
    int added = 0;
    for (const Step& step : steps) {
        // added carries on from step to step, so the steps add 16, 1, 15, 1 and 32 probes, and
        // each id equals its index.
        for (; added < step.adds; ++added) vector->addElement(dnew<Probe>(added, nullptr));
        SCOPED_TRACE("after " + std::to_string(step.adds) + " adds");
        EXPECT_EQ(vector->capacity(), step.capacity);
        EXPECT_EQ(vector->size(), step.adds);
    }
    for (int32_t i = 0; i < vector->size(); ++i)
        ASSERT_EQ(idAt(vector, i), i) << "order kept by growth";
}

TEST_F(DVectorTest, IndexOutsideTheElementsThrows) {
    struct Case {
        const char* name;
        int size;
        int32_t index;
    };
    // Index 3 of 3 elements lies well inside the capacity of 16, so the check has to be against
    // the size, not the allocated slots.
    const std::vector<Case> cases = {
        {"negative", 3, -1},           {"at size", 3, 3},
        {"empty at 0", 0, 0},          {"lowest int", 3, INT32_MIN},
        {"highest int", 3, INT32_MAX}, {"at size 2", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DVectorPtr vector = filled(c.size);
        EXPECT_EQ(thrownCode([&] { vector->elementAt(c.index); }),
                  ExceptionCode::ArrayIndexOutOfBoundsException);
        EXPECT_EQ(thrownCode([&] { vector->removeElementAt(c.index); }),
                  ExceptionCode::ArrayIndexOutOfBoundsException);
        EXPECT_EQ(vector->size(), c.size) << "a failed removal leaves the vector as it was";
    }
}

// addElement takes no null, although setSize can leave null slots behind; the refused call must
// not change the size or the elements.
TEST_F(DVectorTest, NullElementIsRefused) {
    DVectorPtr vector = filled(2);
    EXPECT_EQ(thrownCode([&] { vector->addElement(nullptr); }),
              ExceptionCode::NullPointerException);
    EXPECT_EQ(ids(vector), (std::vector<int>{0, 1}));
}

TEST_F(DVectorTest, RemoveElementAtShiftsDownAndReleases) {
    DVectorPtr vector = filled(3);
    vector->removeElementAt(0);
    EXPECT_EQ(ids(vector), (std::vector<int>{1, 2}));
    EXPECT_EQ(log, (std::vector<int>{0})) << "the removed element is released";
    // Index 1 now means probe 2, since the first removal moved probes 1 and 2 down to slots 0 and
    // 1.
    vector->removeElementAt(1);
    EXPECT_EQ(ids(vector), (std::vector<int>{1}));
    EXPECT_EQ(log, (std::vector<int>{0, 2}));
}

TEST_F(DVectorTest, RemoveAllElementsReleasesInIndexOrderAndKeepsCapacity) {
    DVectorPtr vector = filled(20);
    vector->removeAllElements();
    EXPECT_EQ(vector->size(), 0);
    // Twenty elements had pushed the capacity from 16 to 32, and emptying the vector does not
    // shrink it.
    EXPECT_EQ(vector->capacity(), 32);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(log, expected);
    // The emptied vector must still take elements, starting again at index 0.
    vector->addElement(dnew<Probe>(7, nullptr));
    EXPECT_EQ(ids(vector), (std::vector<int>{7}));
}

TEST_F(DVectorTest, SetSizeCutsOrGrows) {
    DVectorPtr vector = filled(3);
    vector->setSize(1);
    EXPECT_EQ(vector->size(), 1);
    EXPECT_EQ(log, (std::vector<int>{1, 2})) << "elements 1 and 2 released in order";
    EXPECT_EQ(idAt(vector, 0), 0);

    // The capacity is still 16 here. Doubling would give 32, too few for 40, so it becomes exactly
    // 40.
    vector->setSize(40);
    EXPECT_EQ(vector->size(), 40);
    EXPECT_EQ(vector->capacity(), 40) << "room for n when n beats twice the capacity";
    for (int32_t i = 1; i < 40; ++i) ASSERT_EQ(vector->elementAt(i), nullptr) << "new slot " << i;
    // The search has to step over the null slots 1 to 39 without calling equals on them; slot 0
    // holds id 0, which does not match 5.
    EXPECT_EQ(vector->indexOf(dnew<Probe>(5, nullptr)), -1) << "null slots match nothing";

    EXPECT_EQ(thrownCode([&] { vector->setSize(-1); }),
              ExceptionCode::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(vector->size(), 40);
}

TEST_F(DVectorTest, SearchesByEqualsFromTheLowestIndex) {
    DVectorPtr vector = dnew<DVector>();
    for (const char16_t* text : {u"a", u"b", u"a", u"c"}) vector->addElement(DStringPtr(text));
    // A plain pointer to the second of two equal strings. Only identity can tell later which of
    // the two was removed.
    DObject* secondA = vector->elementAt(2);

    EXPECT_TRUE(vector->contains(DStringPtr(u"c")));
    EXPECT_FALSE(vector->contains(DStringPtr(u"d")));
    EXPECT_EQ(vector->indexOf(DStringPtr(u"a")), 0) << "an equal text, not the same object";
    EXPECT_EQ(vector->indexOf(DStringPtr(u"d")), -1);

    EXPECT_TRUE(vector->removeElement(DStringPtr(u"a")));
    EXPECT_EQ(vector->size(), 3);
    // From a, b, a, c the first a goes and the rest move down, so the second a is now at index 1.
    EXPECT_EQ(vector->elementAt(1), secondA) << "only the lowest match goes";
    EXPECT_FALSE(vector->removeElement(DStringPtr(u"d")));
    EXPECT_EQ(vector->size(), 3);
}

TEST_F(DVectorTest, CopyIntoFillsAsFarAsBothReach) {
    struct Case {
        int size;
        int32_t length;
        int copied;
    };
    // The smaller of size and length decides. With 3 elements and 5 slots, slots 3 and 4 stay
    // untouched; with 2 slots the third element is left out and nothing is thrown.
    const std::vector<Case> cases = {{3, 5, 3}, {3, 2, 2}, {0, 2, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", length " + std::to_string(c.length));
        DVectorPtr vector = filled(c.size);
        auto array = dnew<DObjectArray>(c.length);
        // The marker tells a slot that was left alone from one that was overwritten with null.
        DObjectPtr marker = dnew<Probe>(99, nullptr);
        for (int32_t i = 0; i < c.length; ++i) array->at(i) = marker;
        vector->copyInto(array);
        for (int32_t i = 0; i < c.length; ++i) {
            // Compares pointers, so the array must share the vector's objects and not hold copies.
            // elementAt is reached only for copied slots, as it throws beyond the size.
            DObject* expected = i < c.copied ? vector->elementAt(i) : marker.ptr();
            EXPECT_EQ(array->at(i).ptr(), expected) << "slot " << i;
        }
    }
    DVectorPtr vector = filled(1);
    EXPECT_EQ(thrownCode([&] { vector->copyInto(nullptr); }), ExceptionCode::NullPointerException);
}

// The enumerator reads the live vector, not a snapshot, and holds a reference to it. Past the end
// nextElement returns null and does not throw.
TEST_F(DVectorTest, EnumeratorSeesLateElementsAndKeepsTheVectorAlive) {
    DVectorPtr vector = filled(2);
    DEnumerationPtr walk = vector->elements();
    ASSERT_TRUE(walk->hasMoreElements());
    EXPECT_EQ(static_cast<Probe*>(walk->nextElement())->id(), 0);
    vector->addElement(dnew<Probe>(2, &log));
    // Drops the test's own handle, so from here on only the enumerator keeps the vector and its
    // probes alive.
    vector = nullptr;
    EXPECT_TRUE(log.empty()) << "the enumerator holds the vector";

    std::vector<int> rest;
    while (walk->hasMoreElements()) rest.push_back(static_cast<Probe*>(walk->nextElement())->id());
    EXPECT_EQ(rest, (std::vector<int>{1, 2})) << "an element added meanwhile is seen";
    EXPECT_EQ(walk->nextElement(), nullptr);

    walk = nullptr;
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2})) << "the last reference frees vector and elements";
}

TEST_F(DVectorTest, DestructorOfARemovedElementFindsTheVectorConsistent) {
    DVectorPtr vector = dnew<DVector>();
    // The hooks capture a plain pointer because a counted one would close a circle: the vector
    // holds the probes, their hooks would hold the vector, and neither would be freed.
    DVector* raw = vector.ptr();
    // Dying, an element walks the vector as its owner's code would.
    std::vector<std::vector<int>> seen;
    auto walk = [raw, &seen] {
        std::vector<int> now;
        for (int32_t i = 0; i < raw->size(); ++i) {
            DObject* element = raw->elementAt(i);
            // A null slot is recorded as -1, so a hole left during a removal would show up in the
            // expected lists.
            now.push_back(element == nullptr ? -1 : static_cast<Probe*>(element)->id());
        }
        seen.push_back(now);
    };
    // Probes 0, 2, 3 and 5 record a walk when they die; 1 and 4 die silently.
    vector->addElement(dnew<Probe>(0, nullptr, walk));
    vector->addElement(dnew<Probe>(1, nullptr));
    vector->addElement(dnew<Probe>(2, nullptr, walk));
    vector->addElement(dnew<Probe>(3, nullptr, walk));
    vector->addElement(dnew<Probe>(4, nullptr));
    vector->addElement(dnew<Probe>(5, nullptr, walk));

    vector->removeElementAt(0);
    // The search key is a second probe with id 2 but no hook, so its own death adds no walk.
    EXPECT_TRUE(vector->removeElement(dnew<Probe>(2, nullptr)));
    // Cuts 1, 3, 4, 5 to three elements; probe 5 dies and sees 1, 3, 4.
    vector->setSize(3);
    // Of the remaining 1, 3, 4 only probe 3 has a hook, and it already sees an empty vector. This
    // call also has to come before the test ends: seen is declared after vector and dies first, so
    // no hooked probe may be left to write to it.
    vector->removeAllElements();
    const std::vector<std::vector<int>> expected = {{1, 2, 3, 4, 5}, {1, 3, 4, 5}, {1, 3, 4}, {}};
    EXPECT_EQ(seen, expected) << "each walk sees the vector after the removal, no empty slot";
}

// The array keeps the vector alive after the temporary handle from filled is gone; a slot that was
// not set reads as null.
TEST_F(DVectorTest, VectorArrayHoldsVectors) {
    auto array = dnew<kvt::util::DVectorArray>(2);
    array->set(0, filled(1));
    EXPECT_EQ(array->get(0)->size(), 1);
    EXPECT_EQ(array->get(1), nullptr);
}

}  // namespace
