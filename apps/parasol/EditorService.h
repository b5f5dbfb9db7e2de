#pragma once

/// The browser build in the level editor's page: the packaged content loaded, no game run, and the
/// program kept alive for the page to call (the content checks on its document after every edit).
/// Web build only.
class EditorService {
public:
    /// Keeps the program alive once main returns; the page's calls follow.
    static void Serve();
};
