#pragma once
// objectCast<T>(object): dynamic_cast<T*> from a runtime object, for the hot paths (the GUI's
// child lists, the typed arrays). Every object's class has one DObject base, so the pointer of
// a T within an object is at the same place for every object of that class: the classes that
// cast well are remembered by their type_info, and an object of such a class is cast without
// the general hierarchy walk. Classes that do not cast always take the walk.
//
// Thread-safe: the remembered classes are atomics, filled once and never changed; a slot read
// empty only means the walk is taken.

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

#include "kvt/lang/DObject.h"

namespace kvt::lang {

namespace detail {

// The classes whose objects cast to T; a small set, as each cast site sees few classes.
template <class T>
struct CastMemory {
    static constexpr size_t kSlots = 8;
    static inline std::atomic<const std::type_info*> slots[kSlots] = {};
};

}  // namespace detail

// Null for a null object or an object that is no T.
template <class T>
T* objectCast(DObject* object) {
    static_assert(std::is_base_of_v<DObject, T> && std::is_polymorphic_v<T>);
    if (object == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, DObject>) {
        return object;
    } else {
        using Memory = detail::CastMemory<T>;
        const std::type_info* type = &typeid(*object);
        for (auto& slot : Memory::slots) {
            const std::type_info* known = slot.load(std::memory_order_relaxed);
            if (known == type) return static_cast<T*>(object);
            if (known == nullptr) break;
        }
        T* cast = dynamic_cast<T*>(object);
        // Only a class whose T lies where the static cast puts it is remembered.
        if (cast == nullptr || cast != static_cast<T*>(object)) return cast;
        for (auto& slot : Memory::slots) {
            const std::type_info* expected = nullptr;
            if (slot.compare_exchange_strong(expected, type, std::memory_order_relaxed) ||
                expected == type) {
                break;
            }
        }
        return cast;
    }
}

}  // namespace kvt::lang
