#pragma once

#include <LinearMath/btMotionState.h>

namespace engine {

/// Hands a kinematic body the pose its transform asked for; Bullet reads it at every step and
/// derives the body's velocity from the move. Dynamic poses are read from the body directly.
struct BodyMotionState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& worldTrans) const override { worldTrans = pose; }
    void setWorldTransform(const btTransform&) override {}
};

}  // namespace engine
