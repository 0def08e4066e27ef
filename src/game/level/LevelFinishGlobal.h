#pragma once
// The record of won levels for this run of the game: one flag per level index 0..4 and the level won
// last. A plain object reached through st(); it outlives scene loads and is never stored.

#include <array>
#include <cstdint>

class LevelFinishGlobal {
public:
    static constexpr int kLevels = 5;

    // The registry, created on first access.
    static LevelFinishGlobal& st();

    // Marks level `id` (0..4) won and makes it the level won last. Out-of-range ids are ignored.
    void FinishLevel(int32_t id);
    // Forgets which level was won last; the flags stay.
    void ResetLastFinish() { lastLevel = -1; }

    int32_t lastLevel = -1;
    std::array<bool, kLevels> isLevelFinish{};

    // Only for tests: a fresh game process.
    static void resetForTests();

private:
    LevelFinishGlobal() = default;
};
