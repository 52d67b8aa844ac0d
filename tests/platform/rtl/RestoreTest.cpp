/*
 * Checks that guard objects run their step when a scope ends, normally or by an exception, and
 * which error the caller sees when the step itself throws. The tests let the guards die inside a
 * try block and then inspect plain locals declared outside it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/Restore.h"

using namespace tarvex;

namespace {

// A type of its own, so the catch clauses take just the errors thrown here and a different one
// fails the test.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

TEST(ScopeGuards, PutBackOnEveryWayOut) {
    for (bool fail : {false, true}) {
        int value = 1;
        bool flag = false;
        std::vector<std::string> steps;
        try {
            TRestore<int> restore(value, 2);
            TFlagScope raised(flag);
            TOnExit step([&] { steps.push_back("exit"); });
            EXPECT_EQ(value, 2);
            EXPECT_TRUE(flag);
            if (fail) throw Fault("inner");
        } catch (const Fault&) {
            EXPECT_TRUE(fail);
        }
        EXPECT_EQ(value, 1) << fail;
        EXPECT_FALSE(flag) << fail;
        EXPECT_EQ(steps, std::vector<std::string>{"exit"}) << fail;
    }
}

TEST(ScopeGuards, AStepThatMayRaiseReportsItsErrorOnlyOnTheNormalWayOut) {
    struct Case {
        bool InnerFails, StepFails;
        const char* Caught;   // the error the caller sees, "" for none
    } cases[] = {{false, false, ""}, {false, true, "step"}, {true, false, "inner"}, {true, true, "inner"}};
    for (const Case& c : cases) {
        int ran = 0;
        std::string caught;
        try {
            // When both fail, the step throws while "inner" is already unwinding. Letting that
            // escape a destructor would end the program through std::terminate, so "inner" has to
            // win.
            TOnExitMayRaise step([&] {
                ++ran;
                if (c.StepFails) throw Fault("step");
            });
            if (c.InnerFails) throw Fault("inner");
        } catch (const Fault& e) {
            caught = e.what();
        }
        EXPECT_EQ(ran, 1) << c.InnerFails << c.StepFails;
        EXPECT_EQ(caught, c.Caught) << c.InnerFails << c.StepFails;
    }
}

TEST(ScopeGuards, AStepThatMayRaiseInsideACleanupCountsFromWhereItStarted) {
    // Made while another exception is already leaving: its own scope still ends normally.
    struct Cleanup {
        std::string* Caught;
        ~Cleanup() {
            try {
                // One exception is in flight both when this guard is made and when it ends. A
                // guard that merely asked whether one is in flight would swallow "step".
                TOnExitMayRaise step([] { throw Fault("step"); });
            } catch (const Fault& e) {
                *Caught = e.what();
            }
        }
    };
    std::string caught, outer;
    try {
        Cleanup cleanup{&caught};
        throw Fault("outer");
    } catch (const Fault& e) {
        outer = e.what();
    }
    EXPECT_EQ(caught, "step");
    EXPECT_EQ(outer, "outer");
}
