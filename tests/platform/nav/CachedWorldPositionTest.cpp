/*
 * Checks that a CachedWorldPosition never returns a stale position, whatever moved the body. The
 * fixture builds a chain of three transforms and a separate fourth, fills the cache once, applies
 * one row's change and asks again. The transform's own position() is the reference, so the rows
 * need no expected numbers.
 */
#include "platform/nav/CachedWorldPosition.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

// A body two levels down (a customer under its pool's container, under the pool) and a spare
// parent to move it to.
struct Chain {
    Transform* root;
    Transform* parent;
    Transform* body;
    Transform* elsewhere;
};

struct MoveCase {
    const char* name;
    std::function<void(Chain&)> move;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class CachedWorldPositionFollows : public EngineFixture,
                                   public ::testing::WithParamInterface<MoveCase> {
protected:
    // The position given is local to the parent. The customer thus starts at (10 + 0 + 1, 0, 0 + 5
    // + 1) = (11, 0, 6) in the world.
    Transform* Make(const char* name, Transform* under, const glm::vec3& at) {
        Transform* t = engine->scene.CreateObject(name)->transform();
        if (under) t->SetParent(under, false);
        t->SetLocalPosition(at);
        return t;
    }
};

TEST_P(CachedWorldPositionFollows, EveryMoveOfTheBodyOrAnAncestor) {
    Chain chain;
    chain.root = Make("Pool", nullptr, {10, 0, 0});
    chain.parent = Make("Container", chain.root, {0, 0, 5});
    chain.body = Make("Customer", chain.parent, {1, 0, 1});
    chain.elsewhere = Make("Elsewhere", nullptr, {-3, 0, -3});
    CachedWorldPosition cache;
    // This first call fills the cache. Without it the second call would compute afresh and could
    // not show a missed change.
    ASSERT_EQ(cache.Of(*chain.body), chain.body->position());
    GetParam().move(chain);
    EXPECT_EQ(cache.Of(*chain.body), chain.body->position());
}

// The changes reach the body directly, through its parent or through the root. Re-parenting keeps
// the local values, so the body does move: under Elsewhere it goes to (-3 + 1, 0, -3 + 1) = (-2,
// 0, -2).
INSTANTIATE_TEST_SUITE_P(
    Moves, CachedWorldPositionFollows,
    ::testing::Values(
        MoveCase{"Nothing", [](Chain&) {}},
        MoveCase{"TheBodyWalks",
                 [](Chain& c) {
                     c.body->SetLocalPosition({2, 0, 3});
                 }},
        MoveCase{"ItsParentMoves",
                 [](Chain& c) {
                     c.parent->SetLocalPosition({0, 0, -5});
                 }},
        MoveCase{
            "TheRootTurns",
            [](Chain& c) { c.root->SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0))); }},
        MoveCase{"TheRootGrows", [](Chain& c) { c.root->SetLocalScale(glm::vec3(2.0f)); }},
        MoveCase{"ItMovesUnderAnotherParent",
                 [](Chain& c) { c.body->SetParent(c.elsewhere, false); }},
        MoveCase{"ItsParentMovesUnderAnother",
                 [](Chain& c) { c.parent->SetParent(c.elsewhere, false); }},
        MoveCase{"ItLeavesItsParents", [](Chain& c) { c.body->SetParent(nullptr, false); }}),
    CaseName{});

}  // namespace
