/*
 * Drives a cyclic byte buffer through scripted sequences of calls and checks the return of most
 * calls, then the final state. Each table row builds a new ring, runs its operations in order
 * through one switch, compares capacity, count and both positions, and last drains the ring to
 * compare its contents. The drain comes last because it consumes what it reads. Two separate tests
 * follow for searching across the wrap and for reading into a managed array.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kvt/lang/DbyteArray.h"
#include "kvt/util/DCyclicBuf.h"

namespace {

using kvt::lang::DbyteArray;
using kvt::lang::dnew;
using kvt::util::DCyclicBuf;
using kvt::util::DCyclicBufPtr;

// One operation on a ring, and what it must give.
struct Op {
    // The kind decides which other fields count: a write ignores count, a grow ignores bytes, and
    // a commit has no result to compare, so its 0 in the table is filler.
    enum Kind { write, read, grow, lock, commit, readByte } kind;
    std::string bytes;  // write: the bytes; read: the bytes expected out
    int32_t count;      // read: how many asked; grow: extra; lock: length expected; commit: count
    int32_t result;     // what the call returns (lock: 1 for a region, 0 for none)
};

struct Case {
    const char* name;
    int32_t capacity;
    // Run in order on one ring, so each operation starts from the positions and the lock its
    // predecessors left.
    std::vector<Op> ops;
    // The state at the end.
    int32_t capacityAfter, count, readPosition, writePosition;
    std::string contents;
};

// Empties the ring as a side effect. If the ring were still locked, read would give -1, the loop
// would copy nothing, and the result would stay a run of zero bytes as long as count().
std::string drain(DCyclicBuf& ring) {
    // Everything buffered, read out in order.
    std::string bytes(static_cast<size_t>(ring.count()), '\0');
    std::vector<int8_t> raw(static_cast<size_t>(ring.count()));
    const int32_t n = ring.read(raw.data(), ring.count());
    for (int32_t i = 0; i < n; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(raw[static_cast<size_t>(i)]);
    return bytes;
}

class DCyclicBufTable : public testing::TestWithParam<Case> {};

TEST_P(DCyclicBufTable, Operations) {
    const Case& c = GetParam();
    auto ring = dnew<DCyclicBuf>(c.capacity);
    // A failed EXPECT does not stop the loop; the trace below tells which operation went wrong, as
    // all rows share the same few check lines.
    for (size_t i = 0; i < c.ops.size(); ++i) {
        const Op& op = c.ops[i];
        SCOPED_TRACE("operation " + std::to_string(i));
        switch (op.kind) {
            case Op::write:
                EXPECT_EQ(ring->write(reinterpret_cast<const int8_t*>(op.bytes.data()),
                                      static_cast<int32_t>(op.bytes.size())),
                          op.result);
                break;
            case Op::read: {
                // One byte more than asked, so the vector is not empty and data() can be passed
                // even for a count of 0.
                std::vector<int8_t> out(static_cast<size_t>(op.count) + 1);
                const int32_t n = ring->read(out.data(), op.count);
                EXPECT_EQ(n, op.result);
                // Bytes are compared only when some came out: 0 means nothing was buffered and -1
                // that the ring was locked.
                if (n > 0) {
                    EXPECT_EQ(
                        std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n)),
                        op.bytes);
                }
                break;
            }
            case Op::grow:
                EXPECT_EQ(ring->grow(op.count), op.result);
                break;
            case Op::lock: {
                // A value no row expects. A refused lock must set the length to 0 itself; if it
                // left the variable alone, the length check would fail.
                int32_t length = -5;
                int8_t* region = ring->lockWriteRegion(&length);
                EXPECT_EQ(region != nullptr ? 1 : 0, op.result) << "a region handed out";
                EXPECT_EQ(length, op.count) << "the region's length";
                // Fills at most the region handed out, and possibly less: a row with empty bytes
                // takes the lock without writing into it.
                for (int32_t b = 0;
                     region != nullptr && b < length && b < static_cast<int32_t>(op.bytes.size());
                     ++b)
                    region[b] = static_cast<int8_t>(op.bytes[static_cast<size_t>(b)]);
                break;
            }
            case Op::commit:
                // The count may exceed the region or be negative. In LockedRegionToTheEnd a commit
                // of 9 on a region of 4 adds 4, and in WhileLockedReadWriteGrowRefuse a commit of
                // -1 adds none but still unlocks.
                ring->commitWrite(op.count);
                EXPECT_FALSE(ring->isLocked()) << "commit releases the lock";
                break;
            case Op::readByte:
                EXPECT_EQ(ring->readByte(), op.result);
                break;
        }
    }
    // These checks must precede drain, which moves the read position and brings the count to 0.
    EXPECT_EQ(ring->capacity(), c.capacityAfter);
    EXPECT_EQ(ring->count(), c.count);
    EXPECT_EQ(ring->freeSpace(), c.capacityAfter - c.count);
    EXPECT_EQ(ring->readPosition(), c.readPosition);
    EXPECT_EQ(ring->writePosition(), c.writePosition);
    EXPECT_EQ(drain(*ring), c.contents);
}

// Growing lays the bytes out from index 0 again: GrowAfterWrap goes from read 5, write 4 to read
// 0, write 7 in 12 bytes. Shrinking stops at the count: 8 - 7 = 1 would lose data, so the capacity
// becomes 6, and the write position, 6 past the start, wraps to 0. Equal positions therefore mean
// either empty or full, and the count tells which.
INSTANTIATE_TEST_SUITE_P(
    Rings, DCyclicBufTable,
    testing::Values(
        // 6 in, 5 out, 6 in: the write wraps, 2 bytes at the end and 4 at the start.
        Case{"WrapAtTheEnd",
             8,
             {{Op::write, "abcdef", 0, 6}, {Op::read, "abcde", 5, 5}, {Op::write, "ghijkl", 0, 6}},
             8,
             7,
             5,
             4,
             "fghijkl"},
        Case{"GrowAfterWrap",
             8,
             {{Op::write, "abcdef", 0, 6},
              {Op::read, "abcde", 5, 5},
              {Op::write, "ghijkl", 0, 6},
              {Op::grow, "", 4, 12}},
             12,
             7,
             0,
             7,
             "fghijkl"},
        Case{"WriteCutAtFullCapacity",
             4,
             {{Op::write, "abcdef", 0, 4}, {Op::write, "x", 0, 0}, {Op::lock, "", 0, 0}},
             4,
             4,
             0,
             0,
             "abcd"},
        Case{"FullAfterWrapWritePositionMeetsRead",
             4,
             {{Op::write, "abc", 0, 3}, {Op::read, "ab", 2, 2}, {Op::write, "defg", 0, 3}},
             4,
             4,
             2,
             2,
             "cdef"},
        Case{"GrowOfAFullRingWritesAtTheEnd",
             4,
             {{Op::write, "abcd", 0, 4}, {Op::grow, "", 0, 4}},
             4,
             4,
             0,
             0,
             "abcd"},
        Case{"ReadOfMoreThanBuffered",
             8,
             {{Op::write, "ab", 0, 2}, {Op::read, "ab", 10, 2}, {Op::read, "", 3, 0}},
             8,
             0,
             2,
             2,
             ""},
        Case{"ReadByteGivesHighBytesAsSuch",
             4,
             {{Op::write, "\xFF\x80", 0, 2},
              {Op::readByte, "", 0, 255},
              {Op::readByte, "", 0, 128},
              {Op::readByte, "", 0, -1}},
             4,
             0,
             2,
             2,
             ""},
        // The region runs to the end of the storage, then from the start to the read position.
        Case{"LockedRegionToTheEnd",
             8,
             {{Op::write, "abcdef", 0, 6},
              {Op::read, "abcd", 4, 4},
              {Op::lock, "gh", 2, 1},
              {Op::commit, "", 2, 0},
              {Op::lock, "ijkl", 4, 1},
              {Op::commit, "", 9, 0}},
             8,
             8,
             4,
             4,
             "efghijkl"},
        Case{"WhileLockedReadWriteGrowRefuse",
             8,
             {{Op::write, "ab", 0, 2},
              {Op::lock, "", 6, 1},
              {Op::read, "", 1, -1},
              {Op::write, "c", 0, -1},
              {Op::grow, "", 4, -1},
              {Op::lock, "", 0, 0},
              {Op::commit, "", -1, 0}},
             8,
             2,
             0,
             2,
             "ab"},
        Case{"CommitWithoutLockAddsNothing", 8, {{Op::commit, "", 3, 0}}, 8, 0, 0, 0, ""},
        Case{"GrowNeverBelowTheCount",
             8,
             {{Op::write, "abcdef", 0, 6}, {Op::grow, "", -7, 6}},
             6,
             6,
             0,
             0,
             "abcdef"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// After the read, 'f' stays at index 5; "gh" fills 6 and 7 and the newline lands at 0. Counted
// from the read position that is f 0, g 1, h 2, newline 3, whereas a raw storage index would be 0.
TEST(DCyclicBufTest, IndexOfFindsANewlineWrittenJustAfterTheWrap) {
    auto ring = dnew<DCyclicBuf>(8);
    const char* first = "abcdef";
    ring->write(reinterpret_cast<const int8_t*>(first), 6);
    int8_t out[5];
    ring->read(out, 5);
    const char* second = "gh\nijk";
    ring->write(reinterpret_cast<const int8_t*>(second), 6);
    EXPECT_EQ(ring->indexOf('\n'), 3) << "offset from the read position, across the wrap";
    EXPECT_EQ(ring->indexOf('z'), -1);
    ring->grow(4);
    EXPECT_EQ(ring->indexOf('\n'), 3) << "the same bytes in the same order after growing";
}

// Three limits meet here: 10 asked, 6 buffered, 4 places in the array. The smallest wins, so 4
// bytes move and the remaining 2 stay buffered.
TEST(DCyclicBufTest, ReadIntoStopsAtTheArrayLength) {
    auto ring = dnew<DCyclicBuf>(8);
    const char* bytes = "abcdef";
    ring->write(reinterpret_cast<const int8_t*>(bytes), 6);
    auto array = dnew<DbyteArray>(4);
    EXPECT_EQ(ring->readInto(array, 10), 4);
    EXPECT_EQ(array->at(3), 'd');
    EXPECT_EQ(ring->count(), 2);
}

}  // namespace
