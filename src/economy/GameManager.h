#pragma once
// The state of the running game that several parts share: the money account (kept across runs),
// the number of stations opened in this level (which picks one of the two shop cameras), the
// rescan of the pathfinding graph, and the money pickup that flies payments to the counter.

#include <vector>

#include "framework/SingletonManager.h"
#include "levels/LevelListener.h"
#include "platform/core/Ref.h"

class AstarPath;
class Camera;
class MoneyCounter;
class VirtualCamera;
template <class C>
class FieldTableBuilder;

class GameManager final : public SingletonManager<GameManager>, public LevelListener {
public:
    Ref<VirtualCamera> cinema_First;
    Ref<VirtualCamera> cinema_Second;  // live once five stations are open
    Ref<AstarPath> m_Astar;
    int barberCount = 0;

    static void Reflect(FieldTableBuilder<GameManager>& fields);

    // Fills the slot, reads the stored account and finds the main camera.
    void Awake() override;
    // Finds the flight target, shows the account, picks the camera and rescans the graph.
    void Start() override;

    int Money() const { return money; }
    // Adds `value` (negative to pay), shows and stores the account. It saturates at the 32-bit
    // limits instead of overflowing.
    void UpdateMoney(int value);
    void UpdateBarberCount();
    void Init();
    void OnLevelChange() override { Init(); }
    void OnLevelLoaded() override { AStarScan(); }
    void OnStepEntered(const Transform*) override { AStarScan(); }
    void CutCinemaCamera(int firse_Level, int second_Level, float cutTime);
    void CutCinemaCamera(VirtualCamera* first, VirtualCamera* second, int cine_First,
                         int cine_Second, float cutTime);
    void AStarScan();

    // Flies `count` money items from where `pos` is drawn to the money icon, each crediting
    // `price` when it lands; start it on the paying object's behaviour.
    Routine PickMoney(GameObject* pos, int count, bool hide, int price);
    // A burst of items scattered around `centerPos` that then fly off one by one.
    Routine PickMoreMoney(GameObject* centerPos, int moneyCount, int price);

private:
    // The run's money counter; throws when the screen has none.
    static MoneyCounter& Counter();
    void ShowMoney();

    Ref<Transform> UI;
    Ref<Camera> mainCamera;
    int money = 0;
    std::vector<Ref<Transform>> moneyList;
};
