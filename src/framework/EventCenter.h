#pragma once
// A string-keyed event bus: listeners by event name, called in the order they were added.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/SingletonManager.h"

// A listener with an identity: copies of one action are the same action, so it can be removed
// by the copy its owner kept.
class EventAction {
public:
    EventAction() = default;
    EventAction(std::function<void()> call) : call(std::move(call)), id(++lastId) {}
    void operator()() const {
        if (call) call();
    }
    friend bool operator==(const EventAction& a, const EventAction& b) { return a.id == b.id; }

private:
    std::function<void()> call;
    uint64_t id = 0;
    static inline uint64_t lastId = 0;
};

class EventCenter final : public SingletonManager<EventCenter> {
public:
    std::map<std::string, std::vector<EventAction>> eventDic;

    void AddEventListener(const std::string& name, const EventAction& action);
    // Removes the last registration of `action`; an unknown name or action changes nothing.
    void RemoveListener(const std::string& name, const EventAction& action);
    void EventTrigger(const std::string& name);
};
