#pragma once

/// Registers the level mechanisms' and decor's reflected types, and the map-series content check.
void RegisterLevelTypes();
