/*
 * Checks that an exception from a posted call or a frame hook is logged and stops neither the
 * frame nor the other callbacks.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/MainThread.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TestWorld;

TEST(MainThreadTest, AFailingDeliveryIsLoggedAndTheOthersStillRun) {
    TestWorld test;
    LogCapture log;
    int delivered = 0, hooked = 0;
    MainThread::Post([] { throw std::runtime_error("ad callback broke"); });
    MainThread::Post([&] { ++delivered; });
    int failing = MainThread::AddFrameHook([](double) { throw std::runtime_error("hook broke"); });
    int counting = MainThread::AddFrameHook([&](double) { ++hooked; });
    EXPECT_NO_THROW(test.StepFrame());
    test.StepFrame();
    // The counting hook refers to a local variable, so it must be unregistered before the test
    // returns.
    MainThread::RemoveFrameHook(failing);
    MainThread::RemoveFrameHook(counting);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(hooked, 2);
    EXPECT_EQ(log.Count("ad callback broke", LogLevel::Error), 1);
    // A posted call runs once, but a hook stays registered even after throwing, so two frames log
    // its error twice.
    EXPECT_EQ(log.Count("hook broke", LogLevel::Error), 2);
}
