/*
 * Stores progress as integers and strings under fixed keys, and raises the save event on pause and
 * on quit. Readers correct a level below the first, so callers get 1 or more.
 */
#include "game/flow/DataManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

void DataManager::Reflect(engine::TypeBuilder<DataManager>&) {}

void DataManager::Awake() {
    VNBehaviour::Awake();
    gameObject().world()->Provide<DataManager>(*this);
}

void DataManager::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) onSave.Invoke();
}

void DataManager::OnApplicationQuit() {
    onSave.Invoke();
    isQuitting = true;
}

int DataManager::GetLevel() const {
    int level = GetInt(LEVEL, DEFAULT_LEVEL);
    if (level >= DEFAULT_LEVEL) return level;
    engine::Log::Warning("Key store: the stored level " + std::to_string(level) + " is below the first; reading " +
                         std::to_string(DEFAULT_LEVEL));
    return DEFAULT_LEVEL;
}

int DataManager::NextLevel() {
    // Repairs a bad value before counting up: a stored 0 is played as level 1, so the next must be
    // 2, while incrementing 0 would give 1 again.
    if (GetInt(LEVEL, DEFAULT_LEVEL) < DEFAULT_LEVEL) SetInt(LEVEL, GetLevel());
    return IncrementInt(LEVEL, DEFAULT_LEVEL);
}

int DataManager::PrevLevel() {
    int level = std::max(GetLevel() - 1, DEFAULT_LEVEL);
    SetInt(LEVEL, level);
    return level;
}

bool DataManager::IsUnlockNumCharacter(int num) {
    // Must precede the read, so that asking for character 0 on an empty store already answers
    // true.
    UnlockNumCharacter(0);
    return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}
