#pragma once
// DPtr<T>: the counted reference to a DObject.
//
// Assignment counts the new object before releasing the old one, and a release
// clears the reference before the old object's destructor runs, so a destructor
// that reaches the same reference finds it null or holding the new object.
// Dereferencing a null reference throws NullPointerException; reading the held
// pointer (ptr()) or comparing it with null never throws.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace kvt::lang {

class DObject;
[[noreturn]] void throwNullPointer();
void retainObject(DObject* object);
void releaseObject(DObject* object);

template <class T>
class DPtr {
public:
    DPtr() noexcept = default;
    DPtr(std::nullptr_t) noexcept {}
    DPtr(T* object) : object_(object) { retainObject(asObject(object_)); }
    DPtr(const DPtr& other) : DPtr(other.object_) {}
    DPtr(DPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    DPtr(const DPtr<U>& other) : DPtr(static_cast<T*>(other.ptr())) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    DPtr(DPtr<U>&& other) noexcept : object_(other.detach()) {}
    ~DPtr() { release(); }

    DPtr& operator=(const DPtr& other) { return assignRaw(other.object_); }
    DPtr& operator=(DPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            releaseObject(asObject(old));
        }
        return *this;
    }
    DPtr& operator=(T* object) { return assignRaw(object); }
    DPtr& operator=(std::nullptr_t) {
        release();
        return *this;
    }

    DPtr& assign(const DPtr& other) { return assignRaw(other.object_); }
    DPtr& assignRaw(T* object) {
        retainObject(asObject(object));
        T* old = std::exchange(object_, object);
        releaseObject(asObject(old));
        return *this;
    }
    void release() {
        T* old = std::exchange(object_, nullptr);
        releaseObject(asObject(old));
    }

    // Never throws.
    T* ptr() const noexcept { return object_; }
    bool isNull() const noexcept { return object_ == nullptr; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    // Throw NullPointerException on a null reference.
    T* get() const {
        if (object_ == nullptr) throwNullPointer();
        return object_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    // Hands the object over without touching its count.
    T* detach() noexcept { return std::exchange(object_, nullptr); }

    friend bool operator==(const DPtr& a, std::nullptr_t) noexcept { return a.object_ == nullptr; }
    template <class U>
    friend bool operator==(const DPtr& a, const DPtr<U>& b) noexcept {
        return asObject(a.object_) == asObject(b.ptr());
    }

private:
    template <class U>
    friend class DPtr;
    static DObject* asObject(T* object) noexcept { return object; }
    template <class U>
    static DObject* asObject(U* object) noexcept {
        return object;
    }

    T* object_ = nullptr;
};

// Same object, or both null; otherwise the left object's equals.
bool equals(const DPtr<DObject>& left, const DPtr<DObject>& right);

// Makes a heap object and hands it to a counted reference.
template <class T, class... Args>
DPtr<T> dnew(Args&&... args) {
    return DPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace kvt::lang
