#pragma once
// The root of every runtime object: an intrusive reference count that DPtr
// maintains. Objects live on the heap only and are deleted by the release
// that takes their count from 1 to 0.

#include <atomic>
#include <cstdint>

#include "kvt/lang/DObject.ptr.h"

namespace kvt::lang {

class DStringPtr;

class DObject {
public:
    DObject();
    DObject(const DObject&) = delete;
    DObject& operator=(const DObject&) = delete;
    virtual ~DObject();

    // Does nothing by default; streams override it to close themselves.
    virtual void finalize() {}
    // A narrow class name; only the boxed integer and the arrays override it.
    virtual const char* getClassName() const { return "DObject"; }
    virtual DStringPtr toString();
    virtual int32_t hashCode();
    // Identity by default.
    virtual bool equals(DObject* other);

    // Objects alive right now, over the whole process; tests use it to find leaks.
    static int64_t liveObjects();

private:
    friend void retainObject(DObject* object);
    friend void releaseObject(DObject* object);
    // Atomic because worker threads hold references too.
    std::atomic<int32_t> refCount_{0};
};

}  // namespace kvt::lang
