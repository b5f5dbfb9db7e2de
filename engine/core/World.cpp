/*
 * Runs the scene: a World owns trees of game objects, calls the lifecycle steps of their
 * behaviours and drives one frame at a time. Objects enter through Attach, which starts an
 * activation walk (Awake, then OnEnable) when they become active, and a newly enabled behaviour
 * waits in a pending list until the next frame's Start pass puts it in the update lists.
 * Destruction is mostly queued and carried out at the end of the frame. Callbacks may add, move or
 * destroy objects at nearly any point, so the walks go by index, removed list entries become null
 * gaps, and flags are set before the callback they guard.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Statics.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Set by the World constructor and put back by the destructor; null while no World is current.
World* currentWorld = nullptr;

// Runs one lifecycle call; a failure is logged with the behaviour and the step, never thrown on.
template <class F>
void Guarded(Behaviour& behaviour, const char* step, F&& call) {
    engine::Guarded(step, &behaviour, std::forward<F>(call));
}

}  // namespace

// A null clock is replaced by a SteadyClock, so _clock can be used everywhere without a check.
World::World(std::shared_ptr<Clock> clock) : _clock(clock ? std::move(clock) : std::make_shared<SteadyClock>()) {
    // Current is switched before the statics are reset, so that code reached from the resets
    // already gets this World from World::Current.
    _previous = currentWorld;
    currentWorld = this;
    Statics::ResetAll();
    // Every World starts from the same seed, so the shared Random begins with the same sequence
    // each time.
    Random::InitState(Random::kDefaultSeed);
    MainThread::ClearQueue();
    // Both times start at the same reading, so the first frame's delta is the time since
    // construction, not the clock's absolute value.
    _startRealTime = _lastRealTime = _clock->Now();
}

World::~World() {
    // Destroy everything while the World and its systems still answer.
    while (!_roots.empty()) DestroyTree(*_roots.back());
    // The vector would not promise an order for its elements; popping from the back destroys the
    // systems newest first.
    _routines.Clear();
    while (!_systems.empty()) _systems.pop_back();
    // If another World has become current since, it stays current.
    if (currentWorld == this) currentWorld = _previous;
}

World* World::Current() { return currentWorld; }

// The counter is shared by all Worlds, and SystemId keeps one result per type. The first system
// type asked for gets 0, the next 1, and that number indexes _systemsById in each World.
size_t World::NextSystemId() {
    static size_t next = 0;
    return next++;
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject* World::CreateGameObject(std::string name, GameObject* parent) {
    return Adopt(std::make_unique<GameObject>(std::move(name)), parent);
}

// An adopted tree joins this World and counts as inactive until OnActivated walks it.
void World::PrepareAdopted(GameObject& object) {
    object._world = this;
    // Attach compares this flag with the state the object should have. Left true on an adopted
    // object, it would look active already and its Awake would not run.
    object._activeInHierarchy = false;
    for (auto& child : object._children) PrepareAdopted(*child);
}

GameObject* World::Adopt(std::unique_ptr<GameObject> root, GameObject* parent) {
    GameObject* raw = root.get();
    PrepareAdopted(*raw);
    // Attaching activates it when it and its new parent are active.
    Attach(std::move(root), parent, parent ? parent->childCount() : _roots.size());
    return raw;
}

// Works in two passes: every root is attached with activation switched off, then each is activated
// in order. An Awake in the first root can therefore find objects of the last one.
void World::AdoptRoots(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<GameObject*> adopted;
    for (auto& root : roots) {
        GameObject* raw = root.get();
        PrepareAdopted(*raw);
        Attach(std::move(root), nullptr, _roots.size(), false);
        adopted.push_back(raw);
    }
    // An earlier root's callbacks may have switched a later one off, activated it already or
    // queued its destruction; such roots are skipped.
    for (GameObject* root : adopted)
        if (root->_activeSelf && !root->_activeInHierarchy && !root->_destroyPending) OnActivated(*root);
}

// Takes ownership of the object, links it under the parent (or at the root for null) and then
// brings its active state in line with its new place.
void World::Attach(std::unique_ptr<GameObject> object, GameObject* parent, size_t index, bool activate) {
    GameObject& raw = *object;
    raw.LinkParent(parent);
    auto& list = parent ? parent->_children : _roots;
    // An index past the end appends: 9 in a list of 3 becomes 3.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
    // A new parent, or arriving at all, changes where the subtree is in the world.
    raw.transform().MarkMoved(_moveRound);
    // Only roots carry the persistent mark, so a kept root loses it once it goes under a parent.
    if (parent) raw._persistent = false;
    if (!activate) return;
    bool shouldBeActive = raw._activeSelf && (!parent || parent->_activeInHierarchy);
    // Callbacks run only when the state really changes. Moving an active object between two active
    // parents runs neither OnEnable nor OnDisable.
    if (shouldBeActive != raw._activeInHierarchy) {
        if (shouldBeActive) OnActivated(raw);
        else OnDeactivated(raw);
    }
}

// Hands ownership to the caller without running any callback. Returns null when the object is not
// in the list it should be in, for example because it has been detached already.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& list = object._parent ? object._parent->_children : _roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& owned) { return owned.get() == &object; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    object.LinkParent(nullptr);
    return owned;
}

void World::Destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        // The deadline is in game time, so it is stretched by timeScale. With a delay of 1 at time
        // 3, the object goes in the first frame whose time reaches 4. It is not marked as pending
        // meanwhile, so an earlier Destroy still works.
        _timedDestroy.push_back({Ref<Object>(object), _time.time + delay});
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        // A game object is queued once, however often Destroy is called on it in a frame.
        if (gameObject->_destroyPending) return;
        gameObject->_destroyPending = true;
    }
    _pendingDestroy.emplace_back(object);
}

void World::DestroyImmediate(Object* object) {
    if (!object) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
        // A game object of another World, or of none, is left alone.
        if (gameObject->_world == this) DestroyTree(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(*component);
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // A child stands for its whole tree: the mark goes on the root, since UnloadScene looks at
    // roots only.
    GameObject* root = &object->transform().root()->gameObject();
    if (root != object) Log::Warning("DontDestroyOnLoad only works for root objects; keeping its root", object);
    root->_persistent = true;
}

void World::UnloadScene() {
    // Weakly held: a destruction step may remove another root at once.
    std::vector<Ref<GameObject>> doomed;
    // The list is fixed before the first destruction, so roots created by an OnDestroy during the
    // unload are not part of it.
    for (auto& root : _roots)
        if (!root->_persistent) doomed.emplace_back(root.get());
    for (Ref<GameObject>& root : doomed)
        if (root) DestroyTree(*root);
}

GameObject* World::Find(const std::string& nameOrPath) const {
    // Only the first slash is split off here. "A/B/C" looks for roots named "A" and asks each for
    // the child "B/C"; when several roots share the name, the next one is tried if the first has
    // no active match.
    size_t slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        std::string rootName = nameOrPath.substr(0, slash);
        for (const auto& root : _roots) {
            if (root->name() != rootName) continue;
            GameObject* found = root->FindChild(nameOrPath.substr(slash + 1));
            if (found && found->activeInHierarchy()) return found;
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& object) {
        // The walk cannot be stopped early, so the test on found keeps the first match in
        // depth-first order, parents before children.
        if (!found && object.activeInHierarchy() && object.name() == nameOrPath) found = &object;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> found;
    ForEachObject([&](GameObject& object) {
        if (object.activeInHierarchy() && object.CompareTag(tag)) found.push_back(&object);
    });
    return found;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

// The whole subtree that becomes active reads as active before the first Awake runs, so that an
// Awake finds the components of its children, as authors of templates expect.
void World::MarkActivating(GameObject& object) {
    object._activeInHierarchy = true;
    object._activating = true;
    for (auto& child : object._children)
        if (child->_activeSelf && !child->_activeInHierarchy) MarkActivating(*child);
}

// The depth counts nested walks. Objects destroyed meanwhile stay in the graveyard until the
// outermost walk ends, because an outer call may still be using them.
void World::OnActivated(GameObject& object) {
    ++_activationDepth;
    MarkActivating(object);
    ActivateObject(object);
    if (--_activationDepth == 0) _graveyard.clear();
}

void World::ActivateObject(GameObject& object) {
    // Cleared on entry, so that each marked object is walked once. OnDeactivated clears it too,
    // which makes the walk pass over a child that a callback has switched off.
    object._activating = false;
    object._activeInHierarchy = true;
    // Components may be added while we walk: index, don't iterate.
    for (size_t i = 0; i < object._components.size(); ++i) {
        if (!object._activeInHierarchy) return;  // a callback deactivated it again
        Component* component = object._components[i].get();
        if (!component->isBehaviour()) continue;
        auto& behaviour = static_cast<Behaviour&>(*component);
        if (!behaviour._awoken) {
            // Set before the call, so that Awake runs at most once even if it fails or causes
            // another activation of its own object.
            behaviour._awoken = true;
            Guarded(behaviour, "Awake", [&] { behaviour.Awake(); });
        }
        // Awake may have changed any of these, and may have enabled the behaviour already, so they
        // are read only now.
        if (behaviour._enabled && !behaviour._active && object._activeInHierarchy) EnableBehaviour(behaviour);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        GameObject& child = *object._children[i];
        if (!object._activeInHierarchy) return;
        if (child._activating) ActivateObject(child);
    }
}

// Goes from the object down, skipping children that are inactive already. _awoken and _started are
// kept, so a later activation runs OnEnable again but neither Awake nor Start.
void World::OnDeactivated(GameObject& object) {
    object._activeInHierarchy = false;
    object._activating = false;
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* component = object._components[i].get();
        if (!component->isBehaviour()) continue;
        auto& behaviour = static_cast<Behaviour&>(*component);
        if (behaviour._active) DisableBehaviour(behaviour);
        // Also done for disabled behaviours, because DisableBehaviour leaves routines running.
        StopRoutines(behaviour);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        GameObject& child = *object._children[i];
        if (child._activeInHierarchy) OnDeactivated(child);
    }
}

void World::OnComponentAdded(GameObject& object, Component& component) {
    // On an inactive object nothing runs yet; the activation walk will give the component its
    // Awake later.
    if (!object._activeInHierarchy || !component.isBehaviour()) return;
    auto& behaviour = static_cast<Behaviour&>(component);
    // Its Awake may remove its own object at once, as during an activation walk.
    ++_activationDepth;
    behaviour._awoken = true;
    Guarded(behaviour, "Awake", [&] { behaviour.Awake(); });
    if (behaviour._enabled && !behaviour._active && object._activeInHierarchy) EnableBehaviour(behaviour);
    if (--_activationDepth == 0) _graveyard.clear();
}

void World::OnBehaviourEnabledChanged(Behaviour& behaviour) {
    GameObject& object = behaviour.gameObject();
    // Before Awake there is nothing to do: the activation walk reads _enabled itself once Awake
    // has returned.
    if (!object._activeInHierarchy || !behaviour._awoken || behaviour._destroyed) return;
    if (behaviour._enabled && !behaviour._active) EnableBehaviour(behaviour);
    else if (!behaviour._enabled && behaviour._active) DisableBehaviour(behaviour);
}

void World::EnableBehaviour(Behaviour& behaviour) {
    // Set before OnEnable, so that a behaviour disabling itself there goes through
    // DisableBehaviour and gets its matching OnDisable.
    behaviour._active = true;
    Guarded(behaviour, "OnEnable", [&] { behaviour.OnEnable(); });
    if (!behaviour._active) return;  // OnEnable switched it off again
    // Start comes before the first update of any kind. A behaviour first enabled during an Update
    // waits for the next frame's Start pass, while one that has started rejoins the update lists
    // at once.
    if (behaviour._started) RegisterUpdates(behaviour);
    else AddToList(behaviour, Behaviour::kStartPending);
}

void World::DisableBehaviour(Behaviour& behaviour) {
    // The state and lists are cleared before the callback, so an OnDisable that enables the
    // behaviour again does not have its new entries removed afterwards.
    behaviour._active = false;
    for (int kind = 0; kind < Behaviour::kListCount; ++kind) RemoveFromList(behaviour, kind);
    Guarded(behaviour, "OnDisable", [&] { behaviour.OnDisable(); });
}

void World::RegisterUpdates(Behaviour& behaviour) {
    AddToList(behaviour, Behaviour::kFixedUpdate);
    AddToList(behaviour, Behaviour::kUpdate);
    AddToList(behaviour, Behaviour::kLateUpdate);
}

void World::AddToList(Behaviour& behaviour, int kind) {
    // An index of 0 or more means it is listed already, so no behaviour is in a list twice. The
    // mask holds one bit per kind: kind 2 is tested with the value 4.
    if (behaviour._listIndex[kind] >= 0 || (behaviour._unusedUpdates & (1u << kind))) return;
    UpdateList& list = _lists[kind];
    behaviour._listIndex[kind] = static_cast<int32_t>(list.items.size());
    list.items.push_back(&behaviour);
}

void World::RemoveFromList(Behaviour& behaviour, int kind) {
    int32_t index = behaviour._listIndex[kind];
    if (index < 0) return;
    // The entry is nulled, not erased: erasing would shift the later entries, making their stored
    // indices wrong and causing a running walk to skip one.
    _lists[kind].items[static_cast<size_t>(index)] = nullptr;
    _lists[kind].hasGaps = true;
    behaviour._listIndex[kind] = -1;
}

void World::MarkUnused(Behaviour& behaviour, int kind) {
    // The bit outlasts disabling and enabling, so AddToList leaves this behaviour out of that list
    // from now on.
    behaviour._unusedUpdates |= static_cast<uint8_t>(1u << kind);
    RemoveFromList(behaviour, kind);
}

// Runs OnDisable if the behaviour is active, then OnDestroy if it ever had its Awake. The object
// itself is freed later, by the caller.
void World::RunDestructionStep(Behaviour& behaviour) {
    if (behaviour._destroyed) return;
    if (behaviour._active) DisableBehaviour(behaviour);
    for (int kind = 0; kind < Behaviour::kListCount; ++kind) RemoveFromList(behaviour, kind);
    StopRoutines(behaviour);
    // Set before OnDestroy, so that destroying the behaviour again from there returns at once and
    // changes of its enabled state are ignored.
    behaviour._destroyed = true;
    if (behaviour._awoken) Guarded(behaviour, "OnDestroy", [&] { behaviour.OnDestroy(); });
}

void World::RunDestructionSteps(GameObject& object) {
    // Marked on every object of the subtree in turn, so a Destroy called on it from one of the
    // callbacks is not queued again.
    object._destroyPending = true;
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component* component = object._components[i].get();
        if (component->isBehaviour()) RunDestructionStep(static_cast<Behaviour&>(*component));
    }
    for (size_t i = 0; i < object._children.size(); ++i) RunDestructionSteps(*object._children[i]);
    object._activeInHierarchy = false;
}

void World::DestroyTree(GameObject& object) {
    RunDestructionSteps(object);
    // A destruction step may have moved or destroyed it already.
    std::unique_ptr<GameObject> owned = Detach(object);
    // Outside an activation walk the tree is freed when owned goes out of scope here.
    if (owned && _activationDepth > 0) _graveyard.push_back(std::move(owned));
}

void World::DestroyComponentNow(Component& component) {
    GameObject& object = component.gameObject();
    if (&component == &object.transform()) {
        Log::Error("A Transform cannot be destroyed; destroy its game object", &object);
        return;
    }
    if (component.isBehaviour()) RunDestructionStep(static_cast<Behaviour&>(component));
    // The component is searched for after its destruction step, because the callbacks may have
    // changed the list and so its position.
    auto& components = object._components;
    for (size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == &component) {
            object.RemoveComponentAt(i);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The loop

void World::Frame() {
    AdvanceClocks();
    RunPendingStarts();
    RunFixedSteps();
    // Systems are walked by index because a step may create a system through GetSystem; one added
    // during the loop gets this step as well.
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->ProcessInput();
    MainThread::RunFrame(_time.realtimeSinceStartup);
    RunUpdates(_lists[Behaviour::kUpdate], Behaviour::kUpdate);
    _routines.ResumeReady(_time);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->Animate();
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->Tween();
    RunUpdates(_lists[Behaviour::kLateUpdate], Behaviour::kLateUpdate);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->Render();
    RunEndOfFrameDestruction();
}

// Real time drives the unscaled values; the game delta is capped and scaled, and feeds both game
// time and the fixed steps.
void World::AdvanceClocks() {
    double now = _clock->Now();
    // A clock that went backwards counts as no time passed.
    double realDelta = std::max(0.0, now - _lastRealTime);
    _lastRealTime = now;
    ++_time.frameCount;
    _time.realtimeSinceStartup = now - _startRealTime;
    _time.unscaledDeltaTime = static_cast<float>(realDelta);
    _time.unscaledTime += realDelta;
    // The cap comes before the scale. With a real delta of 0.5, a maximum of 0.1 and a timeScale
    // of 2, the game moves on by 0.2 while unscaledTime moves on by 0.5.
    double gameDelta = std::min(realDelta, static_cast<double>(_time.maximumDeltaTime)) * _time.timeScale;
    _time.deltaTime = static_cast<float>(gameDelta);
    _time.time += gameDelta;
    _fixedAccumulator += gameDelta;
}

void World::RunPendingStarts() {
    UpdateList& pending = _lists[Behaviour::kStartPending];
    // Walk the list itself, not a copy: a Start may destroy a behaviour still waiting here, and
    // destruction clears its entry. Behaviours made by a Start start in this pass too.
    for (size_t i = 0; i < pending.items.size(); ++i) {
        Behaviour* behaviour = pending.items[i];
        if (!behaviour) continue;
        // Taken off the list before Start runs. With _started also set first, a behaviour that is
        // switched off and on inside Start goes straight to the update lists.
        RemoveFromList(*behaviour, Behaviour::kStartPending);
        if (!behaviour->_active || behaviour->_started) continue;
        behaviour->_started = true;
        Guarded(*behaviour, "Start", [&] { behaviour->Start(); });
        if (behaviour->_active) RegisterUpdates(*behaviour);
    }
    // Each entry has been nulled by now, so the list can be emptied without leaving a stale index
    // in a behaviour.
    pending.items.clear();
    pending.hasGaps = false;
}

void World::RunFixedSteps() {
    const double step = _time.fixedDeltaTime;
    if (step <= 0) return;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of it; the
    // accumulator may then end slightly below zero.
    while (_fixedAccumulator + 1e-9 >= step && steps < _time.maximumFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        _time.fixedTime += step;
        _time.inFixedStep = true;
        RunUpdates(_lists[Behaviour::kFixedUpdate], Behaviour::kFixedUpdate);
        for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->FixedStep(static_cast<float>(step));
        _time.inFixedStep = false;
    }
    // More than the cap behind: drop the backlog rather than spiral.
    if (_fixedAccumulator >= step) _fixedAccumulator = std::fmod(_fixedAccumulator, step);
}

void World::RunUpdates(UpdateList& list, int kind) {
    // Counts nested walks of the same list. Only the outermost may compact it, since moving
    // entries would upset the index of a walk still running.
    ++_iterating[kind];
    // Entries added while we walk are run too; removed ones leave a null gap until compaction.
    for (size_t i = 0; i < list.items.size(); ++i) {
        Behaviour* behaviour = list.items[i];
        if (!behaviour) continue;
        engine::Guarded("Update", behaviour, [&] {
            switch (kind) {
                case Behaviour::kFixedUpdate: behaviour->FixedUpdate(); break;
                case Behaviour::kUpdate: behaviour->Update(); break;
                default: behaviour->LateUpdate(); break;
            }
        });
    }
    if (--_iterating[kind] == 0 && list.hasGaps) {
        size_t kept = 0;
        for (Behaviour* behaviour : list.items) {
            if (!behaviour) continue;
            // Each survivor gets its new position. From [A, null, C], C moves to 1, and
            // RemoveFromList will later clear the right entry.
            behaviour->_listIndex[kind] = static_cast<int32_t>(kept);
            list.items[kept++] = behaviour;
        }
        list.items.resize(kept);
        list.hasGaps = false;
    }
}

// Routines belong to their owner: deactivating its object or destroying it stops them, disabling
// the behaviour alone does not.
RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    return _routines.Start(owner, std::move(routine));
}

void World::StopRoutine(RoutineHandle routine) { _routines.Stop(routine); }
void World::StopRoutines(Behaviour& owner) { _routines.StopAll(owner); }
size_t World::routineCount() const { return _routines.count(); }

void World::RunEndOfFrameDestruction() {
    // Due entries are moved to the pending queue first, so they are destroyed in this same frame.
    if (!_timedDestroy.empty()) {
        for (size_t i = 0; i < _timedDestroy.size();) {
            if (_time.time + 1e-9 >= _timedDestroy[i].time) {
                Object* object = _timedDestroy[i].object.get();
                _timedDestroy.erase(_timedDestroy.begin() + static_cast<std::ptrdiff_t>(i));
                // An object that is gone already gives null here, which Destroy ignores.
                Destroy(object);
            } else {
                ++i;
            }
        }
    }
    // Destruction steps may destroy more: keep going until nothing is left.
    while (!_pendingDestroy.empty()) {
        std::vector<Ref<Object>> batch;
        // The queue is swapped out, so that destruction steps add to a fresh vector and not to the
        // one being walked.
        batch.swap(_pendingDestroy);
        for (Ref<Object>& ref : batch)
            if (Object* object = ref.get()) DestroyImmediate(object);
    }
}

// ---------------------------------------------------------------------------------------------
// Application steps

void World::SendPause(bool paused) {
    // Targets are gathered first and held by Ref, because a callback may change the hierarchy or
    // destroy a behaviour whose turn is still to come.
    std::vector<Ref<Behaviour>> targets;
    ForEachObject([&](GameObject& object) {
        if (!object.activeInHierarchy()) return;
        for (auto& component : object._components)
            if (component->isBehaviour() && static_cast<Behaviour&>(*component)._awoken)
                targets.emplace_back(static_cast<Behaviour*>(component.get()));
    });
    for (auto& target : targets)
        if (Behaviour* behaviour = target.get())
            Guarded(*behaviour, "OnApplicationPause", [&] { behaviour->OnApplicationPause(paused); });
}

void World::Quit() {
    if (_quitting) return;
    // Set first, so that a callback calling Quit again does not restart the sequence.
    _quitting = true;
    std::vector<Ref<Behaviour>> targets;
    // Unlike SendPause, this includes inactive objects, as long as the behaviour had its Awake.
    ForEachObject([&](GameObject& object) {
        for (auto& component : object._components)
            if (component->isBehaviour() && static_cast<Behaviour&>(*component)._awoken)
                targets.emplace_back(static_cast<Behaviour*>(component.get()));
    });
    for (auto& target : targets)
        if (Behaviour* behaviour = target.get())
            Guarded(*behaviour, "OnApplicationQuit", [&] { behaviour->OnApplicationQuit(); });
    while (!_roots.empty()) DestroyTree(*_roots.front());
}

// Does nothing when no World is current, as do the two shorthands below.
void Destroy(Object* object, float delay) {
    if (World* world = World::Current()) world->Destroy(object, delay);
}

void DestroyImmediate(Object* object) {
    if (World* world = World::Current()) world->DestroyImmediate(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (World* world = World::Current()) world->DontDestroyOnLoad(object);
}

}  // namespace engine
