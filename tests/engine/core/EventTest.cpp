/*
 * Checks how events call, remove and drop their handlers, and how statics and random numbers
 * behave from one world to the next. Handlers are plain lambdas or a component's methods, and each
 * leaves its mark in a counter or list that the test reads after Invoke. Handlers that belong to a
 * component need a living TestWorld, since the component is created in it and the handler goes
 * when it does. The tests on statics end one world before they start another, because the change
 * of world is what resets the values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Listener : public Behaviour {
public:
    int calls = 0;
    void OnValue(int value) { calls += value; }
    void Other(int) { ++calls; }
};

}  // namespace

TEST(EventTest, MembersAreRemovedByObjectAndMethodAsDelegatesCompare) {
    TestWorld test;
    auto* a = test.Create()->AddComponent<Listener>();
    auto* b = test.Create()->AddComponent<Listener>();
    Event<int> event;
    event.Add(a, &Listener::OnValue);
    event.Add(a, &Listener::Other);
    event.Add(b, &Listener::OnValue);
    // Removal matches the object and the method together. a keeps Other and b keeps OnValue, so
    // Invoke(5) adds 1 to a through Other and 5 to b.
    event.Remove(a, &Listener::OnValue);
    event.Invoke(5);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 5);
}

TEST(EventTest, HandlersRemovingThemselvesAndOthersDuringARaise) {
    Event<> event;
    std::vector<std::string> calls;
    // Both tokens are declared ahead of the handlers because the first lambda captures them by
    // reference. It reads second only during Invoke, when the token has been assigned.
    Event<>::Token first = 0, second = 0;
    first = event.Add([&] {
        calls.push_back("first");
        event.Remove(first);
        event.Remove(second);
        event.Add([&] { calls.push_back("added"); });
    });
    second = event.Add([&] { calls.push_back("second"); });
    event.Add([&] { calls.push_back("third"); });
    event.Invoke();
    // A removal during a raise counts at once, so "second" loses its turn, while a handler added
    // during the raise waits for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
}

TEST(EventTest, HandlersOfDestroyedObjectsAreSkippedAndDropped) {
    TestWorld test;
    auto* listener = test.Create()->AddComponent<Listener>();
    Event<int> event;
    event.Add(listener, &Listener::OnValue);
    int owned = 0;
    // The second argument makes the component the owner of the lambda, which otherwise has no
    // object whose destruction could end it.
    event.Add([&](int) { ++owned; }, listener);
    test.world().DestroyImmediate(&listener->gameObject());
    event.Invoke(1);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(event.count(), 0u);
}

TEST(EventTest, AThrowingHandlerIsLoggedAndTheRestRun) {
    testing_support::LogCapture log;
    Event<> event;
    int later = 0;
    event.Add([] { throw std::runtime_error("boom"); });
    event.Add([] { throw 42; });  // not every failure is a std::exception
    Event<>::Token removed = event.Add([&] { ++later; });
    event.Add([&] { ++later; });
    event.Invoke();
    // The handlers on either side of the removal both run after the two throws, giving 2. With one
    // of them removed, the next raise adds 1 and gives 3.
    EXPECT_EQ(later, 2);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 2);
    event.Remove(removed);  // the raise has ended, so this removes it at once
    event.Invoke();
    EXPECT_EQ(later, 3);
}

namespace {
struct Registry {
    static inline Static<int> COUNT{0};
    static inline Static<Ref<Listener>> HOLDER;
};
}  // namespace

TEST(StaticsTest, EachNewWorldStartsWithCleanStaticsAndTheDefaultSeed) {
    int firstDraw;
    {
        TestWorld test;
        firstDraw = Random::Range(0, 1000000);
        Registry::COUNT = 7;
        Registry::HOLDER = test.Create()->AddComponent<Listener>();
    }
    // The inner scope has closed by now, so the first world is gone before this one starts. The
    // values 7 and the held listener must not carry over.
    TestWorld test;
    EXPECT_EQ(Registry::COUNT.get(), 0);
    EXPECT_FALSE(Registry::HOLDER.get());
    EXPECT_EQ(Random::Range(0, 1000000), firstDraw);
}

TEST(RandomTest, RangesKeepTheirBounds) {
    TestWorld test;
    Random::InitState(42);
    bool sawMax = false;
    for (int i = 0; i < 20000; ++i) {
        int n = Random::Range(2, 5);
        ASSERT_GE(n, 2);
        ASSERT_LT(n, 5);
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_NEAR(math::Magnitude(Random::onUnitSphere()), 1.0f, 1e-4f);
        // The upper bound of an integer range is excluded, so 4 is the largest draw from (2, 5).
        // Float ranges may return their upper bound.
        sawMax = sawMax || n == 4;
    }
    EXPECT_TRUE(sawMax);
    EXPECT_EQ(Random::Range(3, 3), 3);
}

namespace {
StaticEvent<int> classWide;
}

TEST(EventTest, AClassWideEventStartsEachWorldWithoutHandlers) {
    auto first = std::make_unique<TestWorld>();
    int calls = 0;
    classWide.Add([&](int value) { calls += value; });
    classWide.Invoke(2);
    EXPECT_EQ(calls, 2);
    // The old world must end before the new one is made. The handler goes with it, so Invoke(5)
    // leaves calls at 2 instead of raising it to 7.
    first.reset();
    TestWorld second;
    EXPECT_TRUE(classWide.empty());
    classWide.Invoke(5);
    EXPECT_EQ(calls, 2);
}
