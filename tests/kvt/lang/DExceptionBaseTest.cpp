/*
 * Checks which handler takes an exception, decided from the bits of its code, and how a code
 * becomes a name. handlerTakes throws a code inside two nested try blocks: the inner handler hands
 * it to rethrowUnlessClass, and the outer one catches whatever is passed on, so true or false
 * tells where the exception ended. The exhaustive tests run over the shared kAllCodes table, and a
 * code left out of it is not covered by them.
 */
#include <gtest/gtest.h>

#include <string>

#include "kvt/lang/DExceptionBase.h"

using namespace kvt::lang;

namespace {

// Each entry has the bit 0x04000000 set, which is why a handler for that bare value takes them
// all.
const uint32_t kAllCodes[] = {
    0x04000000, 0x06000000, 0x05000000, 0x05800000, 0x05400000, 0x04200000, 0x04000001, 0x04000002,
    0x04000004, 0x04000008, 0x04000010, 0x04000020, 0x04000040, 0x06000001, 0x06000002, 0x06000004,
    0x06000008, 0x06000010, 0x06000020, 0x06000040, 0x06000080, 0x06000100, 0x05000001, 0x05000002,
    0x05000004, 0x05000008, 0x05000010, 0x05000020, 0x05000040, 0x05000080, 0x04100000, 0x05000100,
    0x05800001, 0x05800002, 0x05400001, 0x05400002, 0x04200001, 0x04200002, 0x04200004, 0x04200008,
};

std::u16string nameOf(uint32_t code) { return exceptionName(code); }

// Throws `code` into a handler for `handled`; reports whether that handler took it,
// and checks that anything it passed on is the same exception unchanged.
bool handlerTakes(uint32_t handled, uint32_t code) {
    try {
        try {
            throw DExceptionBase(code);
        } catch (DExceptionBase& e) {
            // Returns normally when the class matches, otherwise leaves by throwing, so the next
            // line is reached only for a taken code. The call has to stay inside the catch block,
            // because a bare throw needs an exception that is being handled.
            rethrowUnlessClass(e, handled);
            return true;
        }
    } catch (DExceptionBase& passedOn) {
        EXPECT_EQ(passedOn.code(), code) << "a rethrow must pass the code on unchanged";
        return false;
    }
}

}  // namespace

TEST(DExceptionBaseTest, ExceptionHandlerTakesEveryCode) {
    for (uint32_t code : kAllCodes) {
        EXPECT_TRUE(handlerTakes(ExceptionCode::Exception, code)) << std::hex << code;
    }
}

TEST(DExceptionBaseTest, BitRuleOverTheTable) {
    for (uint32_t handled : kAllCodes) {
        for (uint32_t code : kAllCodes) {
            // A handler takes a code that has at least all of the handler's bits. For handler
            // 0x06000000, code 0x06000002 masks to 0x06000000 and is taken, while 0x04000001 masks
            // to 0x04000000 and passes on.
            bool expected = (code & handled) == handled;
            EXPECT_EQ(handlerTakes(handled, code), expected)
                << "handler " << std::hex << handled << " for code " << code;
        }
    }
}

TEST(DExceptionBaseTest, NamedCases) {
    struct Case {
        uint32_t handled;
        uint32_t code;
        bool taken;
    };
    // Taking is not symmetric: the wider code takes the narrower one, never the reverse. The
    // ClassNotFoundException row shows that the bits alone decide, even between names that do not
    // suggest a relation.
    const Case cases[] = {
        {ExceptionCode::IOException, ExceptionCode::EOFException, true},
        {ExceptionCode::IOException, ExceptionCode::NullPointerException, false},
        {ExceptionCode::EOFException, ExceptionCode::IOException, false},
        {ExceptionCode::ClassNotFoundException, ExceptionCode::ArithmeticException, true},
        {ExceptionCode::StringIndexOutOfBoundsException,
         ExceptionCode::ArrayIndexOutOfBoundsException, false},
        {ExceptionCode::IndexOutOfBoundsException, ExceptionCode::StringIndexOutOfBoundsException,
         true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handlerTakes(c.handled, c.code), c.taken)
            << std::hex << c.handled << " / " << c.code;
    }
}

TEST(DExceptionBaseTest, RethrowPassesTheSameObject) {
    DExceptionBase* original = nullptr;
    try {
        try {
            throw DExceptionBase(ExceptionCode::NullPointerException);
        } catch (DExceptionBase& e) {
            // Only the address is kept. It can be compared later because a rethrow keeps the
            // exception object alive until the outer handler ends.
            original = &e;
            rethrowUnlessClass(e, ExceptionCode::IOException);
            FAIL() << "the IOException handler must not take a NullPointerException";
        }
    } catch (DExceptionBase& e) {
        EXPECT_EQ(&e, original) << "throw; rethrows the very exception object";
    }
}

TEST(DExceptionBaseTest, NamesOfKnownAndUnknownCodes) {
    EXPECT_EQ(nameOf(0x06000002), u"EOFException");
    EXPECT_EQ(nameOf(0x04000000), u"Exception");
    EXPECT_EQ(nameOf(0x04200008), u"RecordStoreNotOpenException");
    EXPECT_EQ(nameOf(0x00012345), u"12345");
    EXPECT_EQ(nameOf(0), u"0");
    EXPECT_EQ(nameOf(0x04000003), u"4000003") << "a code is matched whole, not by bits";
    EXPECT_EQ(nameOf(0x80000000), u"-80000000") << "written as the signed hex formatting does";
}

TEST(DExceptionBaseTest, EveryTableCodeHasAName) {
    for (uint32_t code : kAllCodes) {
        std::u16string name = nameOf(code);
        // The length is tested first because size() - 9 would wrap around for a shorter name and
        // make substr throw.
        EXPECT_TRUE(name.size() >= 9 && name.substr(name.size() - 9) == u"Exception")
            << std::hex << code;
    }
}
