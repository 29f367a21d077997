/*
 * Checks how waiting slots are lent and handed back, and how the number of free slots paces the
 * spawning of customers. The slot manager is the shared state: areas add slots to it, spawned
 * customers take them, and the tests watch its count. It is created first in SetUp because neither
 * the areas nor the spawner are handed it by the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerWaitPosManager.h"
#include "customers/WaitArea.h"
#include "levels/DataManager.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

class WaitSlotsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        manager = engine->scene.CreateObject("Slots")->AddComponent<CustomerWaitPosManager>();
    }
    Transform* Slot(const std::string& name) {
        return engine->scene.CreateObject(name)->transform();
    }
    // Takes a slot as a side effect, so each successful call lowers the free count by one; "none"
    // means nothing was left.
    std::string Taken() {
        Transform* slot = manager->GetWaitPos();
        return slot ? slot->gameObject()->name : "none";
    }

    CustomerWaitPosManager* manager = nullptr;
};

TEST_F(WaitSlotsTest, GivenBackSlotsComeFirstLatestFirstThenNeverUsedInOrder) {
    Transform* a = Slot("A");
    Transform* b = Slot("B");
    manager->AddWaitPos(a);
    manager->AddWaitPos(b);
    manager->AddWaitPos(Slot("C"));
    EXPECT_TRUE(log->Contains("----3"));
    EXPECT_EQ(Taken(), "A");
    EXPECT_EQ(Taken(), "B");
    // C has not been used yet, so the count is 1 + 2 = 3. B goes back before A, hence A comes out
    // first, then B, and C only after both.
    manager->PutWaitPos(b);
    manager->PutWaitPos(a);
    EXPECT_EQ(manager->WaitPosCount(), 3);
    EXPECT_EQ(Taken(), "A");
    EXPECT_EQ(Taken(), "B");
    EXPECT_EQ(Taken(), "C");
    EXPECT_EQ(Taken(), "none");
    // Leaves one returned slot behind, so the zero count below shows that Init drops it.
    manager->PutWaitPos(a);
    manager->Init();
    EXPECT_EQ(manager->WaitPosCount(), 0);
}

TEST_F(WaitSlotsTest, AnAreaLendsItsSlotOnlyOnceItsKeyIsOne) {
    AddTemplate("Level05", R"({"name": "Level05", "children": [
      {"name": "Open", "components": [{"type": "WaitArea", "startPos": "Open"}]},
      {"name": "Shut", "components": [{"type": "WaitArea", "startPos": "Shut"}]}]})");
    // The key is the level's name followed by the area's, and is set before the level is built so
    // that the area finds it in its first frame. Each area is its own startPos, which is why slots
    // come out under the areas' names.
    DataManager::SetKey("Level05Open", 1);
    GameObject* level = Instantiate(*library.Find("Level05"));
    Frames(1);
    GameObject* shut = level->transform()->Find("Shut")->gameObject();
    EXPECT_FALSE(shut->activeSelf());
    EXPECT_EQ(manager->WaitPosCount(), 1);

    DataManager::SetKey("Level05Shut", 1);
    // The locked area switched itself off, so it has to be woken after its key is set; its slot
    // then queues behind Open's.
    shut->SetActive(true);
    Frames(1);
    EXPECT_EQ(manager->WaitPosCount(), 2);
    EXPECT_EQ(Taken(), "Open");
    EXPECT_EQ(Taken(), "Shut");
}

struct IntervalCase {
    int freeSlots;
    float lo, hi;
};

void PrintTo(const IntervalCase& c, std::ostream* out) { *out << c.freeSlots << " free"; }

class SpawnInterval : public WaitSlotsTest, public ::testing::WithParamInterface<IntervalCase> {
protected:
    void SetUp() override {
        WaitSlotsTest::SetUp();
        AddTemplate("Customer",
                    R"({"name": "Customer", "components": [{"type": "CustomerController"}]})");
        AddTemplate("Pools", R"({"name": "Pools", "components": [{"type": "LPoolManager", "pools": [
          {"size": 1, "poolType": "Obj", "template": "Customer", "repeat": false}]}]})");
        Instantiate(*library.Find("Pools"));
        spawner = engine->scene.CreateObject("Spawner")->AddComponent<CustomerManager>();
    }
    CustomerManager* spawner = nullptr;
};

TEST_P(SpawnInterval, DrawnWithinBoundsForFreeSlots) {
    const IntervalCase& c = GetParam();
    for (int i = 0; i < c.freeSlots; ++i) manager->AddWaitPos(Slot("Slot" + std::to_string(i)));
    float lowest = 100, highest = -1;
    for (int draw = 0; draw < 200; ++draw) {
        // Zero makes the spawner fire in the next frame, which uses up a slot and draws a new
        // interval. Slots are topped up afterwards so that the next draw starts from the same free
        // count.
        spawner->intervalTime = 0;
        Frames(1);
        lowest = std::min(lowest, spawner->intervalTime);
        highest = std::max(highest, spawner->intervalTime);
        while (manager->WaitPosCount() < c.freeSlots) manager->PutWaitPos(Slot("Again"));
    }
    EXPECT_GE(lowest, c.lo);
    EXPECT_LE(highest, c.hi);
    // Staying in bounds is not enough: for 3 to 6 the lowest draw must fall below 3.9 and the
    // highest rise above 5.1.
    EXPECT_LT(lowest, c.lo + 0.3f * (c.hi - c.lo)) << "the whole range is used";
    EXPECT_GT(highest, c.hi - 0.3f * (c.hi - c.lo));
}

// Rows sit on both sides of each change of range, between 2 and 3 free slots and between 4 and 5.
INSTANTIATE_TEST_SUITE_P(Table, SpawnInterval,
                         ::testing::Values(IntervalCase{1, 3, 6}, IntervalCase{2, 3, 6},
                                           IntervalCase{3, 2, 4}, IntervalCase{4, 2, 4},
                                           IntervalCase{5, 1, 2}, IntervalCase{9, 1, 2}),
                         PrintedCaseName());

// Runs without a parameter although the fixture accepts one, so SetUp must not call GetParam.
TEST_F(SpawnInterval, NoFreeSlotFreezesTheCountdownAndASlotBackSpawnsNextFrame) {
    Frames(120);
    // Exact comparison works because nothing has been subtracted from the starting 3.5.
    EXPECT_EQ(spawner->intervalTime, 3.5f) << "nothing counts without a free slot";
    Transform* slot = Slot("Only");
    manager->AddWaitPos(slot);
    RunFor(3.6);
    EXPECT_EQ(manager->WaitPosCount(), 0) << "the first customer took the slot after 3.5 s";
    ASSERT_EQ(engine->scene.FindObjectsOfType<CustomerController>().size(), 1u);
    EXPECT_EQ(engine->scene.FindObjectsOfType<CustomerController>()[0]->waitPos.get(), slot);
    // An elapsed countdown with no slot free must neither spawn nor keep falling; once the slot
    // returns, one frame is enough.
    spawner->intervalTime = -1;
    Frames(5);
    EXPECT_EQ(spawner->intervalTime, -1) << "frozen while every slot is taken";
    manager->PutWaitPos(slot);
    Frames(1);
    EXPECT_EQ(manager->WaitPosCount(), 0);
    EXPECT_EQ(engine->scene.FindObjectsOfType<CustomerController>().size(), 2u)
        << "a new copy each spawn";
}

}  // namespace
