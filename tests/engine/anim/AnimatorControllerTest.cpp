/*
 * Checks how animator controllers are read from JSON and what an Animator does with them once a
 * template uses one. Broken text is fed straight to the parser, and the captured log is compared
 * with the exact places that should be reported. The shipped controllers are loaded through
 * Resources, with the root taken from the PARASOL_CONTENT environment variable. The last two tests
 * read a small hero template that names the shipped player controller, so types must be registered
 * and the root set before the template is read.
 */
#include "engine/anim/AnimatorController.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/content/Resources.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Answers the events of the shipped player clips.
class UmbrellaHand : public Behaviour {
    ENGINE_REFLECT(UmbrellaHand, engine::Behaviour)
public:
    // The bodies stay empty because the tests need the methods to be declared, not to do anything.
    void ActivateUmbrella() {}
    void DeactivateUmbrella() {}
};

}  // namespace

void UmbrellaHand::Reflect(TypeBuilder<UmbrellaHand>& type) {
    // Clip events name their function as text, and these registered names are what they are
    // matched with.
    type.Method("ActivateUmbrella", &UmbrellaHand::ActivateUmbrella).Method("DeactivateUmbrella", &UmbrellaHand::DeactivateUmbrella);
}

namespace {

TEST(AnimatorControllerTest, BadEntriesAreReportedOneByOneAndTheRestLoads) {
    RegisterAnimTypes();
    LogCapture capture;
    // Holds eight separate faults: a repeated parameter, a zero length, an unknown key, four bad
    // transitions and an event without a function. The fifth transition of A is good.
    auto controller = AnimatorController::FromJson(R"({
      "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Go", "type": "Bool"}],
      "states": [
        {"name": "A", "length": 0, "colour": "red",
         "transitions": [{"to": "Nowhere", "conditions": [{"parameter": "Go"}]},
                         {"to": "B", "conditions": [{"parameter": "Unknown"}]},
                         {"to": "B", "conditions": [{"parameter": "Go", "mode": "Greater"}]},
                         {"to": "B"},
                         {"to": "B", "conditions": [{"parameter": "Go"}]}]},
        {"name": "B", "events": [{"time": 0.5}]}
      ]
    })", "Animations/Broken.json");
    ASSERT_NE(controller, nullptr);
    // The total is checked along with each place below, so an extra error that follows from
    // another one fails the test too.
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 8);
    // The colon after transitions/3 ties that match to the transition itself, not to something
    // inside it.
    for (const char* where : {"/parameters/1/name", "/states/0/length", "/states/0/colour",
                              "/states/0/transitions/0/to", "/states/0/transitions/1/conditions/0/parameter",
                              "/states/0/transitions/2/conditions/0/mode", "/states/0/transitions/3:",
                              "/states/1/events/0/function"})
        EXPECT_EQ(capture.Count(std::string("Animations/Broken.json at ") + where), 1) << where;
    ASSERT_EQ(controller->states.size(), 2u);
    // The rejected length of 0 is replaced by 1.
    EXPECT_FLOAT_EQ(controller->states[0].length, 1.0f);
    ASSERT_EQ(controller->states[0].transitions.size(), 1u);
    // Index 1 is B, which is listed after A, so a transition may name a state that comes later.
    EXPECT_EQ(controller->states[0].transitions[0].destination, 1);
}

TEST(AnimatorControllerTest, TextThatIsNoControllerGivesNull) {
    RegisterAnimTypes();
    LogCapture capture;
    // Three ways to be no controller: text cut off, a list at the top, and an object with nothing
    // in it. Each logs one error.
    EXPECT_EQ(AnimatorController::FromJson("{\"states\": [", "Animations/Cut.json"), nullptr);
    EXPECT_EQ(AnimatorController::FromJson("[]", "Animations/List.json"), nullptr);
    EXPECT_EQ(AnimatorController::FromJson("{}", "Animations/Empty.json"), nullptr);
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 3);
}

TEST(AnimatorControllerTest, ShippedControllersLoadWithoutErrors) {
    RegisterAnimTypes();
    const char* root = std::getenv("PARASOL_CONTENT");
    ASSERT_NE(root, nullptr);
    Resources::SetRoot(root);
    LogCapture capture;
    auto all = Resources::LoadAll<AnimatorController>("Animations");
    // An empty list would also load without errors, so it is ruled out first.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 0);

    auto player = Resources::Load<AnimatorController>("Animations/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name, "Player");
    // Parameters are looked up by the hash of their name, and an index of 0 or more means found.
    for (const char* parameter : {"MovementSpeed", "Glider", "Attack", "Block"})
        EXPECT_GE(player->FindParameter(Animator::StringToHash(parameter)), 0) << parameter;
}

TEST(AnimatorControllerTest, TemplateNamesItsControllerAsAnAsset) {
    RegisterContentTypes();
    RegisterAnimTypes();
    Resources::SetRoot(std::getenv("PARASOL_CONTENT"));
    testing_support::TestWorld world;
    LogCapture capture;
    // Registered before the template is read, because the template names this type as a component.
    // It also answers the events of the Attack clip, which keeps the error count at 0.
    TypeRegistry::Register<UmbrellaHand>();
    auto prefab = TemplateReader::ReadTemplate("Prefabs/Hero", "Prefabs/Hero.json", R"({
      "name": "Hero",
      "components": [{"type": "Animator", "controller": {"asset": "Animations/Player"}, "speed": 2},
                     {"type": "UmbrellaHand"}]
    })");
    ASSERT_NE(prefab, nullptr);
    auto* animator = Instantiate(*prefab)->GetComponent<Animator>();
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 0);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetFloat("MovementSpeed", 1);
    world.StepFrame();
    EXPECT_TRUE(animator->IsInState("Run"));
    // The frame that changes state already counts for Run: 1/60 of a second at speed 2 is 0.0333
    // seconds, and over a length of 0.8 that is about 0.0417.
    EXPECT_NEAR(animator->normalizedTime(), 2.0f / 60 / 0.8f, 1e-4f);
}

// A clip's events go to the behaviours on the animator's own object: one nothing there answers
// is an error at the animator, once per function.
TEST(AnimatorControllerTest, AClipEventWithNoReceiverOnTheAnimatedObjectIsAContentError) {
    RegisterContentTypes();
    RegisterAnimTypes();
    TypeRegistry::Register<UmbrellaHand>();
    Resources::SetRoot(std::getenv("PARASOL_CONTENT"));
    LogCapture capture;
    // The receiver sits on the child Hand, not beside the Animator, so neither event finds it.
    // Nothing is instantiated: the errors come from reading the template, which still gives a
    // result.
    auto prefab = TemplateReader::ReadTemplate("Prefabs/Hero", "Prefabs/Hero.json", R"({
      "name": "Hero",
      "components": [{"type": "Animator", "controller": {"asset": "Animations/Player"}}],
      "children": [{"name": "Hand", "components": [{"type": "UmbrellaHand"}]}]
    })");
    ASSERT_NE(prefab, nullptr);
    // Two functions, two errors, and the loop below checks that each is named once with its full
    // message.
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 2);
    for (const char* function : {"ActivateUmbrella", "DeactivateUmbrella"})
        EXPECT_EQ(capture.Count(std::string("Content error in Prefabs/Hero.json at /components/0: the event \"") + function +
                                "\" of state \"Attack\" in the controller \"Player\" has no receiver: no behaviour on "
                                "\"Hero\" declares " + function),
                  1)
            << function;
}

}  // namespace
