// What the shop's logic must keep fast: one frame of game logic (everything but drawing) with many
// customers walking, waiting and leaving in a stress level (goal: 200 customers in 0.5 ms).

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "customers/Bar_Customer_Wait.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerWaitPosManager.h"
#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "platform/Engine.h"
#include "platform/SqliteSettingsStore.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The real game on Level01 with its stations open, plus `customers` waiting slots spread over the
// floor and a customer sent to each.
class StressShop {
public:
    explicit StressShop(int customers) {
        dataDir = (std::filesystem::temp_directory_path() / ("barbershop-bench-" + std::to_string(customers))).string();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        {
            auto store = SqliteSettingsStore::Open(dataDir);
            for (const char* key : {"Level01Station01", "Level01Station02", "Level01Station03", "Level01Station04"})
                store->SetInt(key, 1);
        }
        RunOptions options;
        options.headless = true;
        options.dataDir = dataDir;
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
            GameObject* spawned = LPoolManager::Release(NameCode::PoolCustomer, slots.customerCreatePos->position());
            auto* customer = spawned->GetComponent<CustomerController>();
            customer->waitPos = slots.GetWaitPos();
            customer->CustomerMove(customer->waitPos->position());
            // Patient enough to stay for the whole measurement.
            if (customer->m_Bar_Wait) customer->m_Bar_Wait->speed = 0.01f;
        }
        for (int i = 0; i < 600; ++i) game->Frame(kFrame);  // all walking, most arrived
    }
    ~StressShop() {
        game.reset();
        std::filesystem::remove_all(dataDir);
    }
    void Frame() { game->Frame(kFrame); }
    size_t Behaviours() { return game->engine().scene.FindObjectsOfType<Behaviour>(true).size(); }

private:
    std::string dataDir;
    std::unique_ptr<Game> game;
};

void BM_GameLogicFrame(benchmark::State& state) {
    StressShop shop(static_cast<int>(state.range(0)));
    for (auto _ : state) shop.Frame();
    state.counters["customers"] = static_cast<double>(state.range(0));
    state.counters["behaviours"] = static_cast<double>(shop.Behaviours());
}
BENCHMARK(BM_GameLogicFrame)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace
