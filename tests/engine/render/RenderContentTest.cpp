/*
 * Reads one prefab from JSON that holds the render components, instantiates it and checks that the
 * authored values arrive in the live objects. Type registration and the content root come first,
 * then the template is read under a log capture, and the instance is checked before and after
 * frames have run. The steps at the end show that the authored values also drive behaviour: the
 * rig follows and the one-shot effect ends itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/content/ContentTypes.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReader.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Shader.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TestWorld;

namespace {

TEST(RenderContentTest, EveryRenderComponentIsAuthoredInJson) {
    // The JSON names its components by type, so the types are registered before the template is
    // read.
    RegisterContentTypes();
    RegisterRenderTypes();
    Resources::SetRoot(std::getenv("PARASOL_CONTENT"));  // the beam names a shipped picture
    TestWorld world;
    LogCapture capture;
    auto prefab = TemplateReader::ReadTemplate("Prefabs/Rig", "Prefabs/Rig.json", R"({
      "name": "Rig",
      "components": [
        {"type": "FollowCamera", "follow": {"ref": "Target"}, "offset": [0, 8, -6], "damping": 0, "lookAtTarget": true},
        {"type": "Camera", "fieldOfView": 50}
      ],
      "children": [
        {"name": "Target", "position": [1, 0, 2],
         "components": [{"type": "MeshRenderer", "mesh": "Capsule", "enabled": false, "material": {"color": [1, 0, 0, 1]}}]},
        {"name": "Beam", "components": [
          {"type": "LineRenderer", "positions": [[0, 0, 0], [0, 0, 5]], "startWidth": 0.2,
           "material": {"textures": [{"name": "_MainTex", "texture": "Textures/Laser", "scale": [5, 1]}]}},
          {"type": "ParticleSystem", "looping": false, "duration": 0.2, "stopAction": "Destroy", "burstCount": 4}
        ]}
      ]
    })");
    ASSERT_NE(prefab, nullptr);
    // Reading may succeed and still log errors, so a non-null template alone is not enough.
    EXPECT_EQ(capture.CountLevel(LogLevel::Error), 0);

    GameObject* rig = Instantiate(*prefab);
    auto* follow = rig->GetComponent<FollowCamera>();
    // The "ref" is resolved to the child of this very instance, so the addresses are compared.
    EXPECT_EQ(follow->follow.get(), &rig->FindChild("Target")->transform());
    EXPECT_EQ(rig->GetComponent<Camera>()->fieldOfView, 50);
    auto* mesh = rig->FindChild("Target")->GetComponent<MeshRenderer>();
    EXPECT_EQ(mesh->mesh, PrimitiveType::Capsule);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_EQ(mesh->color(), (Color{1, 0, 0, 1}));
    auto* line = rig->FindChild("Beam")->GetComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->material.GetTextureScale(Shader::PropertyToID("_MainTex")), Vector2(5, 1));
    auto* burst = rig->FindChild("Beam")->GetComponent<ParticleSystem>();
    // The burst is already there straight after Instantiate, before the first frame.
    EXPECT_EQ(burst->particleCount(), 4) << "played on awake with its authored burst";

    world.StepFrame();
    // Target at (1, 0, 2) plus offset (0, 8, -6) gives (1, 8, -4), reached in one frame because
    // damping is 0. The check follows exactly one frame, since Target is a child of the rig and
    // can be moved along with it.
    EXPECT_EQ(rig->transform().position(), Vector3(1, 8, -4));
    world.StepSeconds(1.5);
    // The stop action removes the whole Beam object, its line renderer included, not just the
    // particle system.
    EXPECT_EQ(rig->FindChild("Beam"), nullptr) << "the one-shot effect destroyed itself";
}

}  // namespace
