/*
 * Drives the money account, the camera switch and the flying payments through a started game.
 * Amounts go in through UpdateMoney or a payment coroutine and are checked in three places: the
 * manager's own figure, the stored setting and the counter on screen. The first two follow at
 * once, while the counter needs time to run up. Payments are coroutines started on a payer object,
 * so they advance only as the test runs frames.
 */
#include "economy/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "framework/NameCode.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"
#include "ui/UIManager.h"

namespace {

class Payer final : public Behaviour {};

class GameManagerTest : public GameFixture {
protected:
    GameManager& manager() { return *GameManager::Instance(); }
    std::string Counter() { return UIManager::instance->money->text; }
    // The default of -1 tells a key that was not written from a stored 0.
    int Stored() { return engine().settings().GetInt(NameCode::TotalMoney, -1); }
    float BlendTime() { return Find<CameraBlender>("Main Camera")->defaultBlendTime; }
    VirtualCamera* Live() { return VirtualCamera::Live(engine().scene); }
    int Vibrations() {
        // Counts over the whole log, so the figure grows through a test. rfind from position 0
        // matches only at the start of a line.
        return static_cast<int>(
            std::count_if(log->lines.begin(), log->lines.end(),
                          [](const std::string& line) { return line.rfind("vibrate", 0) == 0; }));
    }
    Payer* MakePayer() { return engine().scene.CreateObject("Customer")->AddComponent<Payer>(); }
};

TEST_F(GameManagerTest, TheAccountIsShownStoredAndKeptAcrossARestart) {
    Start();
    EXPECT_EQ(Counter(), "0");
    manager().UpdateMoney(100);
    manager().UpdateMoney(-30);
    RunFor(UIManager::kCountSeconds + 0.1);  // the figure counts to the account
    EXPECT_EQ(Counter(), "70");
    EXPECT_EQ(Stored(), 70);
    Start();
    EXPECT_EQ(manager().Money(), 70);
    // No time is run after the restart, so the counter has to open at the stored amount instead of
    // counting up to it.
    EXPECT_EQ(Counter(), "70");
}

TEST_F(GameManagerTest, TheAccountSaturatesInsteadOfOverflowing) {
    Start();
    manager().UpdateMoney(std::numeric_limits<int>::max());
    manager().UpdateMoney(5);
    EXPECT_EQ(manager().Money(), std::numeric_limits<int>::max());
    EXPECT_EQ(Stored(), std::numeric_limits<int>::max());
    // The largest int plus the smallest is -1, still in range; the second call would pass the
    // lower limit and is held there.
    manager().UpdateMoney(std::numeric_limits<int>::min());
    manager().UpdateMoney(std::numeric_limits<int>::min());
    EXPECT_EQ(manager().Money(), std::numeric_limits<int>::min());
}

TEST_F(GameManagerTest, TheFifthStationSwitchesToTheWiderCameraAndTheNextLevelSwitchesBack) {
    Start();
    VirtualCamera* first = manager().cinema_First.get();
    VirtualCamera* second = manager().cinema_Second.get();
    EXPECT_EQ(Live(), first);
    EXPECT_FLOAT_EQ(BlendTime(), 0.01f);
    // On from the stations the level opened at its start.
    for (int station = manager().barberCount + 1; station <= 4; ++station)
        manager().UpdateBarberCount();
    EXPECT_EQ(Live(), first);
    // The loop has brought barberCount to 4, so this call is the fifth station.
    manager().UpdateBarberCount();
    EXPECT_EQ(Live(), second);
    EXPECT_FLOAT_EQ(BlendTime(), 2.0f);
    first->priority = 7;  // a sixth station changes nothing, not even a priority someone else set
    manager().UpdateBarberCount();
    EXPECT_EQ(first->priority, 7);
    manager().Init();
    EXPECT_EQ(manager().barberCount, 0);
    EXPECT_EQ(Live(), first);
    EXPECT_FLOAT_EQ(BlendTime(), 0.8f);
}

TEST_F(GameManagerTest, OneItemFliesForAboutHalfASecondAndCreditsThePrice) {
    Start();
    Payer* payer = MakePayer();
    payer->StartCoroutine(manager().PickMoney(payer->gameObject(), 1, false, 75));
    // The runs add up to 0.16, 0.19, 0.5 and 0.6 s: the vibration falls between the first two, the
    // credit between the last two.
    RunFor(0.16);
    EXPECT_EQ(Vibrations(), 0);
    RunFor(0.03);
    EXPECT_EQ(Vibrations(), 1) << "the vibration comes when the last item has been launched";
    EXPECT_EQ(manager().Money(), 0);
    RunFor(0.31);
    EXPECT_EQ(manager().Money(), 0) << "still flying at 0.5 s";
    RunFor(0.1);
    EXPECT_EQ(manager().Money(), 75) << "landed by 0.6 s";
    RunFor(UIManager::kCountSeconds);
    EXPECT_EQ(Counter(), "75");
}

TEST_F(GameManagerTest, SeveralItemsEachCreditThePriceAndNoItemsVibrateAtOnce) {
    Start();
    Payer* payer = MakePayer();
    payer->StartCoroutine(manager().PickMoney(payer->gameObject(), 3, true, 10));
    EXPECT_EQ(payer->transform()->localScale(), glm::vec3(0));
    RunFor(1.5);
    EXPECT_EQ(manager().Money(), 30);

    payer->StartCoroutine(manager().PickMoney(payer->gameObject(), 0, false, 10));
    // One vibration came from the three items before. The second is there with no frame in
    // between, because StartCoroutine runs the coroutine's first stretch at once.
    EXPECT_EQ(Vibrations(), 2);
    RunFor(0.5);
    EXPECT_EQ(manager().Money(), 30);
}

TEST_F(GameManagerTest, ABurstScattersItemsAndCreditsEachOne) {
    Start();
    Payer* payer = MakePayer();
    payer->StartCoroutine(manager().PickMoreMoney(payer->gameObject(), 4, 5));
    RunFor(1.0);
    EXPECT_EQ(manager().Money(), 20);
}

}  // namespace
