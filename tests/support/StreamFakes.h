#pragma once
// Helpers and fake streams for the stream tests.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kvt/io/DInputStream.h"
#include "kvt/io/DOutputStream.h"
#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DbyteArray.h"
#include "support/TestHelpers.h"

namespace streamtest {

using testsupport::arrayOf;
using testsupport::Bytes;
using testsupport::bytesOf;
using testsupport::thrownCode;

// Serves fixed bytes. At the end readArray gives endCount (0 as the in-memory, archive and
// file streams do, or -1); at most chunk bytes are handed out per readArray. A reader that
// keeps calling after the end is stopped by a std::logic_error instead of hanging the test.
class FakeInput : public kvt::io::DInputStream {
public:
    FakeInput(Bytes bytes, int32_t endCount, int32_t chunk = INT32_MAX)
        : bytes_(std::move(bytes)), endCount_(endCount), chunk_(chunk) {}

    int32_t available() override { return static_cast<int32_t>(bytes_.size() - position_); }
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override {
        countCall();
        ++readArrayCalls;
        if (position_ >= bytes_.size()) return endCount_;
        size_t n = std::min(
            {static_cast<size_t>(length), static_cast<size_t>(chunk_), bytes_.size() - position_});
        for (size_t i = 0; i < n; ++i) {
            array->at(offset + static_cast<int32_t>(i)) = static_cast<int8_t>(bytes_[position_++]);
        }
        return static_cast<int32_t>(n);
    }
    int32_t read() override {
        countCall();
        ++readCalls;
        return position_ < bytes_.size() ? bytes_[position_++] : -1;
    }
    int64_t skip(int64_t count) override {
        ++skipCalls;
        return count;
    }
    void close() override { ++closeCalls; }
    void reset() override { ++resetCalls; }

    int readCalls = 0;
    int readArrayCalls = 0;
    int skipCalls = 0;
    int closeCalls = 0;
    int resetCalls = 0;

private:
    void countCall() {
        if (++calls_ > 10000) throw std::logic_error("stream read again and again after its end");
    }

    Bytes bytes_;
    size_t position_ = 0;
    int32_t endCount_;
    int32_t chunk_;
    int calls_ = 0;
};

// Passes every call on to a real stream, but stops a reader that keeps asking after the
// end with a std::logic_error, so that such a fault fails the test instead of hanging it.
class CallLimit : public kvt::io::DInputStream {
public:
    explicit CallLimit(kvt::io::DInputStreamPtr inner) : inner_(std::move(inner)) {}

    int32_t available() override { return inner_->available(); }
    int32_t readArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override {
        countCall();
        return inner_->readArray(std::move(array), offset, length);
    }
    int32_t read() override {
        countCall();
        return inner_->read();
    }
    int64_t skip(int64_t count) override { return inner_->skip(count); }

private:
    void countCall() {
        if (++calls_ > 10000) throw std::logic_error("stream read again and again after its end");
    }

    kvt::io::DInputStreamPtr inner_;
    int calls_ = 0;
};

// Records what reaches it: the bytes in order and how they came.
class RecordingOutput : public kvt::io::DOutputStream {
public:
    void writeArray(kvt::lang::DbyteArrayPtr array, int32_t offset, int32_t length) override {
        ++writeArrayCalls;
        for (int32_t i = 0; i < length; ++i) {
            bytes.push_back(static_cast<uint8_t>(array->at(offset + i)));
        }
    }
    void write(int32_t value) override {
        ++writeCalls;
        bytes.push_back(static_cast<uint8_t>(value));
    }
    void flush() override { ++flushCalls; }
    void close() override { ++closeCalls; }

    Bytes bytes;
    int writeCalls = 0;
    int writeArrayCalls = 0;
    int flushCalls = 0;
    int closeCalls = 0;
};

}  // namespace streamtest
