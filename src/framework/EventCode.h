#pragma once
// Names of game events on the event bus.

#include <string>

class EventCode {
public:
    static inline const std::string Win = "Win";
    static inline const std::string GameStart = "GameStart";
    static inline const std::string GameFinish = "GameFinish";
};
