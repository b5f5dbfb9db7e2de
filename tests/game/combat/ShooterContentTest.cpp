/*
 * Checks that content mistakes in shooters are reported at the right file and field, and that play
 * goes on after them. Each test works on a private copy of the shipped content, which it breaks by
 * adding, rewriting or deleting files before it loads or validates. The log is cleared before each
 * count, so an expected number covers just the step under test. Exact totals matter as much as the
 * texts: they show that one mistake does not set off further errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/content/ContentValidator.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Transform.h"
#include "game/assembly/ModuleTypes.h"
#include "game/combat/Bullet.h"
#include "game/combat/EnemyShooter.h"
#include "tests/game/combat/ShooterFixture.h"

namespace fs = std::filesystem;

namespace {

// Templates that break a shooter's rules, each beside the shipped ones it builds on. The checks
// read every shipped file, which names every module's types.
class ShooterContentTest : public ShooterFixture {
protected:
    // The copy is made before the root is switched, because it reads from the root then in force.
    // The process id and the test's name keep runs and tests in separate folders, and removing the
    // folder first clears what an earlier run with the same name may have left. The base fixture
    // has already built its world and player by this point, so those come from the earlier root.
    ShooterContentTest() {
        RegisterModuleTypes();
        root = fs::temp_directory_path() / ("parasol-shooters-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::copy(engine::Resources::Root(), root, fs::copy_options::recursive);
        engine::Resources::SetRoot(root);
        engine::Resources::Clear();
    }
    ~ShooterContentTest() override { fs::remove_all(root); }
    // Replaces any existing content. The temporary stream closes at the end of the statement, so
    // the text is on disk before the caller goes on to load or validate it.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }
    fs::path root;
};

TEST_F(ShooterContentTest, EachBrokenShooterIsOneErrorNamingItsFileAndPlayGoesOn) {
    struct Case {
        const char* file;
        const char* text;
        const char* error;
    };
    // Each expected error is the file, then the JSON path of the offending field or component,
    // then the rule it breaks. The laser case names a gun that exists but has the wrong type,
    // while the last two leave a required field out.
    const Case cases[] = {
        {"Prefabs/LaserWithAGun.json",
         R"({"prefab": "Prefabs/EnemyShooterLaser", "components": [{"type": "EnemyShooterLaser", "weapon": {"ref": "Gun"}}],
             "children": [{"name": "Gun", "components": [{"type": "WeaponGunClassic", "bulletPrefab": {"asset": "Prefabs/Bullet"},
                                                          "bulletSpawnPointArray": [{"ref": "Gun"}]}]}]})",
         "Prefabs/LaserWithAGun.json at /components/0/weapon: the weapon of a laser shooter must be a WeaponGunLaser"},
        {"Prefabs/BeamWithoutLine.json",
         R"({"components": [{"type": "WeaponGunLaser"}],
             "children": [{"name": "Beam", "components": [{"type": "Tevra_Laser", "MaxLength": 5}]}]})",
         "Prefabs/BeamWithoutLine.json at /children/0/components/0: a laser beam needs a LineRenderer on its object"},
        {"Prefabs/GunWithoutSpawnPoints.json",
         R"({"components": [{"type": "WeaponGunClassic", "bulletPrefab": {"asset": "Prefabs/Bullet"}}]})",
         "Prefabs/GunWithoutSpawnPoints.json at /components/0/bulletSpawnPointArray: a classic gun needs at least one bullet spawn point"},
        {"Prefabs/GunWithoutBullet.json",
         R"({"components": [{"type": "WeaponGunClassic", "bulletSpawnPointArray": [{"ref": "."}]}]})",
         "Prefabs/GunWithoutBullet.json at /components/0/bulletPrefab: a classic gun needs a bullet template"},
    };
    for (const Case& item : cases) {
        Write(item.file, item.text);
        app.log().Clear();
        std::string path = fs::path(item.file).replace_extension().string();
        auto broken = engine::Resources::Load<engine::Template>(path);
        // A broken template is still returned: the mistake is logged, and the object can be placed
        // like any other.
        ASSERT_TRUE(broken) << item.file;
        EXPECT_EQ(app.log().CountLevel(engine::LogLevel::Error), 1) << item.file;
        EXPECT_EQ(app.log().Count(item.error), 1) << item.file;

        // In play the broken piece does nothing and reports nothing more: a refused shooter, in
        // reach of the player, neither aims nor fires.
        engine::GameObject* placed = engine::Instantiate(*broken, engine::Vector3(0, 0, -5), engine::math::Identity(),
                                                         &map().transform());
        ASSERT_NE(placed, nullptr);
        PlacePlayer(engine::Vector3(3, 0, -5));  // beside it: aiming would turn it
        Seconds(1.5);
        EXPECT_EQ(app.log().CountLevel(engine::LogLevel::Error), 1) << item.file;
        EXPECT_TRUE(app.test().world().FindObjectsOfType<Bullet>().empty()) << item.file;
        // Placed unrotated, the shooter faces +z, and the player stands 3 units along +x, so
        // aiming would need a quarter turn. Exact equality works because nothing may rotate it at
        // all.
        EXPECT_EQ(placed->transform().forward(), engine::Vector3(0, 0, 1)) << item.file << " turned to aim";
        engine::Destroy(placed);
        Frame();
    }
    // The files of earlier rounds stay in the root, so one pass over it now finds all four
    // mistakes, one error each, and none from the shipped content.
    EXPECT_EQ(engine::ContentValidator::Validate(root), static_cast<int>(std::size(cases)));
}

// The shooting clip's event fires the gun through whatever behaviour on the animated object
// answers it: an event nothing answers is an error at each animator that plays the clip.
TEST_F(ShooterContentTest, AClipEventThatNoBehaviourAnswersIsAnErrorAtEachAnimatorPlayingIt) {
    std::ifstream in(root / "Animations/EnemyShooter.json");
    std::string clip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = clip.find(R"("function": "Shoot")");
    // Stops here if the clip no longer holds this text, since replacing at npos would throw.
    ASSERT_NE(at, std::string::npos);
    // 19 is the length of the text searched for: 10 characters for the quoted key, 2 for the colon
    // and space, 7 for the quoted value. Changing the search text means changing this number too.
    clip.replace(at, 19, R"("function": "Fire")");
    Write("Animations/EnemyShooter.json", clip);
    app.log().Clear();
    // One clip is edited, but two shooter templates play it, so there are two errors, each counted
    // by its own path below.
    EXPECT_EQ(engine::ContentValidator::Validate(root), 2);
    const std::string problem = ": the event \"Fire\" of state \"Shoot\" in the controller \"EnemyShooter\" has no "
                                "receiver: no behaviour on \"Model\" declares Fire";
    EXPECT_EQ(app.log().Count("Prefabs/EnemyShooter.json at /children/0/components/0" + problem), 1);
    EXPECT_EQ(app.log().Count("Prefabs/EnemyShooterFan.json at /children/0/components/0" + problem), 1);
}

// The beam's textures are drawn only in a window; the checks find a missing or broken one in any
// run, at the field that names it.
TEST_F(ShooterContentTest, ABeamTextureThatIsMissingOrDoesNotLoadIsAnErrorAtItsField) {
    const std::string field = "Prefabs/EnemyShooterLaser.json at /children/1/children/0/components/0/material/textures/";
    struct Case {
        const char* name;
        const char* file;
        bool remove;  // else the file is overwritten with text
        std::vector<std::string> errors;
    };
    // A deleted picture gives one error, at the field that names it. An unreadable one gives two:
    // one for the picture file itself and one for the field.
    const Case cases[] = {
        {"missing", "Textures/Laser.png", true,
         {field + "0/texture: texture names the picture \"Textures/Laser\", which does not exist"}},
        {"broken", "Textures/LaserNoise.png", false,
         {"Textures/LaserNoise.png at /: not a picture that loads",
          field + "1/texture: texture names the picture \"Textures/LaserNoise\", which does not load"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // The spare copy lies at the top of the root during validation, so the expected counts
        // also rely on it raising no error.
        fs::path file = root / item.file, kept = root / "kept.png";
        fs::copy_file(file, kept);
        if (item.remove) fs::remove(file);
        else Write(item.file, "no picture here");
        app.log().Clear();
        EXPECT_EQ(engine::ContentValidator::Validate(root), static_cast<int>(item.errors.size()));
        for (const std::string& error : item.errors) EXPECT_EQ(app.log().Count(error), 1) << error;
        // Puts the picture back whether it was deleted or overwritten, as rename replaces an
        // existing file. It also removes the spare, without which the next round's copy_file would
        // fail on a name already taken.
        fs::rename(kept, file);
    }
    app.log().Clear();
    // With both pictures restored the count returns to zero, which ties the errors above to the
    // changes alone.
    EXPECT_EQ(engine::ContentValidator::Validate(root), 0);
}

}  // namespace
