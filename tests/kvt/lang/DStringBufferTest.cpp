/*
 * Pins down how a string buffer grows, appends, cuts and rejects bad indexes. Capacity is compared
 * as an exact number because one unit is kept for the terminator: the room needed is length plus
 * one, and when that exceeds the capacity the buffer takes the larger of the need and twice the
 * old capacity. Each test builds its own buffer, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DString.h"
#include "kvt/lang/DStringBuffer.h"

using namespace kvt::lang;

TEST(DStringBufferTest, GrowsFrom16To32OnThe16thAppendChar) {
    DStringBufferPtr buffer = dnew<DStringBuffer>();
    EXPECT_EQ(buffer->capacity(), 16);
    for (int i = 0; i < 15; ++i) buffer->appendChar(u'a');
    EXPECT_EQ(buffer->capacity(), 16) << "15 units fit (need 16)";
    buffer->appendChar(u'b');
    EXPECT_EQ(buffer->capacity(), 32) << "need = 15 + 2 = 17 > 16: doubled";
    EXPECT_EQ(buffer->length(), 16);
    EXPECT_EQ(std::u16string(buffer->toString()->units()), std::u16string(15, u'a') + u"b");
}

TEST(DStringBufferTest, GrowthTakesTheLargerOfNeedAndDouble) {
    struct Case {
        int appendUnits;
        int32_t capacity;
    };
    // All cases start from capacity 16: 15 units need 16 and fit, 16 need 17 so doubling to 32
    // wins, 40 need 41 which beats 32, and 31 need exactly 32.
    const Case cases[] = {{15, 16}, {16, 32}, {40, 41}, {31, 32}};
    for (const Case& c : cases) {
        DStringBufferPtr buffer = dnew<DStringBuffer>();
        std::u16string units(static_cast<size_t>(c.appendUnits), u'x');
        buffer->appendLiteral(units.c_str());
        EXPECT_EQ(buffer->capacity(), c.capacity) << c.appendUnits << " units appended at once";
    }
}

TEST(DStringBufferTest, FromStringAndAppend) {
    DStringBufferPtr buffer = DStringBuffer::DStringBufferFrom(DStringPtr(u"abc"));
    EXPECT_EQ(buffer->capacity(), 4);
    // A null string is appended as the text "null", not skipped and not an error.
    DStringBufferPtr same = buffer->append(DStringPtr());
    EXPECT_EQ(same.ptr(), buffer.ptr()) << "append returns the buffer itself";
    EXPECT_EQ(std::u16string(buffer->units()), u"abcnull");
    buffer->appendLiteral(u"!").appendChar(u'?');
    EXPECT_EQ(std::u16string(buffer->toString()->units()), u"abcnull!?");
    EXPECT_EQ(buffer->charAt(0), u'a');
}

TEST(DStringBufferTest, SetLengthCutsAndZeros) {
    DStringBufferPtr buffer = DStringBuffer::DStringBufferFrom(DStringPtr(u"abcd"));
    buffer->setLength(2);
    EXPECT_EQ(std::u16string(buffer->units()), u"ab");
    // Lengthening again must show zeros in place of the old "cd".
    buffer->setLength(4);
    EXPECT_EQ(std::u16string(buffer->units()), (std::u16string{u'a', u'b', 0, 0}))
        << "the cut units were zeroed";
    buffer->setLength(40);
    EXPECT_EQ(buffer->capacity(), 41);
}

TEST(DStringBufferTest, IndexErrors) {
    DStringBufferPtr buffer = DStringBuffer::DStringBufferFrom(DStringPtr(u"ab"));
    // One bad call per pass, all on the same buffer, so the final check proves that none of them
    // changed it before throwing.
    for (auto call : {0, 1, 2}) {
        try {
            if (call == 0) buffer->setLength(-1);
            if (call == 1) (void)buffer->charAt(2);
            if (call == 2) (void)buffer->charAt(-1);
            ADD_FAILURE() << "call " << call << " must throw";
        } catch (DExceptionBase& e) {
            EXPECT_EQ(e.code(), ExceptionCode::StringIndexOutOfBoundsException);
        }
    }
    EXPECT_EQ(std::u16string(buffer->units()), u"ab") << "nothing changed";
}
