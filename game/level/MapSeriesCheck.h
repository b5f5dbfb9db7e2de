#pragma once

/// Content validation of the map series: the scenes' map loader names Maps/Map0 ..
/// Map(numberMaps - 1), each must exist with a Map on its root and an active player spawner that
/// has a player to create, random draws must start inside the series, and every door needs
/// inputs. Each problem is one content error naming the file.
class MapSeriesCheck {
public:
    /// Registers the check with the content validator.
    static void Register();
    /// Checks every scene under Scenes/ that holds a ResourcesManager; answers the errors found.
    static int Run();
};
