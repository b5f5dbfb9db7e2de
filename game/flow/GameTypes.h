#pragma once

/// Registers the reflected types of the game's flow (state machine, menus, map, camera, data)
/// and its start-up hook with the application.
void RegisterGameTypes();
