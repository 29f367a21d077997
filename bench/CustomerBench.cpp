// What the shop's logic must keep fast: one frame of game logic (everything but drawing) with many
// customers in the shop (goal: 0.25 us per customer, growing in a line from 25 to 800). Their
// patience does not run out, so every customer stays for the whole timing (walking to a place,
// then waiting there); each run checks that the count it ends with is the one it started with.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/Game.h"
#include "customers/Bar_Customer_Wait.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerWaitPosManager.h"
#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "platform/core/Engine.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The real game on Level01 with its stations open, plus `customers` waiting slots spread over the
// floor and a customer sent to each.
class StressShop {
public:
    explicit StressShop(int customers) : data("customers") {
        {
            auto store = SqliteSettingsStore::Open(data.path());
            for (const char* key :
                 {"Level01Station01", "Level01Station02", "Level01Station03", "Level01Station04"})
                store->SetInt(key, 1);
        }
        RunOptions options;
        options.headless = true;
        options.dataDir = data.path();
        game = std::make_unique<Game>(options);
        game->Start();
        game->Frame(kFrame);
        CustomerManager::Instance()->intervalTime = 1e9f;  // the bench places every customer itself
        CustomerWaitPosManager& slots = *CustomerWaitPosManager::Instance();
        std::mt19937 random(5);
        std::uniform_real_distribution<float> across(-9, 9), deep(-12, 0);
        for (int i = 0; i < customers; ++i) {
            GameObject* slot = game->engine().scene.CreateObject("StressSlot");
            slot->transform()->SetLocalPosition({across(random), 0, deep(random)});
            slots.AddWaitPos(slot->transform());
        }
        for (int i = 0; i < customers; ++i) {
            GameObject* spawned =
                LPoolManager::Release(NameCode::PoolCustomer, slots.customerCreatePos->position());
            auto* customer = spawned->GetComponent<CustomerController>();
            customer->waitPos = slots.GetWaitPos();
            customer->CustomerMove(customer->waitPos->position());
            if (customer->m_Bar_Wait) customer->m_Bar_Wait->speed = 0;  // never gives up
        }
        for (int i = 0; i < 600; ++i) game->Frame(kFrame);  // all walking, most arrived
    }
    void Frame() { game->Frame(kFrame); }
    size_t Behaviours() const {
        return game->engine().scene.FindObjectsOfType<Behaviour>(true).size();
    }
    size_t LiveCustomers() const {
        return game->engine().scene.FindObjectsOfType<CustomerController>().size();
    }

private:
    BenchFolder data;
    std::unique_ptr<Game> game;
};

void BM_GameLogicFrame(benchmark::State& state) {
    const auto customers = static_cast<size_t>(state.range(0));
    StressShop shop(static_cast<int>(customers));
    const size_t before = shop.LiveCustomers();
    std::vector<double> frames;
    for (auto _ : state) frames.push_back(SecondsOf([&shop] { shop.Frame(); }));
    const size_t after = shop.LiveCustomers();
    if (before != customers || after != customers) {
        state.SkipWithError(("the shop held " + std::to_string(before) +
                             " customers before the timing and " + std::to_string(after) +
                             " after it, not " + std::to_string(customers))
                                .c_str());
        return;
    }
    state.counters["customers"] = static_cast<double>(customers);
    state.counters["behaviours"] = static_cast<double>(shop.Behaviours());
    state.counters["median_us"] = Percentile(frames, 0.5) * 1e6;
    state.counters["us_per_customer"] =
        Percentile(frames, 0.5) * 1e6 / static_cast<double>(customers);
}
// A fixed count of frames from the same start, so that every run times the same frames.
BENCHMARK(BM_GameLogicFrame)
    ->Arg(25)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
