#include "engine/core/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct HookEntry {
    int token;
    MainThread::FrameHook hook;
};

struct MainThreadState {
    std::mutex queueMutex;
    std::vector<std::function<void()>> queue;
    std::vector<HookEntry> hooks;
    int nextToken = 1;
};

MainThreadState& MainThreadQueue() {
    static MainThreadState state;
    return state;
}

// A delivery runs game code: its failure is logged and the rest of the phase goes on.
template <class F>
void Deliver(F&& call) {
    Guarded("A main-thread delivery", nullptr, std::forward<F>(call));
}

}  // namespace

void MainThread::Post(std::function<void()> callback) {
    MainThreadState& state = MainThreadQueue();
    std::lock_guard lock(state.queueMutex);
    state.queue.push_back(std::move(callback));
}

int MainThread::AddFrameHook(FrameHook hook) {
    MainThreadState& state = MainThreadQueue();
    int token = state.nextToken++;
    state.hooks.push_back({token, std::move(hook)});
    return token;
}

void MainThread::RemoveFrameHook(int token) {
    std::erase_if(MainThreadQueue().hooks, [token](const HookEntry& entry) { return entry.token == token; });
}

void MainThread::RunFrame(double realtimeSinceStartup) {
    MainThreadState& state = MainThreadQueue();
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(state.queueMutex);
        ready.swap(state.queue);
    }
    for (auto& callback : ready) Deliver(callback);
    // A hook may add or remove hooks (its owner may even be destroyed by it): walk the tokens
    // present at the start and skip any removed since.
    std::vector<int> tokens;
    tokens.reserve(state.hooks.size());
    for (const HookEntry& entry : state.hooks) tokens.push_back(entry.token);
    for (int token : tokens) {
        for (const HookEntry& entry : state.hooks) {
            if (entry.token != token) continue;
            FrameHook hook = entry.hook;  // the entry may move while the hook runs
            Deliver([&] { hook(realtimeSinceStartup); });
            break;
        }
    }
}

void MainThread::ClearQueue() {
    MainThreadState& state = MainThreadQueue();
    std::lock_guard lock(state.queueMutex);
    state.queue.clear();
}

}  // namespace engine
