#pragma once
// A static game-state value; it starts as Ready and nothing changes it yet.

class State {
public:
    enum class GameState { Ready = 0, Playing = 1, Failed = 2, Completed = 3, Finish = 4 };
    static inline GameState gameState = GameState::Ready;
};
