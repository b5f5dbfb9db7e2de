/*
 * Casts the beam every frame as a chain of rays, hurting the damageable things they strike and
 * going on only from an object that carries an UmbrellaShield. CastBeam writes the corner points
 * into the LineRenderer; Update then measures that line to get the texture tiling, which reaches
 * the material on the next frame. Start must come first, as it collects the renderer, the particle
 * systems and the layer mask.
 */
#include "game/combat/Tevra_Laser.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "game/combat/IDamageable.h"
#include "game/combat/PlayerCharacter.h"
#include "game/combat/UmbrellaShield.h"

using engine::Vector3;

const int Tevra_Laser::MAIN_TEX = engine::Shader::PropertyToID("_MainTex");
const int Tevra_Laser::NOISE = engine::Shader::PropertyToID("_Noise");

void Tevra_Laser::Reflect(engine::TypeBuilder<Tevra_Laser>& type) {
    type.Field("damageSecond", &Tevra_Laser::damageSecond, engine::NotNegative())
        .Field("HitEffect", &Tevra_Laser::HitEffect)
        .Field("HitOffset", &Tevra_Laser::HitOffset)
        .Field("useLaserRotation", &Tevra_Laser::useLaserRotation)
        .Field("MaxLength", &Tevra_Laser::MaxLength, engine::NotNegative())
        .Field("MainTextureLength", &Tevra_Laser::MainTextureLength, engine::NotNegative())
        .Field("NoiseTextureLength", &Tevra_Laser::NoiseTextureLength, engine::NotNegative())
        .Method("DisablePrepare", &Tevra_Laser::DisablePrepare)
        .Check([](const Tevra_Laser& beam, std::vector<engine::ContentProblem>& problems) {
            if (!beam.gameObject().GetComponent<engine::LineRenderer>())
                problems.push_back({"", "a laser beam needs a LineRenderer on its object"});
        });
}

namespace {

std::vector<engine::Ref<engine::ParticleSystem>> ActiveSystemsUnder(const engine::GameObject& root) {
    std::vector<engine::Ref<engine::ParticleSystem>> found;
    for (engine::ParticleSystem* system : root.GetComponentsInChildren<engine::ParticleSystem>()) found.emplace_back(system);
    return found;
}

}  // namespace

void Tevra_Laser::Start() {
    Laser = GetComponent<engine::LineRenderer>();
    Effects = ActiveSystemsUnder(gameObject());
    if (HitEffect) Hit = ActiveSystemsUnder(*HitEffect);
    // Bullets in flight and the invisible play-area borders never stop a beam. Triggers do (the
    // shield and shooting targets among them); a volume that must not goes on "Ignore Raycast".
    _layerMask = engine::Physics::kDefaultRaycastLayers & ~engine::LayerMask::GetMask({"Bullet", "PlayerBorders"});
}

void Tevra_Laser::Update() {
    engine::LineRenderer* line = Laser.get();
    if (!line) return;  // an authoring error, reported when the template loaded
    // Length still holds the previous frame's result here, or its initial ones on the first frame.
    // Only x and z are recomputed below, so y and w keep their starting value.
    line->material.SetTextureScale(MAIN_TEX, engine::Vector2(Length.x, Length.y));
    line->material.SetTextureScale(NOISE, engine::Vector2(Length.z, Length.w));
    line->setPositionCount(2);
    // A frozen beam stops here: it casts no ray, deals no damage and moves no impact effect.
    if (UpdateSaver) return;
    CastBeam();
    float drawn = CalculateLineDistance(*line);
    // A beam drawn 8 units long at 0.5 tiles per unit repeats the texture 4 times.
    Length.x = drawn * MainTextureLength;
    Length.z = drawn * NoiseTextureLength;
    // The line is switched on only after a cast has given it real points, and LaserSaver makes
    // this happen once at most.
    if (!line->enabled() && !LaserSaver) {
        LaserSaver = true;
        line->setEnabled(true);
    }
}

void Tevra_Laser::CastBeam() {
    engine::LineRenderer& line = *Laser;
    // Drops the bounce points of the previous frame, so the line starts again as a single segment.
    line.setPositionCount(2);
    Vector3 origin = transform().position();
    Vector3 direction = transform().forward();
    line.SetPosition(0, origin);
    // The hits of the first ray are dealt in the name of the beam; after a bounce the shield's
    // object takes its place.
    engine::GameObject* source = &gameObject();
    for (int cast = 1; cast <= MAX_BOUNCE; ++cast) {
        // The last point is the open end that this cast must fill: index 1 on the first ray, 2
        // after one bounce, 3 after two.
        int last = line.positionCount() - 1;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(origin, direction, hit, MaxLength, _layerMask,
                                      engine::QueryTriggerInteraction::Collide)) {
            // MaxLength applies to each ray separately, so with 10 units a beam that bounces twice
            // can reach 30.
            Vector3 end = origin + direction * MaxLength;
            line.SetPosition(last, end);
            if (HitEffect) HitEffect->transform().setPosition(end);
            for (const auto& system : Hit)
                if (system && system->isPlaying()) system->Stop(false);
            return;
        }
        line.SetPosition(last, hit.point);
        engine::GameObject& struck = hit.collider->gameObject();
        if (IDamageable* damageable = struck.GetComponent<IDamageable>())
            damageable->Hit(source, damageSecond * engine::Time::deltaTime());
        if (!struck.GetComponent<UmbrellaShield>()) {
            PlaceHitEffect(hit.point, hit.normal);
            for (const auto& system : Effects)
                if (system && !system->isPlaying()) system->Play(false);
            return;
        }
        // Must return before a point is added, since no further cast would give that point a
        // position.
        if (cast == MAX_BOUNCE) return;  // the beam ends on the shield
        // Mirrored about the player's facing, not the surface, and always level.
        line.setPositionCount(line.positionCount() + 1);
        source = &struck;
        PlayerCharacter* player = gameObject().world()->Find<PlayerCharacter>();
        Vector3 facing = player ? player->transform().forward() : struck.transform().forward();
        // A beam along (0, 0, -1) meeting a player who faces (0, 0, 1) has a dot product of -1 and
        // goes straight back as (0, 0, 1). If the player faces (0.71, 0, 0.71), it leaves
        // sideways, along about (1, 0, 0).
        Vector3 reflected = direction - 2.0f * glm::dot(direction, facing) * facing;
        reflected.y = 0;
        origin = hit.point;
        // Removing the height can shorten the vector, and the next ray and its end point need unit
        // length.
        direction = engine::math::Normalize(reflected);
    }
}

void Tevra_Laser::PlaceHitEffect(const Vector3& point, const Vector3& normal) {
    if (!HitEffect) return;
    engine::Transform& effect = HitEffect->transform();
    effect.setPosition(point + normal * HitOffset);
    // This is the rotation of the beam's own object, so after a bounce the effect still follows
    // the first segment.
    if (useLaserRotation) effect.setRotation(transform().rotation());
    else effect.LookAt(point + normal);
}

float Tevra_Laser::CalculateLineDistance(const engine::LineRenderer& line) {
    float length = 0;
    // Adds up the segments, so bends count: (0, 0, 0), (0, 0, 4), (3, 0, 4) gives 7, not the 5
    // between the ends.
    for (int i = 1; i < line.positionCount(); ++i)
        length += engine::math::Distance(line.GetPosition(i - 1), line.GetPosition(i));
    return length;
}

void Tevra_Laser::DisablePrepare() {
    if (Laser) Laser->setEnabled(false);
    // Keeps Update from reaching its switch-on step, which could enable the line again if it had
    // not yet been used.
    UpdateSaver = true;
    for (const auto& system : Effects)
        if (system && system->isPlaying()) system->Stop(false);
}
