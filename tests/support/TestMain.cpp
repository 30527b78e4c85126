// Test entry point: every test must leave no runtime object alive behind it.

#include <gtest/gtest.h>

#include "kvt/lang/DObject.h"

namespace {

class LiveObjectCheck : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        int64_t alive = kvt::lang::DObject::liveObjects();
        if (alive != 0) {
            ADD_FAILURE() << info.test_suite_name() << "." << info.name() << " left " << alive
                          << " runtime object(s) alive";
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new LiveObjectCheck);
    return RUN_ALL_TESTS();
}
