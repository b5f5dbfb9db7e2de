#pragma once

#include "engine/core/Event.h"
#include "base/ADataManager.h"

/// The game's progress store: the level (from 1), the player's nickname and character choice,
/// and a save event raised when the application goes to the background or quits.
class DataManager : public ADataManager {
    ENGINE_REFLECT(DataManager, ADataManager)

    static inline const std::string PSEUDO = "PSEUDO";
    static inline const std::string LEVEL = "LEVEL";
    static inline const std::string NUMCHARACTER = "NUMCHARACTER";
    static constexpr int DEFAULT_LEVEL = 1;

    engine::Event<> onSave;

    DataManager() : ADataManager("", 1) {}

    void Awake() override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;
    void Save() { onSave.Invoke(); }

    /// The stored level; one below the first level is read as the first (logged).
    int GetLevel() const;
    /// Stores the level to play (a designer's or a replay's start), never below 1.
    void SetLevel(int level) { SetInt(LEVEL, level < 1 ? 1 : level); }
    /// Stores and returns the level after this one.
    int NextLevel();
    /// Stores and returns the level before this one, never below 1.
    int PrevLevel();
    std::string GetPseudo() const { return GetString(PSEUDO, "Player"); }
    void SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }
    int GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
    void SetNumCharacter(int num) { SetInt(NUMCHARACTER, num); }
    void UnlockNumCharacter(int num) { SetInt(NUMCHARACTER + std::to_string(num), 1); }
    /// Character 0 is always unlocked (stored on the first ask).
    bool IsUnlockNumCharacter(int num);
};
