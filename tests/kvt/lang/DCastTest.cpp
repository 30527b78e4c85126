#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "kvt/lang/DCast.h"
#include "kvt/lang/DObject.h"

using namespace kvt::lang;

namespace {

class Base : public DObject {};
class Derived : public Base {};
class Leaf final : public Derived {};
class Unrelated : public DObject {};
// Something before the runtime base, so that a wrong pointer adjustment would show.
class Padding {
public:
    virtual ~Padding() = default;
    long long padding[3] = {};
};
class Shifted : public Padding, public Derived {};
// The runtime base not at the start of the class.
class Behind : public Padding, public DObject {};
class BehindChild : public Behind {};
template <int N>
class Many : public Base {};

// Every object once as a DObject; the objects are deleted by the caller's unique_ptrs.
struct Objects {
    std::vector<std::unique_ptr<DObject>> owned;
    template <class T>
    DObject* add() {
        owned.push_back(std::make_unique<T>());
        return owned.back().get();
    }
};

template <class T>
void expectSameAsDynamicCast(const std::vector<DObject*>& objects) {
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objectCast<T>(objects[i]), dynamic_cast<T*>(objects[i]))
                << "object " << i << " round " << round;
        }
    }
}

}  // namespace

TEST(DCastTest, CastsAsDynamicCastDoesForEveryClassAndAgainOnceRemembered) {
    Objects o;
    // More classes that cast to Base than are remembered, so some always take the walk.
    const std::vector<DObject*> objects = {
        nullptr,          o.add<Base>(),      o.add<Derived>(),
        o.add<Leaf>(),    o.add<Unrelated>(), o.add<Shifted>(),
        o.add<Many<0>>(), o.add<Many<1>>(),   o.add<Many<2>>(),
        o.add<Many<3>>(), o.add<Many<4>>(),   o.add<Many<5>>(),
        o.add<Many<6>>(), o.add<Many<7>>(),   o.add<Many<8>>(),
        o.add<DObject>(), o.add<Behind>(),    o.add<BehindChild>()};
    expectSameAsDynamicCast<Base>(objects);
    expectSameAsDynamicCast<Behind>(objects);
    expectSameAsDynamicCast<Derived>(objects);
    expectSameAsDynamicCast<Leaf>(objects);
    expectSameAsDynamicCast<Unrelated>(objects);
    expectSameAsDynamicCast<DObject>(objects);
    // A class remembered for one target says nothing about another.
    EXPECT_EQ(objectCast<Unrelated>(objects[1]), nullptr);
    EXPECT_EQ(objectCast<Derived>(objects[1]), nullptr);
}

TEST(DCastTest, ThreadsCastingAtOnceAllGetTheRightAnswer) {
    Objects o;
    const std::vector<DObject*> objects = {o.add<Many<10>>(), o.add<Many<11>>(), o.add<Unrelated>(),
                                           o.add<Many<12>>(), o.add<Many<13>>()};
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                DObject* object = objects[static_cast<size_t>(i + t) % objects.size()];
                if (objectCast<Base>(object) != dynamic_cast<Base*>(object)) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
