#pragma once
// A chained hash table of counted keys and values over the keys' own hashCode
// and equals, with integer keys (putInt/getInt) as a keyless variant.
//
// Entries live in one pool, packed at its front in the order they were made;
// a removal moves the last entry into the hole. The enumerators walk the pool
// in that order, which callers rely on (request headers go out in it). Chains
// link entries by 1-based pool numbers, so growing the pool needs no relinking.
//
// Raw pointers handed out (get, getInt, the enumerators) carry no count. Every
// change puts the table right before it releases anything, so a destructor
// that reaches back into the table finds it consistent.

#include <cstdint>
#include <memory>

#include "kvt/lang/DObject.h"
#include "kvt/util/DEnumeration.h"
#include "kvt/util/DHashtable.ptr.h"

namespace kvt::util {

class DHashtable : public kvt::lang::DObject {
public:
    // initialCapacity buckets (1 for 0) and a rehash once the count reaches
    // loadPercent of the bucket count. IllegalArgumentException for a negative
    // capacity or a percent below 1.
    DHashtable(int32_t initialCapacity, int32_t loadPercent);
    ~DHashtable() override;

    int32_t size() const { return count_; }
    int32_t bucketCount() const { return bucketCount_; }
    int32_t poolCapacity() const { return poolCapacity_; }
    int32_t threshold() const { return threshold_; }

    // Null when absent. NullPointerException for a null key.
    kvt::lang::DObject* get(kvt::lang::DObjectPtr key) const;
    // Finds the first entry whose hash is k, whatever its key.
    kvt::lang::DObject* getInt(int32_t k) const;
    // The previous value, or null for a new entry. A present key is replaced by
    // the given one. NullPointerException for a null key or value.
    kvt::lang::DObjectPtr put(kvt::lang::DObjectPtr key, kvt::lang::DObjectPtr value);
    // As put, with hash k and no key object. NullPointerException for a null value.
    kvt::lang::DObjectPtr putInt(int32_t k, kvt::lang::DObjectPtr value);
    // The removed value, or null. NullPointerException for a null key.
    kvt::lang::DObjectPtr remove(kvt::lang::DObjectPtr key);
    // Keeps the pool and the bucket count.
    void clear();

    // Both walk the pool order and keep the table alive. Keys of putInt
    // entries come out null. nextElement gives null past the end.
    DEnumerationPtr keys();
    DEnumerationPtr elements();

    class DKeyEnumerator : public DEnumeration {
    public:
        explicit DKeyEnumerator(DHashtablePtr table) : table_(std::move(table)) {}
        bool hasMoreElements() override;
        kvt::lang::DObject* nextElement() override;

    private:
        DHashtablePtr table_;
        int32_t index_ = 0;
    };

    class DValueEnumerator : public DEnumeration {
    public:
        explicit DValueEnumerator(DHashtablePtr table) : table_(std::move(table)) {}
        bool hasMoreElements() override;
        kvt::lang::DObject* nextElement() override;

    private:
        DHashtablePtr table_;
        int32_t index_ = 0;
    };

private:
    struct Entry {
        int32_t hash = 0;
        kvt::lang::DObjectPtr key;  // null for a putInt entry
        kvt::lang::DObjectPtr value;
        int32_t next = 0;      // 1-based number of the next entry of the chain, 0 at the end
        int32_t previous = 0;  // 1-based number of the previous entry, or minus the bucket
    };

    int32_t bucketOf(int32_t hash) const;
    Entry& entry(int32_t number) const { return pool_[number - 1]; }
    // 1-based number of the entry found, 0 for none; a null key matches by hash alone.
    int32_t find(int32_t hash, kvt::lang::DObject* key) const;
    kvt::lang::DObjectPtr store(int32_t hash, kvt::lang::DObjectPtr key,
                                kvt::lang::DObjectPtr value);
    void rehash();
    void growPool();

    std::unique_ptr<Entry[]> pool_;
    int32_t poolCapacity_;
    int32_t count_ = 0;
    std::unique_ptr<int32_t[]> buckets_;
    int32_t bucketCount_;
    int32_t loadPercent_;
    int32_t threshold_;
};

}  // namespace kvt::util
