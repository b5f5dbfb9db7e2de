#pragma once

#include <memory>
#include <string>

#include "engine/content/Template.h"
#include "base/AResourcesManager.h"

/// Chooses the map template of the current level: the first levels play the templates in order,
/// later ones draw from the tail at random, and a lost or abandoned level replays its template.
class ResourcesManager : public AResourcesManager {
    ENGINE_REFLECT(ResourcesManager, AResourcesManager)

    static inline const std::string PATH_MAP = "Maps/";
    int ignoreFirstMapRandom = 0;  ///< lowest index a random draw may return
    int numberMaps = 1;            ///< templates Map0 .. Map(numberMaps - 1)
    /// The template of the current level; cleared on every win.
    std::shared_ptr<engine::Template> mapLast;

    void Awake() override;
    /// The template for the current level (see the class comment).
    std::shared_ptr<engine::Template> GetMap();
    /// "Maps/Map" + (num modulo numberMaps).
    std::shared_ptr<engine::Template> _GetMap(int num);
};
