#pragma once
// Starts the analytics service on its first frame.

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class AnalyticsStarter final : public Behaviour {
public:
    static void Reflect(FieldTableBuilder<AnalyticsStarter>&) {}
    void Start() override;
};
