#pragma once

#include <cstdint>

#include "engine/content/ValueType.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "base/VNBehaviour.h"

class UmbrellaSword;
class UmbrellaShield;
class UmbrellaGlider;

/// The player's umbrella: a sword, a shield or a glider, exactly one shown and active at a time.
/// Only one exists at a time; others reach it through the World's PlayerCharacter.
class Umbrella : public VNBehaviour {
    ENGINE_REFLECT(Umbrella, VNBehaviour)

    enum class UmbrellaMode : int32_t { Sword = 0, Shield = 1, Glider = 2 };

    /// Raised with the new mode when the mode changes (the old mode's object still shown), and
    /// once at the umbrella's first frame so that every listener starts in step.
    static inline engine::StaticEvent<UmbrellaMode> OnUmbrellaModeChange;

    engine::Ref<UmbrellaSword> umbrellaSword;
    engine::Ref<UmbrellaShield> umbrellaShield;
    engine::Ref<UmbrellaGlider> umbrellaGlider;

    UmbrellaMode umbrellaMode() const { return _umbrellaMode; }
    void setUmbrellaMode(UmbrellaMode mode) { _umbrellaMode = mode; }

    void Awake() override;
    void Start() override;
    /// Switches to `mode`; the current mode does nothing.
    void SwapUmbrellaMode(UmbrellaMode mode);
    /// Shows the current mode's object only.
    void SetUmbrellaVisual();
    /// The sound and the tick of a switch made in play.
    void AnswerSwitch(UmbrellaMode mode);
    void HideAllMode();
    void EnableSwordCollider(bool enable);

    static bool IsMode(int value) { return value >= 0 && value <= 2; }
    static const char* ModeName(UmbrellaMode mode);

private:
    UmbrellaMode _umbrellaMode = UmbrellaMode::Sword;
};

using UmbrellaMode = Umbrella::UmbrellaMode;

template <>
struct engine::EnumTraits<Umbrella::UmbrellaMode> {
    static const EnumInfo& Info();
};
