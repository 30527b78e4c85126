/*
 * Throws exceptions by class code, turns a code into its name and stores the message text an
 * exception carries. Names come from a fixed table searched row by row; a code without a row is
 * spelled in hex into the static buffer below, so the returned pointer refers either to a constant
 * or to that buffer.
 */
#include "kvt/lang/DExceptionBase.h"

#include <algorithm>

namespace kvt::lang {

namespace {

struct ExceptionNameRow {
    uint32_t code;
    const char16_t* name;
};

// The codes repeat those of ExceptionCode in the header. A class added there needs a row here too,
// or its name comes out as hex.
constexpr ExceptionNameRow kExceptionNames[] = {
    {0x04000000, u"Exception"},
    {0x06000000, u"IOException"},
    {0x05000000, u"RuntimeException"},
    {0x05800000, u"IndexOutOfBoundsException"},
    {0x05400000, u"IllegalArgumentException"},
    {0x04200000, u"RecordStoreException"},
    {0x04000001, u"ClassNotFoundException"},
    {0x04000002, u"IllegalAccessException"},
    {0x04000004, u"InterruptedException"},
    {0x04000008, u"InstantiationException"},
    {0x04000010, u"MediaException"},
    {0x04000020, u"MIDletStateChangeException"},
    {0x04000040, u"VideoException"},
    {0x06000001, u"ConnectionNotFoundException"},
    {0x06000002, u"EOFException"},
    {0x06000004, u"InterruptedIOException"},
    {0x06000008, u"UnsupportedEncodingException"},
    {0x06000010, u"UTFDataFormatException"},
    {0x06000020, u"CertificateException"},
    {0x06000040, u"DBluetoothStateException"},
    {0x06000080, u"DBluetoothConnectionException"},
    {0x06000100, u"DServiceRegistrationException"},
    {0x05000001, u"ArithmeticException"},
    {0x05000002, u"ArrayStoreException"},
    {0x05000004, u"ClassCastException"},
    {0x05000008, u"EmptyStackException"},
    {0x05000010, u"IllegalMonitorStateException"},
    {0x05000020, u"NegativeArraySizeException"},
    {0x05000040, u"NoSuchElementException"},
    {0x05000080, u"NullPointerException"},
    {0x04100000, u"SecurityException"},
    {0x05000100, u"IllegalStateException"},
    {0x05800001, u"ArrayIndexOutOfBoundsException"},
    {0x05800002, u"StringIndexOutOfBoundsException"},
    {0x05400001, u"IllegalThreadStateException"},
    {0x05400002, u"NumberFormatException"},
    {0x04200001, u"InvalidRecordIDException"},
    {0x04200002, u"RecordStoreFullException"},
    {0x04200004, u"RecordStoreNotFoundException"},
    {0x04200008, u"RecordStoreNotOpenException"},
};

// A sign, eight hex digits and the terminator.
char16_t unknownCodeName[10];

}  // namespace

void throwException(uint32_t code) { throw DExceptionBase(code); }

const char16_t* exceptionName(uint32_t code) {
    for (const ExceptionNameRow& row : kExceptionNames) {
        // Matches the exact code, not the class bits that isA tests: 0x06000003 holds every bit of
        // IOException but has no row, so it yields "6000003".
        if (row.code == code) return row.name;
    }
    // Written as the signed hex formatting writes the code: a set bit 31 gives
    // a minus sign and the magnitude.
    int length = 0;
    uint32_t magnitude = code;
    if ((code & 0x80000000u) != 0) {
        unknownCodeName[length++] = u'-';
        // Unsigned negation is defined for every code: 0xffffffff becomes 1 and prints as "-1".
        // 0x80000000 stays itself and prints as "-80000000", the longest text, which fills all ten
        // units with its terminator.
        magnitude = 0u - code;
    }
    char16_t digits[8];
    int count = 0;
    // The digits come out lowest first, so they are gathered here and copied backwards below.
    // Testing after the step gives code 0 its one digit.
    do {
        digits[count++] = u"0123456789abcdef"[magnitude & 0xFu];
        magnitude >>= 4;
    } while (magnitude != 0);
    for (int i = count - 1; i >= 0; --i) unknownCodeName[length++] = digits[i];
    unknownCodeName[length] = 0;
    return unknownCodeName;
}

void DExceptionBase::setMessage(std::u16string_view text) {
    // One unit is held back for the terminator, so a text of 124 units or more keeps its first
    // 123.
    const size_t units = std::min(text.size(), static_cast<size_t>(kMessageUnits - 1));
    std::copy_n(text.data(), units, message_);
    message_[units] = u'\0';
}

}  // namespace kvt::lang
