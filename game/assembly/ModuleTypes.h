#pragma once

/// Registers the reflected types and asset loaders of every module the game is built from.
void RegisterModuleTypes();
