// Unlock points and the level gate in the real game: what a tap or a hold pays and what it opens.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "levels/BaseProcess.h"
#include "levels/LevelManager.h"
#include "levels/ProcessManager.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/CaseName.h"
#include "support/ShopFixture.h"

namespace {

class UnlockAndGate : public ShopFixture {
protected:
    // Starts Level01 with its gate shown (and what is stored under `remaining`, when given).
    void StartWithGate(std::optional<int> remaining = std::nullopt) {
        // The gate's visibility and its debt are read from storage, so they have to be written
        // before Start.
        auto store = SqliteSettingsStore::Open(data.path);
        store->SetInt("Level01Gate", 1);
        if (remaining) store->SetInt("Level01GateCurrentNeedMoney", *remaining);
        // Closes this store before the game starts and reads the values just written.
        store.reset();
        Start();
        Frames(2);
    }
    // The amount the account loses in each frame of a hold on the gate lasting `frames` frames.
    std::vector<int> PaymentsWhileHolding(int frames) {
        // The point aimed at lies 1.5 above the gate's origin. It is worked out once, so the
        // pointer rests on the same pixel for the whole hold.
        const glm::vec2 at = ScreenPoint(Gate().transform()->position() + glm::vec3(0, 1.5f, 0));
        Scripted().Queue(InputEvent::MouseDown(at));
        std::vector<int> paid;
        // Stops early once the last payment has led on to level 2, so the result can be shorter
        // than `frames`.
        for (int i = 0; i < frames && LevelManager::Instance()->LevelNum() == 1; ++i) {
            const int before = GameManager::Instance()->Money();
            Frames(1);
            // A positive entry is money paid; a frame without payment gives 0.
            paid.push_back(before - GameManager::Instance()->Money());
        }
        Scripted().Queue(InputEvent::MouseUp(at));
        Frames(2);
        return paid;
    }
};

struct TapCase {
    int money;
    bool unlocks;
    int left;
};

// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside its type.
void PrintTo(const TapCase& c, std::ostream* out) { *out << c.money << " in the account"; }

class UnlockTaps : public UnlockAndGate, public ::testing::WithParamInterface<TapCase> {};

TEST_P(UnlockTaps, TakeTheWholePriceOnlyWhenTheAccountHoldsIt) {
    Start();
    Frames(2);
    ASSERT_EQ(Pad().totalNeedMoney, 150);
    // Set after Start, so the balance is exactly the case's amount whatever the game opened with.
    SetMoney(GetParam().money);
    TapWorld(Pad().transform()->position() + glm::vec3(0, 0.2f, 0));
    EXPECT_EQ(GameManager::Instance()->Money(), GetParam().left);
    EXPECT_EQ(Object("Level01/UnLock01")->activeSelf(), !GetParam().unlocks);
    EXPECT_EQ(Object("Level01/Station02")->activeSelf(), GetParam().unlocks);
    // A revealed object is stored as 1. When the tap is refused nothing is written, and the
    // default of -1 comes back.
    EXPECT_EQ(engine().settings().GetInt("Level01Station02", -1), GetParam().unlocks ? 1 : -1);
    if (!GetParam().unlocks) return;
    // The used-up unlock point is stored as 0, which keeps it apart from one never stored.
    EXPECT_EQ(engine().settings().GetInt("Level01UnLock01", -1), 0);
    EXPECT_LT(Object("Level01/Station02")->transform()->localScale().x, 0.5f)
        << "pops in from nothing";
    // Lets the pop-in finish: the scale is exactly 1 by then, the process has moved to its second
    // step and the next unlock point is showing.
    RunFor(0.9);
    EXPECT_EQ(Object("Level01/Station02")->transform()->localScale(), glm::vec3(1));
    auto* steps = Object("Level01/Process")->GetComponent<ProcessManager>();
    EXPECT_EQ(steps->currentProcess->processID, EnumProcess::SecondStep);
    EXPECT_TRUE(Object("Level01/UnLock02")->activeSelf());
}

// One short of the price of 150, exactly the price, and more than it: 500 - 150 leaves 350.
INSTANTIATE_TEST_SUITE_P(Table, UnlockTaps,
                         ::testing::Values(TapCase{149, false, 149}, TapCase{150, true, 0},
                                           TapCase{500, true, 350}),
                         PrintedCaseName());

TEST_F(UnlockAndGate, AHoldPaysNothingForAFifthOfASecondThenOneMorePerFifth) {
    StartWithGate();
    SetMoney(10000);
    // The account is large enough that it never limits a payment, so the entries show the pure
    // rate: time held divided by 0.2 s, rounded down.
    const std::vector<int> paid = PaymentsWhileHolding(60);
    ASSERT_EQ(paid.size(), 60u);
    int free = 0;
    while (free < 60 && paid[free] == 0) ++free;
    // At about 60 frames a second 0.2 s is twelve frames; the range of one allows for where the
    // press falls within a frame.
    EXPECT_GE(free, 11);
    EXPECT_LE(free, 12) << "1 per frame from 0.2 s";
    for (size_t i = 1; i < paid.size(); ++i) EXPECT_GE(paid[i], paid[i - 1]);
    // 0.5 / 0.2 is 2.5, which rounds down to 2.
    EXPECT_EQ(paid[30], 2) << "at 0.5 s";
    // One second gives 5, or 4 if the hold is counted as slightly shorter.
    EXPECT_GE(paid.back(), 4);
    EXPECT_LE(paid.back(), 5);
    // What left the account is exactly what came off the debt, so no money is lost or made on the
    // way.
    EXPECT_EQ(Gate().currentNeedMoney,
              Gate().totalNeedMoney - 10000 + GameManager::Instance()->Money());
    // The debt is stored during the hold, so a restart resumes from the same remainder.
    EXPECT_EQ(engine().settings().GetInt("Level01GateCurrentNeedMoney", 0),
              Gate().currentNeedMoney);
}

TEST_F(UnlockAndGate, ALowAccountPaysOnePerFrameUntilItIsEmpty) {
    StartWithGate();
    SetMoney(2);
    // Forty frames are long enough for a full account to reach 3 a frame, so the limit of 1 below
    // comes from the low balance.
    const std::vector<int> paid = PaymentsWhileHolding(40);
    int total = 0;
    for (int amount : paid) {
        EXPECT_LE(amount, 1);
        total += amount;
    }
    EXPECT_EQ(total, 2);
    EXPECT_EQ(GameManager::Instance()->Money(), 0);
}

struct OwedCase {
    std::optional<int> remaining;  // stored for the gate; none: nothing stored, the full price
    int paid;                      // what a hold with 1000 in the account takes to lead on
};

void PrintTo(const OwedCase& c, std::ostream* out) { *out << "owing " << c.remaining.value_or(-1); }

class GateHolds : public UnlockAndGate, public ::testing::WithParamInterface<OwedCase> {};

// Each frame of a hold offers more than the last, so most last payments would overshoot.
TEST_P(GateHolds, TakeExactlyWhatIsStillOwedAndLeadOn) {
    StartWithGate(GetParam().remaining);
    SetMoney(1000);
    // 300 frames is only an upper limit, since the helper stops at the level change. The full 400
    // takes roughly a hundred frames, as the rate keeps rising.
    PaymentsWhileHolding(300);
    EXPECT_EQ(LevelManager::Instance()->LevelNum(), 2);
    EXPECT_EQ(GameManager::Instance()->Money(), 1000 - GetParam().paid);
}

// With about twelve frames at each rate, 37 is reached as 12 x 1 + 12 x 2 = 36; the next frame
// offers 3 and may take only the 1 still owed.
INSTANTIATE_TEST_SUITE_P(Table, GateHolds,
                         ::testing::Values(OwedCase{3, 3}, OwedCase{37, 37}, OwedCase{101, 101},
                                           OwedCase{std::nullopt, 400}),
                         PrintedCaseName());

struct StoredCase {
    int stored;    // under both remaining-cost keys
    int gateOwes;  // of its 400
    int padOwes;   // of its 150
};

void PrintTo(const StoredCase& c, std::ostream* out) { *out << "stored " << c.stored; }

class StoredRemainingCosts : public UnlockAndGate,
                             public ::testing::WithParamInterface<StoredCase> {};

// 0 is paid: a run that ended between the last payment and the level change, which the next
// press leads on from. Below 0 reads as paid, above the price as the price.
TEST_P(StoredRemainingCosts, ReadWithinNothingToTheFullPrice) {
    auto store = SqliteSettingsStore::Open(data.path);
    store->SetInt("Level01UnLock01CurrentNeedMoney", GetParam().stored);
    // Closed here because StartWithGate opens the same file again.
    store.reset();
    StartWithGate(GetParam().stored);
    EXPECT_EQ(Gate().currentNeedMoney, GetParam().gateOwes);
    EXPECT_EQ(Pad().currentNeedMoney, GetParam().padOwes);
    const bool paid = GetParam().gateOwes == 0;
    // The sign shows either the way on or the amount owed, never both.
    EXPECT_EQ(Object("Level01/Gate/Sign/Next")->activeSelf(), paid);
    EXPECT_EQ(Object("Level01/Gate/Sign/Amount")->activeSelf(), !paid);
    // With an empty account, the pad can open only if nothing is owed on it.
    SetMoney(0);
    TapWorld(Pad().transform()->position() + glm::vec3(0, 0.2f, 0));
    EXPECT_EQ(Object("Level01/UnLock01")->activeSelf(), GetParam().padOwes != 0)
        << "a tap pays what is owed";
    // Three frames end well before the first payment at 0.2 s, so a level change here comes from
    // the press on a paid gate alone.
    PaymentsWhileHolding(3);
    EXPECT_EQ(LevelManager::Instance()->LevelNum(), paid ? 2 : 1)
        << "a paid gate is not stuck for good";
}

// 300 is inside the gate's 400 but above the pad's 150, so the same stored number is kept for one
// and cut for the other; 5000 is cut for both.
INSTANTIATE_TEST_SUITE_P(Table, StoredRemainingCosts,
                         ::testing::Values(StoredCase{-2, 0, 0}, StoredCase{0, 0, 0},
                                           StoredCase{120, 120, 120}, StoredCase{300, 300, 150},
                                           StoredCase{5000, 400, 150}),
                         PrintedCaseName());

TEST_F(UnlockAndGate, SlidingOffOntoAnotherColliderEndsTheHold) {
    StartWithGate();
    SetMoney(1000);
    const glm::vec2 gate = ScreenPoint(Gate().transform()->position() + glm::vec3(0, 1.5f, 0));
    const glm::vec2 station =
        ScreenPoint(Station("Station01")->transform()->position() + glm::vec3(0, 0.8f, 0));
    Scripted().Queue(InputEvent::MouseDown(gate));
    // Long enough for payments to have begun before the pointer slides away.
    RunFor(0.5);
    EXPECT_TRUE(Player().isMouseDown);
    Scripted().Queue(InputEvent::MouseMove(station));
    Frames(2);
    EXPECT_FALSE(Player().isMouseDown);
    // Read after the hold has closed, so what was paid before the slide does not count against the
    // check.
    const int money = GameManager::Instance()->Money();
    // Back over the gate with the button still down: without a new press the hold stays closed.
    Scripted().Queue(InputEvent::MouseMove(gate));
    Frames(10);
    EXPECT_EQ(GameManager::Instance()->Money(), money) << "a closed hold pays nothing";
    Scripted().Queue(InputEvent::MouseUp(gate));
    Frames(1);
}

// An empty `logged` means that the call must write nothing at all.
struct ProcessCase {
    EnumProcess asked;
    bool switched;
    const char* logged;
};

void PrintTo(const ProcessCase& c, std::ostream* out) { *out << ProcessName(c.asked); }

class SwitchingSteps : public UnlockAndGate, public ::testing::WithParamInterface<ProcessCase> {};

TEST_P(SwitchingSteps, OnlyAFiledStepOtherThanTheCurrentOneIsEntered) {
    Start();
    Frames(2);
    auto* steps = Object("Level01/Process")->GetComponent<ProcessManager>();
    ASSERT_EQ(steps->currentProcess->processID, EnumProcess::FirstStep);
    // Removes the lines written during start-up, which would otherwise break the check for an
    // empty log.
    log->Clear();
    EXPECT_EQ(steps->SetCurrentProcess(GetParam().asked, nullptr), GetParam().switched);
    EXPECT_EQ(steps->currentProcess->processID,
              GetParam().switched ? GetParam().asked : EnumProcess::FirstStep);
    if (*GetParam().logged) {
        EXPECT_TRUE(log->Contains(GetParam().logged));
    } else {
        EXPECT_TRUE(log->lines.empty());
    }
}

// Asking for the current step is refused silently, asking for a step that is not filed is refused
// with a log line, and a filed one is entered and logged.
INSTANTIATE_TEST_SUITE_P(Table, SwitchingSteps,
                         ::testing::Values(ProcessCase{EnumProcess::FirstStep, false, ""},
                                           ProcessCase{EnumProcess::NinthStep, false,
                                                       "SetCurrentProcess is null:NinthStep"},
                                           ProcessCase{
                                               EnumProcess::SecondStep, true,
                                               "nextProcess\xEF\xBC\x9ASecondStep (SecondStep)"}),
                         PrintedCaseName());

// Short numbers are padded with a zero to two digits; longer ones are shown whole, not cut.
TEST(LevelLabel, ShowsTwoDigitsAtLeast) {
    for (const auto& [number, label] : std::vector<std::pair<int, std::string>>{
             {1, "Level 01"}, {9, "Level 09"}, {10, "Level 10"}, {123, "Level 123"}})
        EXPECT_EQ(LevelManager::LevelLabel(number), label);
}

}  // namespace
