#pragma once

#include <functional>

namespace engine {

/// Delivery of work to the main thread. Other threads Post callbacks; the World runs them, and then
/// every frame hook, once per frame in the "platform deliveries" phase (after input, before the
/// Updates), so that every callback of a platform service reaches game code on the main thread
/// during a frame.
class MainThread {
public:
    using FrameHook = std::function<void(double realtimeSinceStartup)>;

    /// Thread-safe: queues a callback for the next delivery phase.
    static void Post(std::function<void()> callback);

    /// Main thread: registers a hook run every delivery phase with the real time since start-up
    /// (the engine's clock, which headless runs and tests advance exactly). Returns its token.
    static int AddFrameHook(FrameHook hook);
    static void RemoveFrameHook(int token);

    /// Main thread: runs the queued callbacks (those posted while it runs wait for the next call),
    /// then every frame hook. The World calls it; tests of services may call it directly.
    static void RunFrame(double realtimeSinceStartup);

    /// Drops every queued callback (a new World starts clean); hooks stay.
    static void ClearQueue();
};

}  // namespace engine
