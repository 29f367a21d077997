#include "economy/GameManager.h"

#include <limits>

#include "economy/LPoolManager.h"
#include "economy/ResManager.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/nav/AstarPath.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/TransformTools.h"
#include "ui/UIManager.h"
#include "ui/VibratorManager.h"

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
    UI = UIManager::instance->GetPanel<ResManager>()->UIMoneyicon;
    ShowMoney();
    if (barberCount > 4) {
        CutCinemaCamera(1, 2, 0.01f);
    } else {
        CutCinemaCamera(2, 1, 0.01f);
    }
    AStarScan();
}

void GameManager::ShowMoney() {
    if (UIManager* ui = UIManager::instance.get())
        if (ui->money) ui->money->text = std::to_string(money);
}

void GameManager::UpdateMoney(int value) {
    const int64_t sum = int64_t{money} + value;
    money = static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    ShowMoney();
    DataManager::SetKey(NameCode::TotalMoney, money);
}

void GameManager::UpdateBarberCount() {
    ++barberCount;
    if (barberCount == 5) CutCinemaCamera(1, 2, 2);
}

void GameManager::Init() {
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
    if (mainCamera)
        if (CameraBlender* blender = mainCamera->GetComponent<CameraBlender>())
            blender->defaultBlendTime = cutTime;
}

void GameManager::AStarScan() {
    if (m_Astar) m_Astar->Scan();
}

GameObject* GameManager::LaunchItem(const glm::vec2& at) {
    GameObject* item = LPoolManager::Release(NameCode::PoolUIMoney);
    item->transform()->SetParent(UIManager::instance->transform(), true);
    item->layer = NameCode::LayerUI;
    if (RectTransform* rect = item->GetComponent<RectTransform>())
        rect->SetAnchoredPosition3D({at.x, at.y, 0});
    return item;
}

Routine GameManager::PickMoney(GameObject* pos, int count, bool hide, int price) {
    const glm::vec2 at = TransformTools::WorldPosToCanvas(pos->transform()->position());
    if (hide) pos->transform()->SetLocalScale(glm::vec3(0));
    for (int i = 0; i < count; ++i) {
        Transform* item = LaunchItem(at)->transform();
        const glm::vec3 target = UI->position();
        co_await WaitForSeconds(0.15);
        // The flight is a tween of its own: it lands and credits whatever becomes of this routine.
        Tweens::Move(item, target, 0.4f).OnComplete([this, item, price] {
            UIManager::instance->MoneyIconChangeScale();
            UpdateMoney(price);
            item->gameObject()->SetActive(false);
        });
        co_await WaitForSeconds(0.02);
    }
    VibratorManager::Trigger(0);
}

Routine GameManager::PickMoreMoney(GameObject* centerPos, int moneyCount, int price) {
    moneyList.clear();
    const glm::vec2 at = TransformTools::WorldPosToCanvas(centerPos->transform()->position());
    for (int j = 0; j < moneyCount; ++j) {
        const int a = Random::Range(-100, 100);
        const int b = Random::Range(-100, 100);
        const glm::vec2 scatter = j == 0 ? at : at + glm::vec2(a, b);
        moneyList.emplace_back(LaunchItem(scatter)->transform());
    }
    co_await WaitForSeconds(0.1);
    for (const Ref<Transform>& each : moneyList) {
        Transform* item = each.get();
        if (!item) continue;
        Tweens::Move(item, UI->position(), 0.3f).OnComplete([this, item, price] {
            item->gameObject()->SetActive(false);
            UIManager::instance->MoneyIconChangeScale();
            UpdateMoney(price);
        });
        co_await WaitForSeconds(0.05);
    }
}
