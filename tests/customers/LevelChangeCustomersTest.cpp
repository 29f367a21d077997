// Customers and waiting slots across a level change in the real game: a customer of the finished
// level is put away whatever it was doing, even one spawned in the very frame the gate was paid,
// and the next level queues only its own customers on its own slots.

#include <gtest/gtest.h>

#include <vector>

#include "levels/LevelManager.h"
#include "support/CaseName.h"
#include "support/ShopFixture.h"

namespace {

using State = CustomerController::CustomerState;

// The first customer spawns, then (if `waiting`) stands at its slot, then `thenFrames` pass.
struct ChangeCase {
    const char* moment;
    bool waiting;
    int thenFrames;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.moment; }

class LevelChangeCustomers : public ShopFixture, public ::testing::WithParamInterface<ChangeCase> {
protected:
    static bool InPlay(const Transform* slot) {
        return slot && slot->root() == LevelManager::Instance()->CurrentLevel()->transform();
    }
    bool AnyoneCanBeServed() {
        for (CustomerController* customer : Customers())
            if (customer->CanBeServed()) return true;
        return false;
    }
};

TEST_P(LevelChangeCustomers, LeaveNoCustomerAndNoSlotOfTheFinishedLevel) {
    const ChangeCase& c = GetParam();
    Start();
    ASSERT_TRUE(RunUntil([&] { return !Customers().empty(); }, 10));
    if (c.waiting) {
        ASSERT_TRUE(
            RunUntil([&] { return Customers().front()->customerState == State::Waiting; }, 10));
    }
    Frames(c.thenFrames);
    const std::vector<CustomerController*> present = Customers();
    const std::vector<Ref<CustomerController>> finished(present.begin(), present.end());
    // The gate's last payment lands in the player's frame step, after the spawner's step of the
    // same frame: the change at the end of a frame is the change in that frame.
    LevelManager::Instance()->NextLevel();

    ASSERT_TRUE(RunUntil([&] { return AnyoneCanBeServed(); }, 15))
        << "the next level's customers queue";
    RunFor(12);  // long enough for a customer left over to give up and hand its slot back
    for (const Ref<CustomerController>& customer : finished)
        EXPECT_FALSE(customer && customer->gameObject()->activeInHierarchy())
            << "a customer of Level01 stayed";
    for (const CustomerController* customer : Customers())
        EXPECT_TRUE(InPlay(customer->waitPos.get()));
    for (const Ref<Transform>& slot : Slots().customerWaitPosQueue) EXPECT_TRUE(InPlay(slot.get()));
    for (const Ref<Transform>& slot : Slots().customerWaitPosStack) EXPECT_TRUE(InPlay(slot.get()));
    EXPECT_FALSE(log->Contains(
        "Coroutine couldn't be started because the game object 'Bar_Wait' is inactive!"))
        << "a put-away customer's patience bar is not started";
}

INSTANTIATE_TEST_SUITE_P(Table, LevelChangeCustomers,
                         ::testing::Values(ChangeCase{"in the frame of a spawn", false, 0},
                                           ChangeCase{"the frame after a spawn", false, 1},
                                           ChangeCase{"while a customer waits for its bar", true,
                                                      0}),
                         PrintedCaseName());

}  // namespace
