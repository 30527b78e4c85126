/*
 * Tests the counted reference DPtr: when an object is deleted, in what order a reference is
 * changed and its old object released, and what null does. Probe reports its own deletion through
 * a counter in the test, and can also record what a chosen reference held at that moment. The
 * tests check that counter between steps, so an early, late or double deletion shows at the step
 * that caused it. The last tests cover null access, equality, and the hash and text of a plain
 * DObject.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DObject.h"
#include "kvt/lang/DString.h"

using namespace kvt::lang;

namespace {

// Counts its own destruction and, when asked, reads a reference that points at it.
class Probe : public DObject {
public:
    // Both pointers are borrowed and not counted, so the counter and the watched reference must
    // outlive the probe. The tests declare them before the reference that owns it.
    explicit Probe(int* destroyed, DPtr<Probe>* watched = nullptr)
        : destroyed_(destroyed), watched_(watched) {}
    ~Probe() override {
        ++*destroyed_;
        if (watched_ != nullptr) seenByDestructor = watched_->ptr();
    }
    // Static because the probe is already gone when the test reads it. The value stays from one
    // probe to the next.
    static inline Probe* seenByDestructor = nullptr;

private:
    int* destroyed_;
    DPtr<Probe>* watched_;
};

int aliveNow() { return static_cast<int>(DObject::liveObjects()); }

}  // namespace

TEST(DPtrTest, CopyAddsAndLastReleaseDeletes) {
    int destroyed = 0;
    {
        DPtr<Probe> a(new Probe(&destroyed));
        DPtr<Probe> b(a);
        DPtr<Probe> c;
        // The count is now 3: one from construction, one from the copy and one from this
        // assignment. Two releases leave 1, which c gives up at the end of the block.
        c = b;
        a.release();
        b.release();
        EXPECT_EQ(destroyed, 0) << "object must survive while one reference holds it";
    }
    EXPECT_EQ(destroyed, 1) << "the last release deletes exactly once";
}

// Worker threads hold references too: four threads copy and drop one reference as fast
// as they can for a second. A lost update of the count would free the object while the
// test still holds it, or never.
TEST(DPtrTest, CopiesOnFourThreadsLeaveTheCountAsItWas) {
    struct Shared : DObject {
        explicit Shared(std::atomic<int>* destroyed) : destroyed_(destroyed) {}
        ~Shared() override { destroyed_->fetch_add(1); }
        std::atomic<int>* destroyed_;
    };
    std::atomic<int> destroyed{0};
    DPtr<Shared> held(new Shared(&destroyed));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    constexpr int64_t kMostRounds = 100'000'000;
    std::atomic<int64_t> rounds{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            int64_t mine = 0;
            // The clock is read only at every 1024th round, so that reading it does not slow the
            // copying down. The round limit ends the loop even if the deadline has not come.
            while (mine < kMostRounds &&
                   (mine % 1024 != 0 || std::chrono::steady_clock::now() < deadline)) {
                // Each round raises the shared count by two and lowers it by two, once through
                // release and once through a destructor, so the count ends where it began.
                DPtr<Shared> copy(held);
                DPtr<Shared> another;
                another = copy;
                copy.release();
                ++mine;
            }
            rounds.fetch_add(mine);
        });
    }
    for (std::thread& thread : threads) thread.join();
    // A thread that starts before the deadline does at least 1024 rounds, so a total above 4096
    // needs more than one such batch from some thread.
    EXPECT_GT(rounds.load(), 4 * 1024) << "the threads must really have raced";
    EXPECT_EQ(destroyed.load(), 0) << "the test's own reference still holds the object";
    held.release();
    EXPECT_EQ(destroyed.load(), 1) << "the last release frees the object, once";
}

TEST(DPtrTest, SelfAssignmentKeepsTheObject) {
    int destroyed = 0;
    DPtr<Probe> a(new Probe(&destroyed));
    DPtr<Probe>& alias = a;
    // The object has a count of 1 here. Releasing the old value before counting the new one would
    // drop it to 0 and delete the object that is about to be stored.
    a = alias;
    a.assign(alias);
    a.assignRaw(a.ptr());
    EXPECT_EQ(destroyed, 0);
    a.release();
    EXPECT_EQ(destroyed, 1) << "self-assignment must leave the count unchanged";
}

TEST(DPtrTest, ReassignCountsNewBeforeReleasingOld) {
    int destroyed = 0;
    DPtr<Probe> a(new Probe(&destroyed));
    DPtr<Probe> b(new Probe(&destroyed));
    a = b;
    EXPECT_EQ(destroyed, 1) << "the old object goes, the new one stays";
    EXPECT_EQ(a.ptr(), b.ptr());
}

TEST(DPtrTest, DoubleReleaseAndNullReleaseDoNothing) {
    int destroyed = 0;
    DPtr<Probe> a(new Probe(&destroyed));
    a.release();
    // The first release left the reference null, so this one has nothing to count down.
    a.release();
    DPtr<Probe> none;
    none.release();
    EXPECT_EQ(destroyed, 1);
}

TEST(DPtrTest, DestructorSeesItsReferenceAlreadyCleared) {
    int destroyed = 0;
    DPtr<Probe> holder;
    holder = DPtr<Probe>(new Probe(&destroyed, &holder));
    // A non-null marker that is never dereferenced. Without it, the null expected below could
    // simply be the initial value and not something the destructor saw.
    Probe::seenByDestructor = reinterpret_cast<Probe*>(1);
    holder.release();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Probe::seenByDestructor, nullptr) << "release clears the reference before deleting";

    // Reassigned, by copy and by move: the old object's destructor finds the new one.
    DPtr<Probe> next(new Probe(&destroyed));
    holder = DPtr<Probe>(new Probe(&destroyed, &holder));
    holder = next;
    EXPECT_EQ(Probe::seenByDestructor, next.ptr()) << "copy assignment stores before releasing";
    // The raw pointer is kept for the comparison only; the reference made from it two lines below
    // owns the object.
    Probe* moved = new Probe(&destroyed);
    holder = DPtr<Probe>(new Probe(&destroyed, &holder));
    holder = DPtr<Probe>(moved);
    EXPECT_EQ(Probe::seenByDestructor, moved) << "move assignment stores before releasing";
    // Deleted so far are the three probes that watched holder. The ones in next and moved are
    // still referenced.
    EXPECT_EQ(destroyed, 3);
}

TEST(DPtrTest, UncountedObjectIsNeverDeletedByRelease) {
    int destroyed = 0;
    auto* loose = new Probe(&destroyed);
    DPtr<Probe> a;
    a.release();
    EXPECT_EQ(destroyed, 0);
    delete loose;  // count 0: no reference ever took it, so it is ours to delete
}

TEST(DPtrTest, NullDereferenceThrowsButReadingDoesNot) {
    DPtr<DString> none;
    EXPECT_EQ(none.ptr(), nullptr);
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(static_cast<bool>(none));
    // The three ways to reach the object, get, the arrow and the star, must all throw, while ptr()
    // above returns null.
    for (auto access : {0, 1, 2}) {
        SCOPED_TRACE(access);
        try {
            if (access == 0) (void)none.get();
            if (access == 1) (void)none->length();
            if (access == 2) (void)*none;
            FAIL() << "a null dereference must throw";
        } catch (DExceptionBase& e) {
            EXPECT_EQ(e.code(), ExceptionCode::NullPointerException);
            EXPECT_EQ(e.message()[0], u'\0') << "exceptions carry no message";
        }
    }
}

TEST(DPtrTest, EqualsComparesObjectsOrNulls) {
    DObjectPtr a = DStringPtr(u"x");
    DObjectPtr b = DStringPtr(u"x");
    DObjectPtr c = DStringPtr(u"y");
    DObjectPtr none;
    EXPECT_TRUE(equals(none, none));
    EXPECT_FALSE(equals(a, none));
    EXPECT_FALSE(equals(none, a));
    EXPECT_TRUE(equals(a, a));
    EXPECT_TRUE(equals(a, b)) << "distinct strings with one text are equal";
    EXPECT_FALSE(equals(a, c));
}

TEST(DPtrTest, ObjectIdentityHashAndText) {
    DObjectPtr object(new DObject);
    // Only the low 32 bits of the address are used, and the mask clears the top one so that the
    // hash is never negative: 0x90000010 becomes 0x10000010.
    auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object.ptr()));
    EXPECT_EQ(static_cast<uint32_t>(object->hashCode()), address & 0x7FFFFFFFu);
    DStringPtr text = object->toString();
    char expected[32];
    std::snprintf(expected, sizeof expected, "DObject@%x", address & 0x7FFFFFFFu);
    EXPECT_EQ(text->toUtf8(), expected);
    EXPECT_STREQ(object->getClassName(), "DObject");
    EXPECT_TRUE(object->equals(object.ptr()));
    // The object and its text are both alive here. The count may include other objects, hence at
    // least 2 and not exactly 2.
    EXPECT_GE(aliveNow(), 2);
}
