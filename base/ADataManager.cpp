/*
 * Forwards typed reads and writes to the device preferences, looking the store up anew on each
 * call. Keys pass through GetKey first, so with prefix "p_" and version 1 the key "coins" is
 * stored as "p_coins1", and an instance with another version does not see it. Bools and counters
 * are built on the int pair. Without a store, reads give the caller's default and writes do
 * nothing.
 */
#include "base/ADataManager.h"

#include <limits>

#include "engine/core/Log.h"
#include "platform/services/Services.h"

void ADataManager::Reflect(engine::TypeBuilder<ADataManager>&) {}

// Answers null while no services are current, so callers must test the result. The static flag
// limits the error to one line for the whole process, not one per manager.
platform::Preferences* ADataManager::Store() {
    platform::Services* services = platform::Services::Current();
    if (!services) {
        static bool warned = false;
        if (!warned) engine::Log::Error("The key store has no device preferences: nothing is kept");
        warned = true;
        return nullptr;
    }
    return &services->prefs();
}

bool ADataManager::HasKey(const std::string& key) const {
    platform::Preferences* store = Store();
    return store && store->HasKey(GetKey(key));
}

void ADataManager::DeleteKey(const std::string& key) {
    if (platform::Preferences* store = Store()) store->DeleteKey(GetKey(key));
}

void ADataManager::DeleteAll(bool forceDeletion) {
    // Without the flag the call is silently ignored, since the clearing is not limited to this
    // manager's prefix.
    if (!forceDeletion) return;
    if (platform::Preferences* store = Store()) store->DeleteAll();
}

void ADataManager::ForceSave() {
    if (platform::Preferences* store = Store()) store->Save();
}

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
    platform::Preferences* store = Store();
    return store ? store->GetInt(GetKey(key), defaultValue) : defaultValue;
}

void ADataManager::SetInt(const std::string& key, int value) {
    if (platform::Preferences* store = Store()) store->SetInt(GetKey(key), value);
}

// An absent key counts from the default: with default 0 the first call stores and answers 1. The
// limit is tested before adding because signed overflow is undefined. Without a store the answer
// is still default + 1, but nothing is kept.
int ADataManager::IncrementInt(const std::string& key, int defaultValue) {
    int value = GetInt(key, defaultValue);
    if (value == std::numeric_limits<int>::max()) {
        engine::Log::Warning("Key store: " + GetKey(key) + " is at its largest value and stays there");
        return value;
    }
    SetInt(key, value + 1);
    return value + 1;
}

bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    // The default goes through the same 1/0 form as a stored value. A stored 2 reads as false.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    platform::Preferences* store = Store();
    return store ? store->GetFloat(GetKey(key), defaultValue) : defaultValue;
}

void ADataManager::SetFloat(const std::string& key, float value) {
    if (platform::Preferences* store = Store()) store->SetFloat(GetKey(key), value);
}

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    platform::Preferences* store = Store();
    return store ? store->GetString(GetKey(key), value) : value;
}

void ADataManager::SetString(const std::string& key, const std::string& value) {
    if (platform::Preferences* store = Store()) store->SetString(GetKey(key), value);
}
