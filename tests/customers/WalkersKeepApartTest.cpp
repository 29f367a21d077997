// Customers walk round one another and round the barbers: ten minutes of the autoplay bot's play
// on the real levels, through the pointer, checked at every frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "customers/CustomerController.h"
#include "economy/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/CrowdObstacle.h"
#include "platform/physics/CharacterController.h"
#include "support/GameFixture.h"
#include "support/Sanitizers.h"

namespace {

using State = CustomerController::CustomerState;

// Seated customers have their collider switched off; everyone else stands or walks on the floor.
bool OnTheFloor(const CustomerController& customer) {
    return customer.aiPath && (!customer.m_CharacterCon || customer.m_CharacterCon->enabled());
}

bool Walking(const CustomerController& customer) {
    const AIPath* path = customer.aiPath.get();
    return path && path->isActiveAndEnabled() && path->maxSpeed > 0 && path->hasPath() &&
           path->remainingDistance() > 1e-4f;
}

// Arrived at its slot, a customer glides the last few centimetres onto it with its follower
// switched off, as the rules place it exactly; a walker passing by then steps out of its way,
// but only after the glide's step has brought them that close.
bool Gliding(const CustomerController& customer) { return !customer.aiPath->isActiveAndEnabled(); }
// One physics step of the glide at its fastest (up to 0.35 units in 0.2 s).
constexpr float kGlideTolerance = 0.04f;

// A customer keeps its slot from its spawn until it sets off for a station or runs out of
// patience.
bool HoldsItsSlot(const CustomerController& customer) {
    return customer.waitPos && (customer.customerState == State::None || customer.CanBeServed());
}

struct Closest {
    float gap = 1e9f;  // distance less the two radii (and the glide's tolerance)
    double at = 0;
    std::string between;
};

using BarberPair = std::pair<const CustomerController*, const CrowdObstacle*>;
struct Seen {
    float gap;
    glm::vec3 barberAt;
};

class WalkersKeepApart : public GameFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    // One frame's look at the floor: every pair of customers on it, the slots held, and how long
    // each walker has been on its way.
    void Check() {
        const double now = engine().clock.time;
        std::vector<const CustomerController*> floor;
        std::set<const Transform*> slots;
        std::map<const CustomerController*, double> stillWalking;
        std::map<BarberPair, Seen> barberGaps;
        for (const CustomerController* customer :
             engine().scene.FindObjectsOfType<CustomerController>()) {
            if (OnTheFloor(*customer)) floor.push_back(customer);
            if (HoldsItsSlot(*customer)) {
                EXPECT_TRUE(slots.insert(customer->waitPos.get()).second)
                    << "two customers hold the slot " << customer->waitPos->gameObject()->name
                    << " at " << now << " s";
            }
            if (Walking(*customer)) {
                const auto since = walkingSince.find(customer);
                stillWalking[customer] = since == walkingSince.end() ? now : since->second;
                if (now - stillWalking[customer] > longestWalk) {
                    longestWalk = now - stillWalking[customer];
                    const glm::vec3 at = customer->transform()->position();
                    const glm::vec3 to = customer->aiPath->destination();
                    longestWalker = "state " +
                                    std::to_string(static_cast<int>(customer->customerState)) +
                                    " at (" + std::to_string(at.x) + ", " + std::to_string(at.z) +
                                    ") to (" + std::to_string(to.x) + ", " + std::to_string(to.z) +
                                    ") until " + std::to_string(now) + " s";
                }
            }
        }
        walkingSince = std::move(stillWalking);
        for (size_t i = 0; i < floor.size(); ++i) {
            for (size_t j = i + 1; j < floor.size(); ++j) Measure(*floor[i], *floor[j], now);
            if (floor[i]->customerState == State::BarBering) continue;
            for (const CrowdObstacle* barber : engine().scene.FindObjectsOfType<CrowdObstacle>())
                if (barber->InCrowd()) MeasureToBarber(*floor[i], *barber, now, barberGaps);
        }
        lastBarberGaps = std::move(barberGaps);
    }

    static float Gap(const glm::vec3& a, const glm::vec3& b, float radii) {
        const glm::vec3 apart = a - b;
        return glm::length(glm::vec2(apart.x, apart.z)) - radii;
    }
    static std::string Named(const CustomerController& customer) {
        return customer.gameObject()->name + " (" +
               std::to_string(static_cast<int>(customer.customerState)) + ")";
    }

    void Measure(const CustomerController& a, const CustomerController& b, double now) {
        const float tolerance = Gliding(a) || Gliding(b) ? kGlideTolerance : 0.0f;
        const float gap = Gap(a.transform()->position(), b.transform()->position(),
                              a.aiPath->radius + b.aiPath->radius) +
                          tolerance;
        if (gap < closest.gap) closest = {gap, now, Named(a) + " and " + Named(b)};
    }
    // A customer served stands up from the chair beside its barber, inside his reach: from
    // there it may only step away from him. A barber who walks (behind a customer he has served)
    // is the one who comes nearer: only standing barbers are the walkers' to go round.
    void MeasureToBarber(const CustomerController& customer, const CrowdObstacle& barber,
                         double now, std::map<BarberPair, Seen>& seen) {
        const glm::vec3 at = barber.transform()->position();
        const float gap =
            Gap(customer.transform()->position(), at, customer.aiPath->radius + barber.radius);
        seen[{&customer, &barber}] = {gap, at};
        const auto before = lastBarberGaps.find({&customer, &barber});
        const bool known = before != lastBarberGaps.end();
        if (known && before->second.barberAt != at) return;
        const bool cameNearer = !known || gap < before->second.gap - 1e-4f;
        if (gap < 0 && cameNearer)
            ADD_FAILURE() << Named(customer) << " stepped into " << barber.gameObject()->name
                          << "'s reach (" << gap << ") at " << now << " s";
        if (gap < closestToBarber.gap)
            closestToBarber = {gap, now, Named(customer) + " and " + barber.gameObject()->name};
    }

    Closest closest;
    Closest closestToBarber;
    std::map<BarberPair, Seen> lastBarberGaps;  // as of the frame before
    double longestWalk = 0;
    std::string longestWalker;
    std::map<const CustomerController*, double> walkingSince;
};

// With customers walking through one another the bot reached Level 02 at 128 s and Level 03 at
// 252 s with seed 1 (AutoplayTest); going round each other costs them a little time, no more.
constexpr double kLevel03Within = 300;
constexpr double kRunSeconds = 600;
// The longest walk in the shop, spawn to the far station, takes about six seconds.
constexpr double kLongestWalk = 15;

TEST_P(WalkersKeepApart, TenMinutesOfAutoplayWithNoCustomerCloserToAnotherThanTheirRadii) {
#if defined(BARBERSHOP_ASAN)
    // Some 36 000 checked frames a seed take a minute under AddressSanitizer: there the first
    // seed runs the same checks through the same code.
    if (GetParam() != 1u) GTEST_SKIP() << "one seed is enough under AddressSanitizer";
#endif
    RunOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seed = GetParam();
    Start(options);
    double level03At = 0;
    int served = 0;
    std::set<const CustomerController*> paying;  // walking out after paying, as of last frame
    while (engine().clock.time < kRunSeconds) {
        Frames(1);
        Check();
        if (level03At == 0 && LevelManager::Instance()->LevelNum() >= 3)
            level03At = engine().clock.time;
        std::set<const CustomerController*> nowPaying;
        for (const CustomerController* customer :
             engine().scene.FindObjectsOfType<CustomerController>())
            if (customer->customerState == State::Comoleted) nowPaying.insert(customer);
        served += static_cast<int>(std::count_if(nowPaying.begin(), nowPaying.end(),
                                                 [&paying](auto* c) { return !paying.count(c); }));
        paying = std::move(nowPaying);
    }
    std::printf(
        "seed %u: closest %.4f between %s at %.2f s; to a barber %.4f (%s at %.2f s); longest "
        "walk %.1f s; Level 03 at %.0f s; level %d, money %d, %d served\n",
        GetParam(), closest.gap, closest.between.c_str(), closest.at, closestToBarber.gap,
        closestToBarber.between.c_str(), closestToBarber.at, longestWalk, level03At,
        LevelManager::Instance()->LevelNum(), GameManager::Instance()->Money(), served);
    EXPECT_GE(closest.gap, -1e-4f) << closest.between << " at " << closest.at << " s";
    EXPECT_LE(longestWalk, kLongestWalk) << "held up on the way: " << longestWalker;
    EXPECT_GT(level03At, 0) << "the bot did not reach Level 03";
    EXPECT_LE(level03At, kLevel03Within);
}

// Each seed sends other customers at other moments, to other stations.
INSTANTIATE_TEST_SUITE_P(Seeds, WalkersKeepApart, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
