#pragma once

/// Registers the reflected types of the enemy shooters, their weapons, bullets and laser beams.
void RegisterShooterTypes();
