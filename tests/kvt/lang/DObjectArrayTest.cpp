/*
 * Exercises the array classes: lengths, index checks, class names, typed reads, rows of
 * two-dimensional arrays, and arraycopy. The arraycopy tests fill arrays through numbered and read
 * them back through values, so a whole array is compared in one step and each element shows where
 * it came from. Failing calls run inside thrownCode, whose result is compared with the expected
 * exception code. The failure tests also read the target afterwards, since a refused copy must not
 * have moved anything.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DMath.h"
#include "kvt/lang/DObjectArray.h"
#include "kvt/lang/DStringArray.h"
#include "kvt/lang/DbyteArray.h"
#include "kvt/lang/DbyteArray2d.h"
#include "kvt/lang/DintArray.h"
#include "kvt/lang/DintArray2d.h"
#include "kvt/lang/DshortArray.h"
#include "support/TestHelpers.h"

using namespace kvt::lang;
using testsupport::thrownCode;

namespace {

// An object array of DIntegers 0 .. n-1 (value -1 marks a null slot when read back).
DObjectArrayPtr numbered(int32_t n, int32_t base = 0) {
    // Copy tests give the source a base of 100, so a copied 100 cannot be mistaken for an
    // untouched 0 in the target.
    DObjectArrayPtr array = dnew<DObjectArray>(n);
    for (int32_t i = 0; i < n; ++i) array->at(i) = dnew<DInteger>(base + i);
    return array;
}

std::vector<int32_t> values(const DObjectArrayPtr& array) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < array->length(); ++i) {
        // The cast is unchecked, so the array may hold only DIntegers and nulls. The null test has
        // to come before intValue is called.
        auto* integer = static_cast<DInteger*>(array->at(i).ptr());
        out.push_back(integer == nullptr ? -1 : integer->intValue());
    }
    return out;
}

}  // namespace

TEST(DObjectArrayTest, LengthsBelowOneHaveNoElements) {
    for (int32_t length : {0, -1, -7}) {
        SCOPED_TRACE(length);
        DObjectArrayPtr objects = dnew<DObjectArray>(length);
        DbyteArrayPtr bytes = dnew<DbyteArray>(length);
        DintArrayPtr ints = dnew<DintArray>(length);
        // A negative length is kept and not raised to 0, so code that uses length() as a size must
        // expect values below zero.
        EXPECT_EQ(objects->length(), length) << "the length reads back as given";
        EXPECT_EQ(bytes->length(), length);
        EXPECT_EQ(bytes->data(), nullptr) << "no storage below length 1";
        // No index is valid here, not even 0, and -1 must be refused although it is greater than a
        // length of -7.
        for (int32_t index : {-1, 0, 1}) {
            EXPECT_EQ(thrownCode([&] { (void)objects->at(index); }),
                      ExceptionCode::ArrayIndexOutOfBoundsException);
            EXPECT_EQ(thrownCode([&] { (void)bytes->at(index); }),
                      ExceptionCode::ArrayIndexOutOfBoundsException);
            EXPECT_EQ(thrownCode([&] { (void)ints->at(index); }),
                      ExceptionCode::ArrayIndexOutOfBoundsException);
        }
        // Without a first element to ask, the name falls back to the plain array name instead of
        // throwing.
        EXPECT_STREQ(objects->typedClassName(), "DObjectArray");
    }
}

TEST(DObjectArrayTest, NumberArraysAreZeroFilledAndBounded) {
    DbyteArrayPtr bytes = dnew<DbyteArray>(3);
    DshortArrayPtr shorts = dnew<DshortArray>(3);
    DintArrayPtr ints = dnew<DintArray>(3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bytes->at(i), 0);
        EXPECT_EQ(shorts->at(i), 0);
        EXPECT_EQ(ints->at(i), 0);
    }
    // The lowest signed byte: an element read as unsigned would come back as 128.
    bytes->at(2) = -128;
    EXPECT_EQ(bytes->at(2), -128);
    EXPECT_EQ(thrownCode([&] { (void)bytes->at(3); }),
              ExceptionCode::ArrayIndexOutOfBoundsException);
    EXPECT_EQ(thrownCode([&] { (void)bytes->at(-1); }),
              ExceptionCode::ArrayIndexOutOfBoundsException);
}

TEST(DObjectArrayTest, ClassNames) {
    EXPECT_STREQ(dnew<DbyteArray>(1)->getClassName(), "DbyteArray");
    EXPECT_STREQ(dnew<DshortArray>(1)->getClassName(), "DshortArray");
    EXPECT_STREQ(dnew<DintArray>(1)->getClassName(), "DintArray");
    EXPECT_STREQ(dnew<DbyteArray2d>(1)->getClassName(), "DbyteArray2d");
    EXPECT_STREQ(dnew<DintArray2d>(1)->getClassName(), "DintArray2d");
    EXPECT_STREQ(dnew<DObjectArray>(1)->getClassName(), "DObject");
    EXPECT_STREQ(dnew<DStringArray>(1)->getClassName(), "DObject")
        << "string arrays keep the root name";

    // The typed name follows the element stored, here DInteger. An array of length 1 or more whose
    // first slot is null cannot answer and throws, unlike the empty arrays above.
    DObjectArrayPtr integers = numbered(2);
    EXPECT_STREQ(integers->typedClassName(), "DIntegerArray");
    DObjectArrayPtr nullFirst = dnew<DObjectArray>(1);
    EXPECT_EQ(thrownCode([&] { (void)nullFirst->typedClassName(); }),
              ExceptionCode::NullPointerException);
}

TEST(DObjectArrayTest, TypedArrayGivesElementsOfItsClassOnly) {
    DStringArrayPtr strings = dnew<DStringArray>(2);
    strings->set(0, DStringPtr(u"a"));
    // The untyped slot accepts any DObject, so the class can only be checked when get reads the
    // element. The result is null, not an exception.
    strings->at(1) = dnew<DInteger>(1);  // a stray store through the untyped slot
    EXPECT_TRUE(strings->get(0)->equalsLiteral(u"a"));
    EXPECT_TRUE(strings->get(1).isNull()) << "an element of another class never reads as a string";
}

TEST(DObjectArrayTest, TwoDimensionalRowsAreSeparate) {
    DintArray2dPtr filled = DintArray2d::DintArray2dFilled(2, 3);
    // Writing in one row and reading the same column of the other would expose a row object shared
    // by both.
    filled->get(0)->at(2) = 7;
    EXPECT_EQ(filled->get(1)->at(2), 0);
    EXPECT_EQ(filled->get(0)->length(), 3);
    // Giving only the number of rows leaves each row null until one is stored; DintArray2dFilled
    // creates the rows as well.
    DintArray2dPtr ragged = dnew<DintArray2d>(2);
    EXPECT_TRUE(ragged->get(0).isNull());
}

TEST(DObjectArrayTest, ArraycopyBetweenTwoArrays) {
    struct Case {
        const char* what;
        int32_t sourceLength, sourcePos, targetLength, targetPos, count;
        std::vector<int32_t> target;
    };
    // In the second row the target has 3 - 1 = 2 free slots, so the count of 5 becomes 2 and slots
    // 1 and 2 get 100 and 101. In the third only element 102 is left after position 2, and the
    // other target slots keep 1, 2 and 3. A source position equal to the length is allowed and
    // copies nothing.
    const std::vector<Case> cases = {
        {"plain copy", 3, 0, 3, 0, 3, {100, 101, 102}},
        {"count cut to the room in the target", 5, 0, 3, 1, 5, {0, 100, 101}},
        {"stops quietly when the source runs out", 3, 2, 4, 0, 4, {102, 1, 2, 3}},
        {"zero count", 3, 0, 3, 0, 0, {0, 1, 2}},
        {"source position at its length", 3, 3, 3, 0, 2, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DObjectArrayPtr source = numbered(c.sourceLength, 100);
        DObjectArrayPtr target = numbered(c.targetLength);
        arraycopy(source, c.sourcePos, target, c.targetPos, c.count);
        EXPECT_EQ(values(target), c.target);
    }
}

TEST(DObjectArrayTest, ArraycopyWithinOneArrayOverlapsBothWays) {
    DObjectArrayPtr up = numbered(5);
    // Source and target overlap in slots 1 to 3. Copying from the front would read slots it had
    // just written and fill the array with 0, so this direction has to run from the back.
    arraycopy(up, 0, up, 1, 4);
    EXPECT_EQ(values(up), (std::vector<int32_t>{0, 0, 1, 2, 3})) << "shift up without smearing";
    DObjectArrayPtr down = numbered(5);
    // Here the front has to go first. The last slot is outside the target range and keeps its 4.
    arraycopy(down, 1, down, 0, 4);
    EXPECT_EQ(values(down), (std::vector<int32_t>{1, 2, 3, 4, 4})) << "shift down";
}

TEST(DObjectArrayTest, ArraycopyFailuresLeaveTheTargetUnchanged) {
    struct Case {
        const char* what;
        bool nullSource, nullTarget, sameArray;
        int32_t sourcePos, targetPos, count;
        uint32_t code;
    };
    // The arrays hold 4 elements, so position 5 is past the end. The last row asks for slots 3 to
    // 5 of a single array: within one array that is an error with its own code, whereas between
    // two arrays a short source just ends the copy.
    const std::vector<Case> cases = {
        {"null source", true, false, false, 0, 0, 1, ExceptionCode::NullPointerException},
        {"null target", false, true, false, 0, 0, 1, ExceptionCode::NullPointerException},
        {"negative source position", false, false, false, -1, 0, 1,
         ExceptionCode::IndexOutOfBoundsException},
        {"negative target position", false, false, false, 0, -1, 1,
         ExceptionCode::IndexOutOfBoundsException},
        {"negative count", false, false, false, 0, 0, -1, ExceptionCode::IndexOutOfBoundsException},
        {"source position past its length", false, false, false, 5, 0, 1,
         ExceptionCode::IndexOutOfBoundsException},
        {"target position past its length", false, false, false, 0, 5, 1,
         ExceptionCode::IndexOutOfBoundsException},
        {"same array, source range past the end", false, false, true, 3, 0, 3,
         ExceptionCode::ArrayIndexOutOfBoundsException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DObjectArrayPtr target = numbered(4);
        // Copying the reference makes both names point to one object, which is what selects the
        // rules for a copy within one array.
        DObjectArrayPtr source = c.sameArray ? target : numbered(4, 100);
        uint32_t code = thrownCode([&] {
            // The null is put in only for the call, so target still refers to its array and can be
            // checked afterwards, even in the null target row.
            arraycopy(c.nullSource ? DObjectArrayPtr() : source, c.sourcePos,
                      c.nullTarget ? DObjectArrayPtr() : target, c.targetPos, c.count);
        });
        EXPECT_EQ(code, c.code);
        // For the same-array row this shows that the range is checked before the first store:
        // moving element 3 to slot 0 and then failing would leave 3, 1, 2, 3.
        EXPECT_EQ(values(target), (std::vector<int32_t>{0, 1, 2, 3}));
    }
}

TEST(DObjectArrayTest, ArraycopySharesReferences) {
    DObjectArrayPtr source = numbered(1);
    DObjectArrayPtr target = dnew<DObjectArray>(1);
    arraycopy(source, 0, target, 0, 1);
    EXPECT_EQ(source->at(0).ptr(), target->at(0).ptr());
    // Dropping the source array also drops its reference to the element, so the target's reference
    // alone must keep the DInteger alive.
    source.release();
    EXPECT_EQ(values(target), std::vector<int32_t>{0}) << "the copy holds its own count";
}

TEST(DObjectArrayTest, AbsInt) {
    // -INT32_MAX is the lowest value with a positive counterpart; one below it, INT32_MIN comes
    // back unchanged.
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},
                                                 {5, 5},
                                                 {-5, 5},
                                                 {INT32_MAX, INT32_MAX},
                                                 {INT32_MIN, INT32_MIN},
                                                 {-INT32_MAX, INT32_MAX}};
    for (auto [v, expected] : cases) EXPECT_EQ(absInt(v), expected) << v;
}
