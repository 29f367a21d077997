/*
 * Checks how a pool chooses the copy it hands out, a choice that rests on the head of its queue
 * and the repeat flag. A repeating pool serves a free head and moves it to the back, or makes a
 * new copy when the head is busy. A non-repeating pool does nearly the reverse: a free head stays
 * put and a new copy is made, while a busy head is handed out again. Callers give a copy back by
 * deactivating it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/LPoolManager.h"
#include "support/EngineFixture.h"

namespace {

class PoolTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AddTemplate("Coin", R"({"name": "Coin", "children": [{"name": "Face"}]})");
    }

    // A manager with one pool of "Coin".
    Pool& MakePool(int size, bool repeat) {
        AddTemplate("Pools", R"({"name": "Pools", "components": [{"type": "LPoolManager", "pools": [
            {"size": )" + std::to_string(size) +
                                 R"(, "poolType": "Obj", "template": "Coin", "repeat": )" +
                                 (repeat ? "true" : "false") + R"(}]}]})");
        // Instantiating the template sets the pool up, so PoolOf can find it only after this.
        Instantiate(*library.Find("Pools"));
        return LPoolManager::PoolOf("Coin");
    }

    GameObject* Release() { return LPoolManager::Release("Coin"); }
};

TEST_F(PoolTest, SetUpMakesInactiveCopiesUnderTheNamedContainer) {
    Pool& pool = MakePool(3, true);
    GameObject* container = engine->scene.FindByPath("Pools/PoolCoin");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->transform()->childCount(), 3);
    for (const Ref<GameObject>& copy : pool.queue) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform()->parent(), container->transform());
    }
}

TEST_F(PoolTest, RepeatingPoolsRotateAndGrowWhenTheHeadIsBusy) {
    Pool& pool = MakePool(3, true);
    std::vector<GameObject*> premade;
    // Taken before the first Release, since serving copies rotates the queue.
    for (const Ref<GameObject>& copy : pool.queue) premade.push_back(copy.get());
    GameObject* a = Release();
    GameObject* b = Release();
    GameObject* c = Release();
    EXPECT_EQ(std::vector<GameObject*>({a, b, c}), premade) << "the pre-made copies in order";
    GameObject* d = Release();
    EXPECT_EQ(pool.runTimeSize(), 4);
    EXPECT_NE(d, a);

    // A at the head again is busy, B is free further back: a new copy, not B.
    b->SetActive(false);
    GameObject* e = Release();
    EXPECT_NE(e, b);
    EXPECT_EQ(pool.runTimeSize(), 5);
    // Making D and E left A at the head, so it is served as soon as it is free.
    a->SetActive(false);
    EXPECT_EQ(Release(), a) << "only the head is examined";
}

TEST_F(PoolTest, ANonRepeatingPoolAlwaysMakesANewCopyWhileItsHeadIsFree) {
    Pool& pool = MakePool(1, false);
    GameObject* premade = pool.queue.front().get();
    GameObject* first = Release();
    GameObject* second = Release();
    EXPECT_NE(first, premade);
    EXPECT_NE(second, first);
    EXPECT_EQ(pool.queue.front().get(), premade);
    EXPECT_FALSE(premade->activeSelf());
    EXPECT_TRUE(first->activeSelf() && second->activeSelf());
}

TEST_F(PoolTest, ANonRepeatingPoolDestroysGivenBackCopiesItCanNeverHandOutAgain) {
    Pool& pool = MakePool(1, false);
    GameObject* premade = pool.queue.front().get();
    // A Ref turns false once its object is destroyed, so it can be tested after the frame where a
    // raw pointer would dangle.
    Ref<GameObject> served = Release();
    Ref<GameObject> stillBusy = Release();
    served->SetActive(false);
    Ref<GameObject> next = Release();
    Frames(1);  // destruction is deferred to the end of the frame
    EXPECT_FALSE(served) << "given back behind a free head: unreachable";
    ASSERT_TRUE(stillBusy && next);
    EXPECT_EQ(pool.queue.size(), 3u);
    EXPECT_EQ(pool.queue.front().get(), premade) << "the head stays and is never destroyed";
    // Each copy is given back at once and cleared by a later Release; the extra call after the
    // loop clears the fiftieth. The queue therefore stays at four however many copies pass
    // through.
    for (int i = 0; i < 50; ++i) Release()->SetActive(false);
    Release();
    Frames(1);
    EXPECT_EQ(pool.queue.size(), 4u) << "head, the two busy copies and the newest";
}

TEST_F(PoolTest, AnEmptyNonRepeatingPoolHandsOutItsBusyCopyAgain) {
    // With nothing pre-made, the first copy served becomes the head. While active it is served
    // again; once inactive it is a free head, and a new copy is made.
    MakePool(0, false);
    GameObject* a = Release();
    EXPECT_EQ(Release(), a);
    EXPECT_EQ(Release(), a);
    a->SetActive(false);
    GameObject* fresh = Release();
    EXPECT_NE(fresh, a);
}

TEST_F(PoolTest, PreparedObjectsArePlacedAfterActivationAndDestroyAllFreesEveryCopy) {
    Pool& pool = MakePool(2, true);
    GameObject* placed = LPoolManager::Release("Coin", glm::vec3(3, 0, 4));
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_EQ(placed->transform()->position(), glm::vec3(3, 0, 4));
    LPoolManager::DestroyAll();
    // Deactivating is what frees a copy here: the queue still holds both, ready to be served.
    for (const Ref<GameObject>& copy : pool.queue) {
        EXPECT_TRUE(copy);
        EXPECT_FALSE(copy->activeSelf());
    }
}

TEST_F(PoolTest, AKeyWithoutAPoolIsASetUpError) {
    MakePool(1, true);
    EXPECT_THROW(LPoolManager::Release("Customer"), std::out_of_range);
}

}  // namespace
