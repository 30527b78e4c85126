/*
 * Looks entries up by hash, then by equals, along doubly linked chains whose links are pool
 * numbers rather than addresses. put and putInt share store, which replaces a match or appends an
 * entry to the pool, enlarging the buckets or the pool beforehand when needed. remove unlinks an
 * entry and fills its slot from the end, so slots 0 to count_ - 1 stay in use and the enumerators
 * need just an index.
 */
#include "kvt/util/DHashtable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "kvt/lang/DExceptionBase.h"

namespace kvt::util {

using kvt::lang::DObject;
using kvt::lang::DObjectPtr;
using kvt::lang::throwException;
using kvt::lang::ExceptionCode::IllegalArgumentException;
using kvt::lang::ExceptionCode::NullPointerException;

namespace {

constexpr int32_t kInitialPool = 16;
constexpr int32_t kPoolGrowth = 64;

// In 64 bits: a large bucket count times the percent would overflow 32.
int32_t thresholdOf(int32_t bucketCount, int32_t loadPercent) {
    // 11 buckets at 75 percent give 825 / 100 = 8. One bucket at 75 gives 0, so the first new
    // entry already causes a rehash, to 3 buckets and a threshold of 2.
    return static_cast<int32_t>(
        std::min<int64_t>(int64_t{bucketCount} * loadPercent / 100, INT32_MAX));
}

}  // namespace

DHashtable::DHashtable(int32_t initialCapacity, int32_t loadPercent) {
    if (initialCapacity < 0 || loadPercent < 1) throwException(IllegalArgumentException);
    // At least one bucket, as bucketOf divides by the count.
    bucketCount_ = initialCapacity == 0 ? 1 : initialCapacity;
    loadPercent_ = loadPercent;
    threshold_ = thresholdOf(bucketCount_, loadPercent_);
    // make_unique zeroes the array, and 0 marks an empty chain.
    buckets_ = std::make_unique<int32_t[]>(static_cast<size_t>(bucketCount_));
    pool_ = std::make_unique<Entry[]>(static_cast<size_t>(kInitialPool));
    poolCapacity_ = kInitialPool;
}

DHashtable::~DHashtable() {
    for (int32_t i = 0; i < count_; ++i) {
        pool_[i].key.release();
        pool_[i].value.release();
    }
}

int32_t DHashtable::bucketOf(int32_t hash) const {
    // Dropping the sign bit keeps the remainder in range: hash -1 becomes 2147483647, which with
    // 11 buckets is bucket 1.
    const uint32_t positive = static_cast<uint32_t>(hash) & 0x7FFFFFFFu;
    return static_cast<int32_t>(positive % static_cast<uint32_t>(bucketCount_));
}

int32_t DHashtable::find(int32_t hash, DObject* key) const {
    // A chain never holds more than count_ entries; the bound guards the walk.
    int32_t steps = 0;
    for (int32_t number = buckets_[bucketOf(hash)]; number > 0 && steps < count_;
         number = entry(number).next, ++steps) {
        const Entry& candidate = entry(number);
        if (candidate.hash != hash) continue;
        // The stored key passed to equals is null when a putInt entry has the same hash. With a
        // null key the first equal hash wins, so getInt can also return an entry made by put.
        if (key == nullptr || key->equals(candidate.key.ptr())) return number;
    }
    return 0;
}

DObject* DHashtable::get(DObjectPtr key) const {
    if (key.isNull()) throwException(NullPointerException);
    const int32_t number = find(key->hashCode(), key.ptr());
    return number == 0 ? nullptr : entry(number).value.ptr();
}

DObject* DHashtable::getInt(int32_t k) const {
    const int32_t number = find(k, nullptr);
    return number == 0 ? nullptr : entry(number).value.ptr();
}

DObjectPtr DHashtable::put(DObjectPtr key, DObjectPtr value) {
    if (key.isNull() || value.isNull()) throwException(NullPointerException);
    // Taken before the key is moved into store.
    const int32_t hash = key->hashCode();
    return store(hash, std::move(key), std::move(value));
}

DObjectPtr DHashtable::putInt(int32_t k, DObjectPtr value) {
    if (value.isNull()) throwException(NullPointerException);
    // The null key makes store match by hash alone, so this can replace an entry made by put,
    // whose key object is then dropped.
    return store(k, nullptr, std::move(value));
}

DObjectPtr DHashtable::store(int32_t hash, DObjectPtr key, DObjectPtr value) {
    const int32_t found = find(hash, key.ptr());
    if (found != 0) {
        Entry& replaced = entry(found);
        // The old pair is held in locals until the entry is complete, so neither is released while
        // the entry is half written.
        DObjectPtr oldKey = std::move(replaced.key);
        DObjectPtr oldValue = std::move(replaced.value);
        replaced.hash = hash;
        replaced.key = std::move(key);
        replaced.value = std::move(value);
        oldKey.release();
        return oldValue;
    }
    // Both enlargements come before the bucket and the entry reference are taken: rehash changes
    // what bucketOf returns, and growPool moves the entries to another array.
    if (count_ >= threshold_) rehash();
    if (count_ >= poolCapacity_) growPool();
    const int32_t bucket = bucketOf(hash);
    const int32_t number = count_ + 1;
    Entry& made = entry(number);
    made.hash = hash;
    made.key = std::move(key);
    made.value = std::move(value);
    made.next = buckets_[bucket];
    // The head of a chain stores its bucket negated. Bucket 0 gives 0, which is no entry number,
    // so previous <= 0 identifies a head.
    made.previous = -bucket;
    if (made.next > 0) entry(made.next).previous = number;
    buckets_[bucket] = number;
    count_ = number;
    return nullptr;
}

void DHashtable::rehash() {
    const auto grown =
        static_cast<int32_t>(std::min<int64_t>(int64_t{bucketCount_} * 2 + 1, INT32_MAX));
    // Made before anything changes, so a failed allocation leaves the table as it was.
    auto buckets = std::make_unique<int32_t[]>(static_cast<size_t>(grown));
    buckets_ = std::move(buckets);
    bucketCount_ = grown;
    threshold_ = thresholdOf(bucketCount_, loadPercent_);
    // Entries stay in their pool slots and just the links are rebuilt from the stored hashes, so
    // neither hashCode nor the enumeration order is involved.
    for (int32_t number = 1; number <= count_; ++number) {
        Entry& moved = entry(number);
        const int32_t bucket = bucketOf(moved.hash);
        moved.next = buckets_[bucket];
        moved.previous = -bucket;
        if (moved.next > 0) entry(moved.next).previous = number;
        buckets_[bucket] = number;
    }
}

void DHashtable::growPool() {
    const auto grown =
        static_cast<int32_t>(std::min<int64_t>(int64_t{poolCapacity_} + kPoolGrowth, INT32_MAX));
    auto pool = std::make_unique<Entry[]>(static_cast<size_t>(grown));
    // Slot i stays slot i, which keeps the chain links and bucket heads valid.
    for (int32_t i = 0; i < count_; ++i) pool[i] = std::move(pool_[i]);
    pool_ = std::move(pool);
    poolCapacity_ = grown;
}

DObjectPtr DHashtable::remove(DObjectPtr key) {
    if (key.isNull()) throwException(NullPointerException);
    const int32_t number = find(key->hashCode(), key.ptr());
    if (number == 0) return nullptr;

    Entry& removed = entry(number);
    DObjectPtr removedKey = std::move(removed.key);
    DObjectPtr removedValue = std::move(removed.value);

    // Unlinking is finished before the last entry is moved, because that entry may be a neighbour
    // of the removed one and its links must already be right.
    if (removed.previous <= 0) {
        buckets_[-removed.previous] = removed.next;
    } else {
        entry(removed.previous).next = removed.next;
    }
    if (removed.next > 0) entry(removed.next).previous = removed.previous;

    // Keep the entries in use packed: the last one moves into the hole.
    if (number != count_) {
        // With 5 entries and number 2 removed, entry 5 becomes number 2, and its bucket or
        // predecessor and its successor are pointed there. An enumerator already past that slot
        // will not return the moved entry.
        Entry& last = entry(count_);
        if (last.previous <= 0) {
            buckets_[-last.previous] = number;
        } else {
            entry(last.previous).next = number;
        }
        if (last.next > 0) entry(last.next).previous = number;
        removed = std::move(last);
    }
    entry(count_) = Entry{};
    --count_;

    removedKey.release();
    return removedValue;
}

void DHashtable::clear() {
    std::vector<DObjectPtr> released;
    // Room for both pointers of each entry is reserved up front, so a failed allocation comes
    // before the table is touched.
    released.reserve(static_cast<size_t>(count_) * 2);
    for (int32_t i = 0; i < count_; ++i) {
        released.push_back(std::move(pool_[i].key));
        released.push_back(std::move(pool_[i].value));
        pool_[i] = Entry{};
    }
    // An empty table already has zero in its buckets, as remove resets a head when its chain runs
    // out.
    if (count_ != 0) std::fill_n(buckets_.get(), bucketCount_, 0);
    count_ = 0;
    for (DObjectPtr& object : released) object.release();
}

DEnumerationPtr DHashtable::keys() { return kvt::lang::dnew<DKeyEnumerator>(DHashtablePtr(this)); }

DEnumerationPtr DHashtable::elements() {
    return kvt::lang::dnew<DValueEnumerator>(DHashtablePtr(this));
}

bool DHashtable::DKeyEnumerator::hasMoreElements() { return index_ < table_->count_; }

DObject* DHashtable::DKeyEnumerator::nextElement() {
    // Checked against the current count, so entries added during the walk are seen too.
    if (index_ >= table_->count_) return nullptr;
    return table_->pool_[index_++].key.ptr();
}

bool DHashtable::DValueEnumerator::hasMoreElements() { return index_ < table_->count_; }

DObject* DHashtable::DValueEnumerator::nextElement() {
    if (index_ >= table_->count_) return nullptr;
    return table_->pool_[index_++].value.ptr();
}

}  // namespace kvt::util
