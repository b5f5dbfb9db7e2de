#include "game/flow/DataManager.h"

#include <algorithm>

void DataManager::Reflect(engine::TypeBuilder<DataManager>&) {}

void DataManager::Awake() {
    VNBehaviour::Awake();
    DATAMANAGER = this;
}

void DataManager::OnApplicationPause(bool pauseStatus) {
    if (pauseStatus) onSave.Invoke();
}

void DataManager::OnApplicationQuit() {
    onSave.Invoke();
    isQuitting = true;
}

int DataManager::NextLevel() {
    int level = GetLevel() + 1;
    SetInt(LEVEL, level);
    return level;
}

int DataManager::PrevLevel() {
    int level = std::max(GetLevel() - 1, DEFAULT_LEVEL);
    SetInt(LEVEL, level);
    return level;
}

bool DataManager::IsUnlockNumCharacter(int num) {
    UnlockNumCharacter(0);
    return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}
