#pragma once

/// Registers the game's reflected types and its start-up hook with the application.
void RegisterGameTypes();
