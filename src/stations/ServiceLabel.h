#pragma once
// The label above a station naming its service: a name, or the wash icon instead of it.

#include <string>

#include "platform/core/Behaviour.h"

class ServiceLabel : public Behaviour {
public:
    virtual void SetTem(const std::string& value) = 0;
    // Shows the wash icon and hides the name, or the reverse; nothing without a wash icon.
    virtual void SetWash(bool isEnable) = 0;
};
