#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/ServiceTable.h"
#include "engine/core/Time.h"

namespace engine {

class Behaviour;
class Component;

/// A subsystem that runs in fixed places of the World's frame (physics, input, animators, tweens,
/// drawing). One instance per World, made on first use by World::GetSystem.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// After the FixedUpdates of each fixed step (the physics step and its contact callbacks).
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    /// Before the platform deliveries and the Updates.
    virtual void ProcessInput() {}
    /// After the routines.
    virtual void Animate() {}
    /// After the animators.
    virtual void Tween() {}
    /// After the LateUpdates.
    virtual void Render() {}
};

/// The scene and its main loop. One World is current at a time; making one resets every
/// registered static and the shared Random. Its scene-wide objects are provided to it by type
/// (Provide/Get) and go with it.
///
/// Frame order: advance clocks → pending Starts → fixed steps (each: FixedUpdates, systems'
/// FixedStep) → systems' ProcessInput → main-thread deliveries → Updates → routines → systems'
/// Animate → systems' Tween → LateUpdates → systems' Render → end-of-frame destruction.
class World {
public:
    /// Without a clock the World reads the machine's monotonic clock.
    explicit World(std::shared_ptr<Clock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // Objects.

    /// A new, empty, active object at the root or under `parent`.
    GameObject* CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
    /// Takes a built tree into the scene (at the root or under `parent`, its local pose kept) and
    /// runs Awake and OnEnable of its active behaviours, parents before children, components in
    /// order. Instantiate builds on this.
    GameObject* Adopt(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
    /// Takes several root trees in at once (a scene): all are in the World before the first Awake
    /// runs, then each is activated in order.
    void AdoptRoots(std::vector<std::unique_ptr<GameObject>> roots);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }

    /// Destroys a game object (with its children) or a component at the end of the frame, or
    /// once `delay` seconds of game time have passed. It keeps answering until then.
    void Destroy(Object* object, float delay = 0);
    /// Destroys now. Never on the object whose callback is running.
    void DestroyImmediate(Object* object);
    /// Keeps a root object when the scene is unloaded.
    void DontDestroyOnLoad(GameObject* object);
    /// Destroys every root object not kept by DontDestroyOnLoad.
    void UnloadScene();

    /// The first active object with this name (or '/'-separated path from a root), or null.
    GameObject* Find(const std::string& nameOrPath) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // The loop.

    /// Runs one frame, reading the clock.
    void Frame();
    TimeState& time() { return _time; }
    const TimeState& time() const { return _time; }
    Clock& clock() const { return *_clock; }
    /// Real seconds since the World began, read from the clock now (not at the frame's start).
    double realtimeNow() const { return _clock->Now() - _startRealTime; }

    // Moves.

    /// The round that transform changes are marked in now (Transform::movedInRound). The physics
    /// step advances it once it has read what moved, so a mark means "moved since the last step".
    uint32_t moveRound() const { return _moveRound; }
    void AdvanceMoveRound() { ++_moveRound; }

    // Routines.

    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Behaviour& owner);
    size_t routineCount() const;

    // Scene-wide objects, one per type.

    template <class T> void Provide(T& service) { _services.Provide(service); }
    /// The live `T`, or null.
    template <class T> T* Find() const { return _services.Find<T>(); }
    /// The live `T`; throws, naming the type, when there is none.
    template <class T> T& Get() const { return _services.Get<T>(); }

    // Systems.

    template <class T> T& GetSystem();
    template <class T> T* FindSystem() const;

    // Application steps.

    /// Pause step of every awake behaviour on an active object.
    void SendPause(bool paused);
    /// Quit steps of every awake behaviour, then destruction of everything. Once only.
    void Quit();
    bool isQuitting() const { return _quitting; }

private:
    friend class Behaviour;
    friend class GameObject;
    friend class Transform;

    struct UpdateList {
        std::vector<Behaviour*> items;
        bool hasGaps = false;
    };

    static size_t NextSystemId();
    template <class T> static size_t SystemId();

    void AdvanceClocks();
    void RunPendingStarts();
    void RunFixedSteps();
    void RunUpdates(UpdateList& list, int kind);
    void RunEndOfFrameDestruction();

    // Lifecycle, called by GameObject and Behaviour.
    void OnActivated(GameObject& object);
    void MarkActivating(GameObject& object);
    void ActivateObject(GameObject& object);
    void OnDeactivated(GameObject& object);
    void OnComponentAdded(GameObject& object, Component& component);
    void OnBehaviourEnabledChanged(Behaviour& behaviour);
    void EnableBehaviour(Behaviour& behaviour);
    void DisableBehaviour(Behaviour& behaviour);
    void RegisterUpdates(Behaviour& behaviour);
    void AddToList(Behaviour& behaviour, int kind);
    void RemoveFromList(Behaviour& behaviour, int kind);
    void MarkUnused(Behaviour& behaviour, int kind);
    void DestroyTree(GameObject& object);
    void DestroyComponentNow(Component& component);
    void RunDestructionSteps(GameObject& object);
    void RunDestructionStep(Behaviour& behaviour);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void Attach(std::unique_ptr<GameObject> object, GameObject* parent, size_t index, bool activate = true);
    void PrepareAdopted(GameObject& object);
    template <class F> void ForEachObject(F&& visit) const;

    std::shared_ptr<Clock> _clock;
    TimeState _time;
    double _startRealTime = 0;
    double _lastRealTime = 0;
    double _fixedAccumulator = 0;
    uint32_t _moveRound = 1;  // transforms start in round 0: not moved in any round of this World
    std::vector<std::unique_ptr<GameObject>> _roots;
    UpdateList _lists[4];  // indexed by Behaviour::UpdateKind
    int _iterating[4] = {0, 0, 0, 0};
    RoutineScheduler _routines;
    std::vector<Ref<Object>> _pendingDestroy;
    struct TimedDestroy {
        Ref<Object> object;
        double time;
    };
    std::vector<TimedDestroy> _timedDestroy;
    ServiceTable _services;  // still answers while the destructor tears the scene down
    std::vector<std::unique_ptr<WorldSystem>> _systems;       // in order of creation
    std::vector<WorldSystem*> _systemsById;
    bool _quitting = false;
    World* _previous = nullptr;
    // Objects destroyed at once while an activation walk is running (an Awake that removes its
    // own object) are kept here until the walk has unwound, so that it never touches freed memory.
    int _activationDepth = 0;
    std::vector<std::unique_ptr<GameObject>> _graveyard;
};

template <class F>
void World::ForEachObject(F&& visit) const {
    std::vector<GameObject*> stack;
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        visit(*object);
        const auto& children = object->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& object) {
        if (found || (!includeInactive && !object.activeInHierarchy())) return;
        found = object.GetComponent<T>();
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    ForEachObject([&](GameObject& object) {
        if (!includeInactive && !object.activeInHierarchy()) return;
        for (T* component : object.GetComponents<T>()) found.push_back(component);
    });
    return found;
}

template <class T>
size_t World::SystemId() {
    static const size_t id = NextSystemId();
    return id;
}

template <class T>
T& World::GetSystem() {
    size_t id = SystemId<T>();
    if (id >= _systemsById.size()) _systemsById.resize(id + 1, nullptr);
    if (!_systemsById[id]) {
        auto system = std::make_unique<T>();
        _systemsById[id] = system.get();
        _systems.push_back(std::move(system));
    }
    return static_cast<T&>(*_systemsById[id]);
}

template <class T>
T* World::FindSystem() const {
    size_t id = SystemId<T>();
    return id < _systemsById.size() ? static_cast<T*>(_systemsById[id]) : nullptr;
}

/// Shorthands on the current World.
void Destroy(Object* object, float delay = 0);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
