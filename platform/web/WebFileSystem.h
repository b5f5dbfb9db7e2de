#pragma once

namespace platform {

/// The browser's lasting storage: the data folder is an IndexedDB file system that the page loads
/// before the game starts. Writes land in memory at once; Persist() copies them to IndexedDB in the
/// background, so nothing on the main loop waits for it. Web build only.
class WebFileSystem {
public:
    /// The folder that lasts across visits.
    static const char* DataDir() { return "/data"; }
    /// Whether IndexedDB could be opened; without it the data folder lasts for the page's life.
    static bool available();
    /// Starts copying the data folder to IndexedDB; a call while one copy runs queues one more.
    static void Persist();
};

}  // namespace platform
