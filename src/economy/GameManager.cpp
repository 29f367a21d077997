/*
 * Holds the money account and the station count, and turns both into what the player sees.
 * Payments start as flying items, and each landing goes through UpdateMoney, which changes the
 * account, shows it and stores it in one place. The station count decides which of two cameras has
 * the higher priority. Start needs the screen's money counter, because it takes the flight target
 * from there before a pickup can use it.
 */
#include "economy/GameManager.h"

#include <limits>
#include <stdexcept>

#include "economy/MoneyCounter.h"
#include "framework/Haptics.h"
#include "framework/NameCode.h"
#include "framework/Sounds.h"
#include "levels/DataManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/AstarPath.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/Tweens.h"

void GameManager::Reflect(FieldTableBuilder<GameManager>& fields) {
    fields.Field("cinema_First", &GameManager::cinema_First)
        .Field("cinema_Second", &GameManager::cinema_Second)
        .Field("m_Astar", &GameManager::m_Astar)
        .State("barberCount", &GameManager::barberCount)
        .StateFn("money", [](const GameManager& g) { return g.money; });
}

void GameManager::Awake() {
    SingletonManager<GameManager>::Awake();
    money = DataManager::GetKey(NameCode::TotalMoney, 0);
    // Play never takes more than the account holds, so a negative account is damaged data.
    if (money < 0) {
        Log::Write("The stored money " + std::to_string(money) +
                   " is negative; the account starts at 0");
        money = 0;
    }
    mainCamera = Camera::main();
}

void GameManager::Start() {
    UI = Counter().MoneyIcon();
    ShowMoney();
    // A count above four gives the second camera priority 2 against 1; the blend of 0.01 makes the
    // choice look immediate.
    if (barberCount > 4) {
        CutCinemaCamera(1, 2, 0.01f);
    } else {
        CutCinemaCamera(2, 1, 0.01f);
    }
    AStarScan();
}

MoneyCounter& GameManager::Counter() {
    MoneyCounter* counter = MoneyCounter::Current();
    if (!counter) throw std::logic_error("GameManager needs the screen's money counter");
    return *counter;
}

void GameManager::ShowMoney() {
    // Tolerates a missing counter, unlike Counter(), so the account can still change and be stored
    // without a display.
    if (MoneyCounter* counter = MoneyCounter::Current()) counter->ShowMoney(money);
}

void GameManager::UpdateMoney(int value) {
    // Adding in 64 bits keeps the sum exact before clamping: 2147483647 plus 60 stays at
    // 2147483647 instead of wrapping to a negative number.
    const int64_t sum = int64_t{money} + value;
    money = static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    ShowMoney();
    DataManager::SetKey(NameCode::TotalMoney, money);
}

void GameManager::UpdateBarberCount() {
    ++barberCount;
    // Testing for exactly five starts the two-second blend once, at the fifth station; later
    // stations leave the cameras alone.
    if (barberCount == 5) CutCinemaCamera(1, 2, 2);
}

void GameManager::Init() {
    // The next level counts its stations from zero; the money is left untouched.
    barberCount = 0;
    CutCinemaCamera(2, 1, 0.8f);
}

void GameManager::CutCinemaCamera(int firse_Level, int second_Level, float cutTime) {
    CutCinemaCamera(cinema_First.get(), cinema_Second.get(), firse_Level, second_Level, cutTime);
}

void GameManager::CutCinemaCamera(VirtualCamera* first, VirtualCamera* second, int cine_First,
                                  int cine_Second, float cutTime) {
    if (first) first->priority = cine_First;
    if (second) second->priority = cine_Second;
    // The blend time is stored as the blender's default, so it stays in force until another call
    // replaces it.
    if (mainCamera)
        if (CameraBlender* blender = mainCamera->GetComponent<CameraBlender>())
            blender->defaultBlendTime = cutTime;
}

void GameManager::AStarScan() {
    if (m_Astar) m_Astar->Scan();
}

Routine GameManager::PickMoney(GameObject* pos, int count, bool hide, int price) {
    MoneyCounter& counter = Counter();
    // Taken once, so all items start from the same point even if the object moves meanwhile.
    const glm::vec2 at = counter.CanvasPoint(pos->transform()->position());
    // Scaling to zero hides the object without deactivating it.
    if (hide) pos->transform()->SetLocalScale(glm::vec3(0));
    for (int i = 0; i < count; ++i) {
        Transform* item = counter.LaunchMoneyItem(at)->transform();
        const glm::vec3 target = UI->position();
        co_await WaitForSeconds(0.15);
        // The flight is a tween of its own: it lands and credits whatever becomes of this routine.
        Tweens::Move(item, target, 0.4f).OnComplete([this, item, price] {
            Counter().PulseMoneyIcon();
            Sounds::Play(NameCode::SoundCoin);
            UpdateMoney(price);
            item->gameObject()->SetActive(false);
        });
        // Items follow each other every 0.17 seconds (0.15 plus 0.02). With three items the last
        // flight begins at about 0.49 and lands at 0.89, after the routine has ended at 0.51. The
        // total credited is count times price, so three items at 20 bring 60.
        co_await WaitForSeconds(0.02);
    }
    Haptics::Trigger(0);
}

Routine GameManager::PickMoreMoney(GameObject* centerPos, int moneyCount, int price) {
    moneyList.clear();
    MoneyCounter& counter = Counter();
    const glm::vec2 at = counter.CanvasPoint(centerPos->transform()->position());
    for (int j = 0; j < moneyCount; ++j) {
        const int a = Random::Range(-100, 100);
        const int b = Random::Range(-100, 100);
        // The first item sits exactly on the centre; the others are shifted by up to 100 canvas
        // units on each axis.
        const glm::vec2 scatter = j == 0 ? at : at + glm::vec2(a, b);
        moneyList.emplace_back(counter.LaunchMoneyItem(scatter)->transform());
    }
    co_await WaitForSeconds(0.1);
    for (const Ref<Transform>& each : moneyList) {
        Transform* item = each.get();
        // An item may have been destroyed during the waits; it is skipped and brings no money.
        if (!item) continue;
        Tweens::Move(item, UI->position(), 0.3f).OnComplete([this, item, price] {
            item->gameObject()->SetActive(false);
            Counter().PulseMoneyIcon();
            Sounds::Play(NameCode::SoundCoin);
            UpdateMoney(price);
        });
        co_await WaitForSeconds(0.05);
    }
}
