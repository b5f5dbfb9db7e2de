#pragma once

#include <string>

#include "base/VNBehaviour.h"

namespace platform {
class Preferences;
}

/// The persistent key-value store of the game and the framework, over the device preferences:
/// every key is stored as prefix + key + version, bools as 1/0, objects and arrays as JSON text.
/// Every set reaches the device store at once and is visible to the next get.
class ADataManager : public VNBehaviour {
    ENGINE_REFLECT(ADataManager, VNBehaviour)

    explicit ADataManager(std::string p = "", int v = 1) : _version(v), _prefix(std::move(p)) {}

    std::string GetKey(const std::string& key) const { return _prefix + key + std::to_string(_version); }
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    /// Clears the whole device store (every prefix, the framework's too) only when forced.
    void DeleteAll(bool forceDeletion = false);
    /// Writes the device store to disk now.
    void ForceSave();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    /// Raises a stored count by one and answers it. A count at the largest int stays there (one log
    /// line) rather than wrapping to a negative number.
    int IncrementInt(const std::string& key, int defaultValue = 0);
    /// True exactly when the stored int is 1.
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    void SetBool(const std::string& key, bool value);
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& value = "") const;
    void SetString(const std::string& key, const std::string& value);
    /// An object stored as JSON text; "{}" when absent. Parse it with the JSON reader of the type.
    std::string GetObjectJson(const std::string& key, const std::string& value = "{}") const {
        return GetString(key, value);
    }
    void SetObjectJson(const std::string& key, const std::string& json) { SetString(key, json); }
    /// An array stored as JSON text; "[]" when absent.
    std::string GetArrayJson(const std::string& key, const std::string& value = "[]") const {
        return GetString(key, value);
    }
    void SetArrayJson(const std::string& key, const std::string& json) { SetString(key, json); }

protected:
    int _version;
    std::string _prefix;

private:
    static platform::Preferences* Store();
};
