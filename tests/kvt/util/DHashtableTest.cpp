/*
 * Checks a hash table whose entries sit in a growing pool and are linked into bucket chains.
 * Hand-written tests fix the growth arithmetic, key replacement, removal order, integer keys, null
 * handling, clearing and object lifetimes. A randomized test then applies the same operations to
 * the table and to a simple vector-based model, comparing sizes, pool order and lookups after each
 * step. Many checks compare object addresses rather than values, so the tests keep references to
 * the objects they expect back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kvt/lang/DExceptionBase.h"
#include "kvt/lang/DInteger.h"
#include "kvt/lang/DString.h"
#include "kvt/util/DHashtable.h"
#include "support/TestHelpers.h"

namespace {

using testsupport::thrownCode;

using kvt::lang::DExceptionBase;
using kvt::lang::DInteger;
using kvt::lang::dnew;
using kvt::lang::DObject;
using kvt::lang::DObjectPtr;
using kvt::lang::DString;
using kvt::lang::DStringPtr;
using kvt::util::DEnumerationPtr;
using kvt::util::DHashtable;
using kvt::util::DHashtablePtr;
namespace ExceptionCode = kvt::lang::ExceptionCode;

// A key with a chosen hash, equal to keys of the same id, so collisions of
// whole hashes and of buckets happen where a test wants them.
class TestKey : public DObject {
public:
    // Keys with equal ids must be given equal hashes, or the table could miss an equal key in
    // another bucket. The randomized test ensures this by deriving the hash from the id.
    TestKey(int id, int32_t hash) : id_(id), hash_(hash) {}
    int32_t hashCode() override { return hash_; }
    bool equals(DObject* other) override {
        // A null or an object of another type makes the cast null, so the comparison is false
        // rather than an error.
        auto* key = dynamic_cast<TestKey*>(other);
        return key != nullptr && key->id_ == id_;
    }

private:
    int id_;
    int32_t hash_;
};

// Runs a hook when it dies.
class HookedValue : public DObject {
public:
    explicit HookedValue(std::function<void()> onDestroy) : onDestroy_(std::move(onDestroy)) {}
    // Runs before the member and the base are destroyed, so the hook and its captures are still
    // intact while it works.
    ~HookedValue() override { onDestroy_(); }

private:
    std::function<void()> onDestroy_;
};

// Returns plain pointers that own nothing: they stay valid only while the table or someone else
// holds the objects. The handle is copied but the enumeration is shared, so the caller's own
// handle stands at the end afterwards. The size limit ends a walk that would otherwise never
// finish.
std::vector<DObject*> drain(DEnumerationPtr walk) {
    std::vector<DObject*> result;
    while (walk->hasMoreElements() && result.size() < 100000) result.push_back(walk->nextElement());
    return result;
}

// Builds the key anew on each call, so a later lookup has to match by text instead of by the
// address of the stored key.
DStringPtr text(int n) { return DString::concatInt(DStringPtr(u"k"), n); }

TEST(DHashtableTest, ConstructorChecksItsArguments) {
    struct Case {
        int32_t capacity;
        int32_t percent;
        uint32_t thrown;
        int32_t buckets;
        int32_t threshold;
    };
    // The threshold is buckets * percent / 100 in whole numbers: 11 * 75 / 100 = 8. Capacity 0
    // becomes one bucket, whose threshold is 75 / 100 = 0. A percent above 100 is valid, so 4
    // buckets at 1000 hold 40 entries before a rehash. A negative capacity or a percent below 1 is
    // refused.
    const std::vector<Case> cases = {
        {11, 75, 0, 11, 8},
        {16, 75, 0, 16, 12},
        {0, 75, 0, 1, 0},
        {1, 1, 0, 1, 0},
        {4, 1000, 0, 4, 40},
        {-1, 75, ExceptionCode::IllegalArgumentException, 0, 0},
        {5, 0, ExceptionCode::IllegalArgumentException, 0, 0},
        {5, INT32_MIN, ExceptionCode::IllegalArgumentException, 0, 0},
        {INT32_MIN, 75, ExceptionCode::IllegalArgumentException, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + ", percent " +
                     std::to_string(c.percent));
        DHashtablePtr table;
        EXPECT_EQ(thrownCode([&] { table = dnew<DHashtable>(c.capacity, c.percent); }), c.thrown);
        // When the constructor throws, the assignment in the lambda does not happen and table is
        // still null, so the checks below would dereference null.
        if (c.thrown != 0) continue;
        EXPECT_EQ(table->bucketCount(), c.buckets);
        EXPECT_EQ(table->threshold(), c.threshold);
        EXPECT_EQ(table->poolCapacity(), 16);
        EXPECT_EQ(table->size(), 0);
    }
}

TEST(DHashtableTest, RehashAndPoolGrowthHappenAtTheTriggeringPut) {
    struct Case {
        int32_t capacity;
        int32_t percent;
        int before;  // distinct keys put before the triggering one
        int32_t bucketsBefore, bucketsAfter, thresholdAfter;
        int32_t poolBefore, poolAfter;
    };
    // A rehash takes buckets to 2n + 1 and recomputes the threshold: 11 gives 23, and 23 * 75 /
    // 100 = 17. The pool grows separately, by 64 places when full: 16, 80, 144. Both tests use the
    // count before the new entry is added, so 8 entries at threshold 8 rehash on the ninth put.
    const std::vector<Case> cases = {
        // clang-format off
        {11, 75, 8, 11, 23, 17, 16, 16},       // count 8 >= threshold 8
        {11, 75, 16, 23, 23, 17, 16, 80},      // the 17th entry needs a bigger pool
        {11, 75, 17, 23, 47, 35, 80, 80},
        {11, 75, 35, 47, 95, 71, 80, 80},
        {11, 75, 71, 95, 191, 143, 80, 80},
        {11, 75, 80, 191, 191, 143, 80, 144},
        {0, 75, 0, 1, 3, 2, 16, 16},           // threshold 0: the first put rehashes
        {2, 1000, 16, 2, 2, 20, 16, 80},       // a high load grows the pool without rehashing
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("table (" + std::to_string(c.capacity) + ", " + std::to_string(c.percent) +
                     "), put number " + std::to_string(c.before + 1));
        DHashtablePtr table = dnew<DHashtable>(c.capacity, c.percent);
        for (int i = 0; i < c.before; ++i) table->put(text(i), dnew<DInteger>(i));
        // Checking the state before the put as well shows that growth comes neither early nor
        // late.
        EXPECT_EQ(table->bucketCount(), c.bucketsBefore);
        EXPECT_EQ(table->poolCapacity(), c.poolBefore);

        // Replacing a present key is no new entry: nothing grows.
        if (c.before > 0) {
            // In the row with 8 entries the table already stands at its threshold, so a put that
            // tested the load before looking for the key would rehash here. Key 0 gets value 0
            // again, which leaves the value checks below unaffected.
            table->put(text(0), dnew<DInteger>(0));
            EXPECT_EQ(table->bucketCount(), c.bucketsBefore) << "after a replacing put";
            EXPECT_EQ(table->poolCapacity(), c.poolBefore) << "after a replacing put";
        }

        table->put(text(c.before), dnew<DInteger>(c.before));
        EXPECT_EQ(table->bucketCount(), c.bucketsAfter);
        EXPECT_EQ(table->threshold(), c.thresholdAfter);
        EXPECT_EQ(table->poolCapacity(), c.poolAfter);
        ASSERT_EQ(table->size(), c.before + 1);

        std::vector<DObject*> values = drain(table->elements());
        // With no removals, pool order is insertion order, so value i is found at place i. The
        // lookup by key goes through the rebuilt chains, the drained list through the pool.
        for (int i = 0; i <= c.before; ++i) {
            auto* found = static_cast<DInteger*>(table->get(text(i)));
            ASSERT_NE(found, nullptr) << "key " << i << " lost";
            EXPECT_EQ(found->intValue(), i);
            EXPECT_EQ(static_cast<DInteger*>(values[static_cast<size_t>(i)])->intValue(), i)
                << "pool order survives rehash and growth";
        }
    }
}

TEST(DHashtableTest, EqualTextsAreOneKeyAndTheNewKeyIsKept) {
    DHashtablePtr table = dnew<DHashtable>(11, 75);
    // Held here so that the replaced value outlives its entry and its address can be compared with
    // what put returns.
    DObjectPtr first = dnew<DInteger>(1);
    EXPECT_EQ(table->put(DStringPtr(u"name"), first), nullptr);
    DStringPtr sameText = u"name";
    DObjectPtr previous = table->put(sameText, dnew<DInteger>(2));
    EXPECT_EQ(previous.ptr(), first.ptr()) << "the old value comes back";
    EXPECT_EQ(table->size(), 1);
    EXPECT_EQ(static_cast<DInteger*>(table->get(DStringPtr(u"name")))->intValue(), 2);
    // The vectors hold pointers, so this tells the second key object from the first although their
    // texts are equal.
    EXPECT_EQ(drain(table->keys()), (std::vector<DObject*>{sameText.ptr()}))
        << "the entry takes the key of the latest put";
}

TEST(DHashtableTest, RemovingTheFirstOfThreeMovesTheThirdIntoItsPlace) {
    DHashtablePtr table = dnew<DHashtable>(11, 75);
    DStringPtr a = u"a", b = u"b", c = u"c";
    DObjectPtr valueA = dnew<DInteger>(1);
    table->put(a, valueA);
    table->put(b, dnew<DInteger>(2));
    table->put(c, dnew<DInteger>(3));
    DObjectPtr removed = table->remove(DStringPtr(u"a"));
    EXPECT_EQ(removed.ptr(), valueA.ptr());
    // The pool has no holes: the last entry fills the freed place, turning a, b, c into c, b.
    // Enumeration order therefore changes with a removal.
    EXPECT_EQ(drain(table->keys()), (std::vector<DObject*>{c.ptr(), b.ptr()}));
    EXPECT_EQ(table->get(a), nullptr);
    EXPECT_EQ(table->remove(a), nullptr) << "a second removal finds nothing";
    EXPECT_EQ(table->size(), 2);
}

TEST(DHashtableTest, IntegerKeysMatchByHashAlone) {
    DHashtablePtr table = dnew<DHashtable>(11, 75);
    // Nine keys against a threshold of 8: the last one, 10000, rehashes the table to 23 buckets,
    // so the lookups below also show that integer entries survive a rehash.
    const std::vector<int32_t> keys = {0, 1, -1, 11, 22, INT32_MIN, INT32_MAX, 65, 10000};
    for (int32_t k : keys) EXPECT_EQ(table->putInt(k, dnew<DInteger>(k)), nullptr);
    for (int32_t k : keys) {
        auto* found = static_cast<DInteger*>(table->getInt(k));
        ASSERT_NE(found, nullptr) << "key " << k;
        EXPECT_EQ(found->intValue(), k);
    }
    EXPECT_EQ(table->getInt(2), nullptr);
    EXPECT_EQ(table->getInt(-11), nullptr) << "-11 shares a bucket with 11 but not its hash";

    // The returned reference keeps the replaced value alive after the table has let go of it. The
    // key was present, so the size stays at nine.
    DObjectPtr previous = table->putInt(-1, dnew<DInteger>(7));
    EXPECT_EQ(static_cast<DInteger*>(previous.ptr())->intValue(), -1);
    EXPECT_EQ(table->size(), static_cast<int32_t>(keys.size()));
    EXPECT_EQ(static_cast<DInteger*>(table->getInt(-1))->intValue(), 7);

    std::vector<DObject*> enumerated = drain(table->keys());
    EXPECT_EQ(enumerated, std::vector<DObject*>(keys.size(), nullptr))
        << "integer keys enumerate as null";
}

TEST(DHashtableTest, NullArgumentsThrowAndChangeNothing) {
    DHashtablePtr table = dnew<DHashtable>(11, 75);
    table->put(DStringPtr(u"x"), dnew<DInteger>(1));
    // The case with a present key matters most: the refusal must come before the entry is touched,
    // or the old value 1 would be lost.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"put null key", [&] { table->put(nullptr, dnew<DInteger>(2)); }},
        {"put null value", [&] { table->put(DStringPtr(u"y"), nullptr); }},
        {"put null value on a present key", [&] { table->put(DStringPtr(u"x"), nullptr); }},
        {"putInt null value", [&] { table->putInt(3, nullptr); }},
        {"get null key", [&] { table->get(nullptr); }},
        {"remove null key", [&] { table->remove(nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        // The state is checked after each call rather than once at the end, so the trace names the
        // call that changed the table.
        EXPECT_EQ(thrownCode(call), ExceptionCode::NullPointerException);
        EXPECT_EQ(table->size(), 1);
        EXPECT_EQ(static_cast<DInteger*>(table->get(DStringPtr(u"x")))->intValue(), 1);
    }
}

TEST(DHashtableTest, ClearEmptiesButKeepsTheSizes) {
    DHashtablePtr table = dnew<DHashtable>(11, 75);
    // Counted after the table exists but before any entry does, so the difference covers keys and
    // values alone.
    const int64_t aliveBefore = DObject::liveObjects();
    // Twenty entries pass both kinds of growth: rehashes at 8 and 17 entries lead through 23 to 47
    // buckets, and the 17th entry takes the pool from 16 to 80.
    for (int i = 0; i < 20; ++i) table->put(text(i), dnew<DInteger>(i));
    table->clear();
    EXPECT_EQ(DObject::liveObjects(), aliveBefore) << "keys and values released";
    EXPECT_EQ(table->size(), 0);
    EXPECT_EQ(table->bucketCount(), 47);
    EXPECT_EQ(table->poolCapacity(), 80);
    EXPECT_FALSE(table->keys()->hasMoreElements());
    // Looks up each old key, since a chain head left behind by clear could still lead to a stale
    // pool place even with a size of 0.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(table->get(text(i)), nullptr) << "key " << i;

    table->put(text(5), dnew<DInteger>(5));
    EXPECT_EQ(static_cast<DInteger*>(table->get(text(5)))->intValue(), 5);
    EXPECT_EQ(table->size(), 1);
}

TEST(DHashtableTest, EnumeratorKeepsItsTableAlive) {
    DHashtablePtr table = dnew<DHashtable>(11, 75);
    table->put(DStringPtr(u"a"), dnew<DInteger>(1));
    table->put(DStringPtr(u"b"), dnew<DInteger>(2));
    DEnumerationPtr keys = table->keys();
    DEnumerationPtr values = table->elements();
    // Includes the table, its contents and both enumerators, so an equal count after the handle is
    // dropped means the enumerators hold the table.
    const int64_t alive = DObject::liveObjects();
    table = nullptr;
    EXPECT_EQ(DObject::liveObjects(), alive) << "dropping the table's own reference frees nothing";

    // Drain works on the same enumeration as keys, which is why the next call on keys is already
    // past the end.
    std::vector<DObject*> walked = drain(keys);
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_TRUE(static_cast<DString*>(walked[1])->equalsLiteral(u"b"));
    EXPECT_EQ(keys->nextElement(), nullptr) << "past the end";
    // From here the values enumerator is the only holder of the table, and it must still be able
    // to read the first entry.
    keys = nullptr;
    EXPECT_EQ(static_cast<DInteger*>(values->nextElement())->intValue(), 1);
    values = nullptr;  // the last reference: table, keys and values go
}

TEST(DHashtableTest, DestructorOfARemovedValueFindsTheTableConsistent) {
    DHashtablePtr table = dnew<DHashtable>(11, 75);
    // The hooks capture a plain pointer, because a counted reference inside a value stored in the
    // table would form a cycle and keep both alive. It is valid as long as table is; both hooked
    // values die before the test ends.
    DHashtable* raw = table.ptr();
    // Dying, the value fills the table far enough to rehash it and regrow its pool.
    auto fill = [raw] {
        for (int i = 0; i < 100; ++i) raw->put(text(i), dnew<DInteger>(i));
    };
    table->put(DStringPtr(u"hook"), dnew<HookedValue>(fill));
    table->put(DStringPtr(u"other"), dnew<DInteger>(-1));
    // The returned reference is not kept, so the value dies within this statement and its hook
    // puts 100 entries. With "other" that makes 101. The removal must have finished its unlinking
    // and its move in the pool before then, because the hook replaces the arrays it worked on.
    table->remove(DStringPtr(u"hook"));
    EXPECT_EQ(table->size(), 101);
    EXPECT_EQ(static_cast<DInteger*>(table->get(DStringPtr(u"other")))->intValue(), -1);
    for (int i = 0; i < 100; ++i) ASSERT_NE(table->get(text(i)), nullptr) << "key " << i;

    table->put(DStringPtr(u"hook"),
               dnew<HookedValue>([raw] { raw->put(text(500), dnew<DInteger>(500)); }));
    // The hook puts a new entry in the middle of the clearing. It survives only if the table is
    // already reset when the old values are released; resetting the count afterwards would wipe it
    // out.
    table->clear();
    EXPECT_EQ(table->size(), 1) << "the entry put while clearing stays";
    EXPECT_NE(table->get(text(500)), nullptr);
}

// Randomized comparison with a plain model of the table: a vector of entries in
// pool order with the move-last-into-the-hole removal, and per bucket the chain
// order (new entries at the front; a rehash rebuilds chains in pool order).
struct ModelEntry {
    int id;
    // Counted references to key and value keep the objects alive, so no new object can take over
    // an address that is still being compared.
    DObjectPtr key;
    DObjectPtr value;
    // Kept with the entry so that a rehash or removal can find the bucket without asking the key
    // again.
    int32_t hash;
};

struct DifferentialCase {
    const char* name;
    int32_t capacity;
    int32_t percent;
    // Ids are drawn from 0 up to this number, exclusive. A small space makes replacements and
    // successful removals frequent.
    int keySpace;
    uint32_t seed;
    // Makes a new key object on each call, and must give equal keys for equal ids and different
    // keys for different ids, as the model compares ids alone.
    std::function<DObjectPtr(int)> makeKey;
};

class Model {
public:
    // The threshold is computed from the two members before it, so buckets_ and percent_ must stay
    // declared ahead of threshold_.
    Model(int32_t capacity, int32_t percent)
        : buckets_(capacity == 0 ? 1 : capacity),
          percent_(percent),
          threshold_(buckets_ * percent / 100) {
        chains_.resize(static_cast<size_t>(buckets_));
    }

    // A linear search by id, without hashes or chains, so lookup in the model does not depend on
    // the bucket logic it is meant to check. The index is also the place in the pool.
    int find(int id) const {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].id == id) return static_cast<int>(i);
        }
        return -1;
    }

    // The previous value, or null.
    DObjectPtr put(int id, DObjectPtr key, DObjectPtr value, int32_t hash) {
        int at = find(id);
        if (at >= 0) {
            // Taken before the value is overwritten, as the entry may hold the last reference to
            // it. This branch returns before the growth steps, so a replacement does not grow
            // anything.
            DObjectPtr previous = entries_[static_cast<size_t>(at)].value;
            entries_[static_cast<size_t>(at)].key = key;
            entries_[static_cast<size_t>(at)].value = value;
            return previous;
        }
        // Compares the count before the new entry is added. The chains are rebuilt first and the
        // new entry is pushed afterwards, which puts it at the head of its chain.
        if (static_cast<int32_t>(entries_.size()) >= threshold_) {
            buckets_ = buckets_ * 2 + 1;
            threshold_ = buckets_ * percent_ / 100;
            chains_.assign(static_cast<size_t>(buckets_), {});
            // Pushing to the front in pool order leaves entries later in the pool nearer the head,
            // so a rehash can change the order within a chain.
            for (const ModelEntry& e : entries_) pushFront(e.id, e.hash);
        }
        if (static_cast<int32_t>(entries_.size()) >= pool_) pool_ += 64;
        entries_.push_back({id, key, value, hash});
        pushFront(id, hash);
        return nullptr;
    }

    // The removed value and where the entry sat in its chain.
    DObjectPtr remove(int id, const char** place) {
        int at = find(id);
        if (at < 0) return nullptr;
        // A reference into the pool: the overwrite and the pop below change or end what it names,
        // so the chain is found and the value copied first.
        ModelEntry& e = entries_[static_cast<size_t>(at)];
        std::vector<int>& chain = chains_[static_cast<size_t>(bucketOf(e.hash))];
        auto inChain = std::find(chain.begin(), chain.end(), id);
        // Only a chain of three or more has a true middle; for shorter ones, and for absent keys,
        // place is left as the caller set it.
        if (chain.size() >= 3) {
            *place = inChain == chain.begin()     ? "head"
                     : inChain + 1 == chain.end() ? "tail"
                                                  : "middle";
        }
        chain.erase(inChain);
        DObjectPtr value = e.value;
        // The last entry moves into the hole unless it is the one being removed. Chains hold ids,
        // not pool places, so the moved entry needs no change there.
        if (static_cast<size_t>(at) + 1 != entries_.size()) e = entries_.back();
        entries_.pop_back();
        return value;
    }

    const std::vector<ModelEntry>& entries() const { return entries_; }
    int32_t buckets() const { return buckets_; }
    int32_t pool() const { return pool_; }

private:
    int32_t bucketOf(int32_t hash) const {
        // Clearing the sign bit keeps the remainder from being negative: with 11 buckets, -1
        // becomes 2147483647 and falls into bucket 1, while INT32_MIN becomes 0 and falls into
        // bucket 0.
        return static_cast<int32_t>((static_cast<uint32_t>(hash) & 0x7FFFFFFFu) %
                                    static_cast<uint32_t>(buckets_));
    }
    void pushFront(int id, int32_t hash) {
        std::vector<int>& chain = chains_[static_cast<size_t>(bucketOf(hash))];
        chain.insert(chain.begin(), id);
    }

    std::vector<ModelEntry> entries_;
    // One list of ids per bucket, head first. Each id in the pool stands in exactly one list, the
    // one bucketOf gives for its hash; remove relies on finding it there.
    std::vector<std::vector<int>> chains_;
    int32_t buckets_;
    int32_t percent_;
    int32_t threshold_;
    // The same starting size the constructor test expects of the table. It grows in put and does
    // not shrink on removal.
    int32_t pool_ = 16;
};

TEST(DHashtableTest, BehavesLikeAPoolOrderedModelUnderRandomChanges) {
    // Few distinct hashes, negative and extreme ones among them, so that whole
    // hashes collide and chains grow long.
    const std::vector<int32_t> hashes = {0, 1, -1, 11, 22, INT32_MIN, INT32_MAX, 23, 47, -12};
    auto testKey = [hashes](int id) -> DObjectPtr {
        // Ids that differ by a multiple of 10 share a whole hash but are unequal, so equals has to
        // decide between, say, 3 and 13.
        return dnew<TestKey>(id, hashes[static_cast<size_t>(id) % hashes.size()]);
    };
    // "Aa" and "BB" hash alike, so their joins do too.
    auto textKey = [](int id) -> DObjectPtr {
        std::u16string s;
        for (int bit = 0; bit < 4; ++bit) s += (id >> bit & 1) != 0 ? u"BB" : u"Aa";
        // The four low bits alone would make 17 and 33 the same text. The extra letter separates
        // them: 17 % 7 = 3 gives 'd' and 33 % 7 = 5 gives 'f', while ids below 16 have no letter.
        // This keeps all 48 ids of the text case distinct.
        if (id >= 16) s += static_cast<char16_t>(u'a' + id % 7);
        return DStringPtr(s.c_str());
    };
    // The second case starts with one bucket and a threshold of 1 * 400 / 100 = 4, so its chains
    // grow far longer than at the usual 75 percent.
    const std::vector<DifferentialCase> cases = {
        {"chosen hashes, usual table", 11, 75, 40, 1u, testKey},
        {"chosen hashes, one bucket, high load", 0, 400, 30, 2u, testKey},
        {"colliding texts, usual table", 11, 75, 48, 3u, textKey},
        {"chosen hashes, wide key space", 3, 75, 120, 4u, testKey},
    };

    for (const DifferentialCase& c : cases) {
        SCOPED_TRACE(c.name);
        DHashtablePtr table = dnew<DHashtable>(c.capacity, c.percent);
        Model model(c.capacity, c.percent);
        // The standard fixes the sequence of this generator for a given seed, so a failing step
        // number can be reproduced.
        std::mt19937 random(c.seed);
        int heads = 0, middles = 0, tails = 0;

        for (int step = 0; step < 4000; ++step) {
            const int id = static_cast<int>(random() % static_cast<uint32_t>(c.keySpace));
            // Of ten outcomes, 0 to 4 put, 5 to 8 remove and 9 gets. Puts slightly outweigh
            // removals, which fills the table enough to grow while entries keep leaving it.
            const uint32_t op = random() % 10;
            DObjectPtr key = c.makeKey(id);
            SCOPED_TRACE("step " + std::to_string(step) + ", key " + std::to_string(id));
            if (op < 5) {
                DObjectPtr value = dnew<DInteger>(step);
                // The model goes first, and expected holds the old value, so its address is still
                // valid when the table has dropped its own reference.
                DObjectPtr expected = model.put(id, key, value, key->hashCode());
                ASSERT_EQ(table->put(key, value).ptr(), expected.ptr()) << "put";
            } else if (op < 9) {
                const char* place = nullptr;
                DObjectPtr expected = model.remove(id, &place);
                ASSERT_EQ(table->remove(key).ptr(), expected.ptr()) << "remove";
                if (place != nullptr) {
                    std::string where = place;
                    // The comparison adds 1 or 0, so a removal raises exactly one of the three
                    // counters.
                    heads += where == "head";
                    middles += where == "middle";
                    tails += where == "tail";
                }
            } else {
                int at = model.find(id);
                DObject* expected =
                    at < 0 ? nullptr : model.entries()[static_cast<size_t>(at)].value.ptr();
                ASSERT_EQ(table->get(key), expected) << "get";
            }

            // The whole state is compared after each step, so a fault shows at the step that
            // caused it. A failed ASSERT ends the test, as a table and model that have parted
            // would go on disagreeing.
            ASSERT_EQ(table->size(), static_cast<int32_t>(model.entries().size()));
            ASSERT_EQ(table->bucketCount(), model.buckets());
            ASSERT_EQ(table->poolCapacity(), model.pool());
            std::vector<DObject*> keys = drain(table->keys());
            std::vector<DObject*> values = drain(table->elements());
            ASSERT_EQ(keys.size(), model.entries().size());
            ASSERT_EQ(values.size(), model.entries().size());
            for (size_t i = 0; i < keys.size(); ++i) {
                // Compares addresses: after a replacing put the entry must hold the newest key
                // object, and after a removal the moved entry must stand in the same place as in
                // the model.
                ASSERT_EQ(keys[i], model.entries()[i].key.ptr()) << "key in pool place " << i;
                ASSERT_EQ(values[i], model.entries()[i].value.ptr()) << "value in pool place " << i;
            }
            // Looks up the absent keys too. A wrongly unlinked chain would lose a neighbour of the
            // removed entry, which a lookup of the changed key alone would not show.
            for (int other = 0; other < c.keySpace; ++other) {
                int at = model.find(other);
                DObject* expected =
                    at < 0 ? nullptr : model.entries()[static_cast<size_t>(at)].value.ptr();
                ASSERT_EQ(table->get(c.makeKey(other)), expected) << "lookup of key " << other;
            }
        }
        // The run must have reached every kind of unlinking to mean anything.
        EXPECT_GT(heads, 20);
        EXPECT_GT(middles, 20);
        EXPECT_GT(tails, 20);
    }
}

}  // namespace
