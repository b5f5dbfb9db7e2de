/*
 * Checks the per-World table that holds one live object for a type. Provide fills a slot and Find
 * or Get reads it; destroying the object or replacing the World must leave it empty. REFEREE reads
 * the same table without being handed a World, so its result follows the TestWorld alive at that
 * moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/WorldService.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Referee : public Behaviour {};
class Scoreboard : public Behaviour {};

// An interface owned apart from the object that implements it.
class Whistle {
public:
    virtual ~Whistle() = default;
    virtual int Blow() const = 0;
};
class Linesman : public Behaviour, public Whistle {
public:
    int Blow() const override { return 2; }
};

constexpr WorldService<Referee> REFEREE{};

}  // namespace

TEST(ServiceTableTest, EachTypeHasOneLiveObjectThatGoesWithItsObjectAndItsWorld) {
    auto test = std::make_unique<TestWorld>();
    EXPECT_EQ(test->world().Find<Referee>(), nullptr);
    auto* first = test->Create("First")->AddComponent<Referee>();
    auto* second = test->Create("Second")->AddComponent<Referee>();
    auto* board = test->Create("Board")->AddComponent<Scoreboard>();
    test->world().Provide<Referee>(*first);
    test->world().Provide<Scoreboard>(*board);
    test->world().Provide<Referee>(*second);  // a later one takes the slot
    EXPECT_EQ(&test->world().Get<Referee>(), second);
    EXPECT_EQ(REFEREE->get(), second);
    EXPECT_EQ(test->world().Find<Scoreboard>(), board);

    // The first Referee is still alive here, so a null result shows that the second Provide
    // replaced it instead of stacking on top.
    test->world().DestroyImmediate(&second->gameObject());
    EXPECT_EQ(test->world().Find<Referee>(), nullptr);  // never the earlier one, never a dangling one
    EXPECT_FALSE(REFEREE);

    test->world().Provide<Referee>(*first);
    // The new World is built before the assignment destroys the old one, so both exist for a
    // moment. The slot was refilled just above; otherwise the null check would prove nothing.
    test = std::make_unique<TestWorld>();
    EXPECT_EQ(REFEREE.get(), nullptr);  // a new World starts with an empty table
    EXPECT_EQ(test->world().Find<Scoreboard>(), nullptr);
}

TEST(ServiceTableTest, AnInterfaceIsFoundAsItsObjectAndGoesWithIt) {
    TestWorld test;
    auto* linesman = test.Create("Linesman")->AddComponent<Linesman>();
    test.world().Provide<Whistle>(*linesman);
    // Whistle is the second base, so its pointer need not equal the Linesman address; the cast
    // gives the adjusted one.
    ASSERT_EQ(test.world().Find<Whistle>(), static_cast<Whistle*>(linesman));
    EXPECT_EQ(test.world().Get<Whistle>().Blow(), 2);
    EXPECT_EQ(test.world().Find<Linesman>(), nullptr);  // provided under the interface only

    test.world().DestroyImmediate(&linesman->gameObject());
    EXPECT_EQ(test.world().Find<Whistle>(), nullptr);
}

TEST(ServiceTableTest, GettingAMissingObjectNamesItsType) {
    TestWorld test;
    try {
        test.world().Get<Scoreboard>();
        // FAIL leaves the test at once, so a Get that returns normally cannot pass unnoticed.
        FAIL() << "Get of a missing object returned";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Scoreboard"), std::string::npos) << error.what();
    }
}

TEST(ServiceTableTest, ANameReadsEmptyWithoutAWorld) { EXPECT_EQ(REFEREE.get(), nullptr); }
