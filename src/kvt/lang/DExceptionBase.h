#pragma once
// The one thrown type. Its class code is a bit set: a class has every bit of
// the class it belongs to, so a handler for class K takes every code that holds
// all bits of K. Thrown by value; a handler catches DExceptionBase&, calls
// rethrowUnlessClass(e, K) first and so passes anything else on unchanged.

#include <cstdint>
#include <string_view>

namespace kvt::lang {

namespace ExceptionCode {
constexpr uint32_t Exception = 0x04000000;
constexpr uint32_t IOException = 0x06000000;
constexpr uint32_t RuntimeException = 0x05000000;
constexpr uint32_t IndexOutOfBoundsException = 0x05800000;
constexpr uint32_t IllegalArgumentException = 0x05400000;
constexpr uint32_t RecordStoreException = 0x04200000;
constexpr uint32_t ClassNotFoundException = 0x04000001;
constexpr uint32_t IllegalAccessException = 0x04000002;
constexpr uint32_t InterruptedException = 0x04000004;
constexpr uint32_t InstantiationException = 0x04000008;
constexpr uint32_t MediaException = 0x04000010;
constexpr uint32_t MIDletStateChangeException = 0x04000020;
constexpr uint32_t VideoException = 0x04000040;
constexpr uint32_t ConnectionNotFoundException = 0x06000001;
constexpr uint32_t EOFException = 0x06000002;
constexpr uint32_t InterruptedIOException = 0x06000004;
constexpr uint32_t UnsupportedEncodingException = 0x06000008;
constexpr uint32_t UTFDataFormatException = 0x06000010;
constexpr uint32_t CertificateException = 0x06000020;
constexpr uint32_t DBluetoothStateException = 0x06000040;
constexpr uint32_t DBluetoothConnectionException = 0x06000080;
constexpr uint32_t DServiceRegistrationException = 0x06000100;
constexpr uint32_t ArithmeticException = 0x05000001;
constexpr uint32_t ArrayStoreException = 0x05000002;
constexpr uint32_t ClassCastException = 0x05000004;
constexpr uint32_t EmptyStackException = 0x05000008;
constexpr uint32_t IllegalMonitorStateException = 0x05000010;
constexpr uint32_t NegativeArraySizeException = 0x05000020;
constexpr uint32_t NoSuchElementException = 0x05000040;
constexpr uint32_t NullPointerException = 0x05000080;
constexpr uint32_t SecurityException = 0x04100000;
constexpr uint32_t IllegalStateException = 0x05000100;
constexpr uint32_t ArrayIndexOutOfBoundsException = 0x05800001;
constexpr uint32_t StringIndexOutOfBoundsException = 0x05800002;
constexpr uint32_t IllegalThreadStateException = 0x05400001;
constexpr uint32_t NumberFormatException = 0x05400002;
constexpr uint32_t InvalidRecordIDException = 0x04200001;
constexpr uint32_t RecordStoreFullException = 0x04200002;
constexpr uint32_t RecordStoreNotFoundException = 0x04200004;
constexpr uint32_t RecordStoreNotOpenException = 0x04200008;
}  // namespace ExceptionCode

class DExceptionBase {
public:
    static constexpr int kMessageUnits = 124;

    explicit DExceptionBase(uint32_t code) : code_(code) {}

    uint32_t code() const { return code_; }
    // The handler rule: true when the code holds every bit of classCode.
    bool isA(uint32_t classCode) const { return (code_ & classCode) == classCode; }
    // The text for a person, 0-terminated; empty unless a subclass gave one.
    const char16_t* message() const { return message_; }

protected:
    // Keeps at most kMessageUnits - 1 units of text.
    void setMessage(std::u16string_view text);

private:
    uint32_t code_;
    char16_t message_[kMessageUnits] = {};
};

[[noreturn]] void throwException(uint32_t code);

// Call first thing in a catch (DExceptionBase& e) block: rethrows the exception
// being handled, unchanged, when it is not of class classCode.
inline void rethrowUnlessClass(const DExceptionBase& e, uint32_t classCode) {
    if (!e.isA(classCode)) throw;
}

// The class name of a code from the table, or the code in lower-case hex.
// NOTE: unknown codes are written into one static buffer that the next such call overwrites.
const char16_t* exceptionName(uint32_t code);

}  // namespace kvt::lang
