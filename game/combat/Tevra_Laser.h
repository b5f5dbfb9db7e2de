#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "base/VNBehaviour.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
}  // namespace engine

/// A laser beam: every frame while shown it casts a ray along its forward axis, hurts what the
/// ray rests on at `damageSecond` per second, and goes on mirrored where it meets the player's
/// shield. Drawn as a line through every point, its textures tiled to the drawn length.
class Tevra_Laser : public VNBehaviour {
    ENGINE_REFLECT(Tevra_Laser, VNBehaviour)

    /// Ray casts per frame at most.
    static constexpr int MAX_BOUNCE = 3;
    static const int MAIN_TEX;
    static const int NOISE;

    float damageSecond = 1;
    engine::Ref<engine::GameObject> HitEffect;  ///< placed at the beam's end
    float HitOffset = 0;             ///< units the impact effect is lifted off the surface
    bool useLaserRotation = false;   ///< turn the impact effect like the beam, not the surface
    float MaxLength = 0;             ///< units per ray cast
    float MainTextureLength = 1;     ///< main texture tiles per unit of beam
    float NoiseTextureLength = 1;    ///< noise texture tiles per unit of beam
    std::vector<engine::Ref<engine::ParticleSystem>> Effects;  ///< the beam's own, found at the first frame
    std::vector<engine::Ref<engine::ParticleSystem>> Hit;      ///< the impact effect's, found at the first frame
    engine::Ref<engine::LineRenderer> Laser;
    bool LaserSaver = false;          ///< the line has been switched on once
    engine::Vector4 Length{1, 1, 1, 1};  ///< tiling: x, y main texture; z, w noise texture
    bool UpdateSaver = false;         ///< frozen by DisablePrepare

    void Start() override;
    void Update() override;
    /// The length of the line through all its points; 0 below two points.
    static float CalculateLineDistance(const engine::LineRenderer& line);
    /// Switches the line off, freezes the beam for good and stops its particles.
    void DisablePrepare();

private:
    void CastBeam();
    void PlaceHitEffect(const engine::Vector3& point, const engine::Vector3& normal);

    int _layerMask = 0;  // what the ray sees, fixed at the first frame
};
