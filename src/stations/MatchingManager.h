#pragma once
// The kind pool of the current level: the kinds its open stations offer, from which every new
// customer draws the service it wants.

#include <vector>

#include "framework/SingletonManager.h"
#include "levels/LevelListener.h"
#include "stations/BarberKind.h"

template <class C>
class FieldTableBuilder;

class MatchingManager final : public SingletonManager<MatchingManager>, public LevelListener {
public:
    std::vector<BarberKind> barberKinds;  // no duplicates, in order of registration

    static void Reflect(FieldTableBuilder<MatchingManager>& fields);

    void Awake() override;

    // Empties the pool; at creation and when the next level is set up.
    void Init();
    void OnLevelChange() override { Init(); }
    void AddKind(BarberKind target);
    // The kind a new customer wants. Outside "Level02" everyone wants the first kind until three
    // stations are open. An empty pool gives None (the customer then shows no bubble).
    BarberKind CheckKind() const;
};
