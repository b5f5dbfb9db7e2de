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

    test->world().DestroyImmediate(&second->gameObject());
    EXPECT_EQ(test->world().Find<Referee>(), nullptr);  // never the earlier one, never a dangling one
    EXPECT_FALSE(REFEREE);

    test->world().Provide<Referee>(*first);
    test = std::make_unique<TestWorld>();
    EXPECT_EQ(REFEREE.get(), nullptr);  // a new World starts with an empty table
    EXPECT_EQ(test->world().Find<Scoreboard>(), nullptr);
}

TEST(ServiceTableTest, GettingAMissingObjectNamesItsType) {
    TestWorld test;
    try {
        test.world().Get<Scoreboard>();
        FAIL() << "Get of a missing object returned";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("Scoreboard"), std::string::npos) << error.what();
    }
}

TEST(ServiceTableTest, ANameReadsEmptyWithoutAWorld) { EXPECT_EQ(REFEREE.get(), nullptr); }
