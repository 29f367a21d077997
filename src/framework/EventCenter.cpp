/*
 * Stores listeners by event name and calls them directly inside EventTrigger; a name without
 * listeners is ignored.
 */
#include "framework/EventCenter.h"

#include <algorithm>

void EventCenter::AddEventListener(const std::string& name, const EventAction& action) {
    eventDic[name].push_back(action);
}

void EventCenter::RemoveListener(const std::string& name, const EventAction& action) {
    auto entry = eventDic.find(name);
    if (entry == eventDic.end()) return;
    auto& listeners = entry->second;
    auto last = std::find(listeners.rbegin(), listeners.rend(), action);
    // The base of a reverse iterator lies one past its element, so it is advanced once for erase
    // to hit the found entry.
    if (last != listeners.rend()) listeners.erase(std::next(last).base());
}

void EventCenter::EventTrigger(const std::string& name) {
    auto entry = eventDic.find(name);
    if (entry == eventDic.end()) return;
    // A copy: a listener may add or remove listeners of this very event.
    const std::vector<EventAction> listeners = entry->second;
    for (const EventAction& action : listeners) action();
}
