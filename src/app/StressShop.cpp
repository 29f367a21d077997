/*
 * Builds a headless game, crowds it with customers and times its logic frames. The constructor
 * does all the set-up, and its order matters: station keys are saved before the game starts, and
 * slots are added before customers ask for them. Timing and both counts then work on that same
 * live game, so each timed frame also moves it on.
 */
#include "app/StressShop.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "app/Game.h"
#include "customers/Bar_Customer_Wait.h"
#include "customers/CustomerController.h"
#include "customers/CustomerManager.h"
#include "customers/CustomerWaitPosManager.h"
#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "platform/core/Engine.h"
#include "platform/store/SqliteSettingsStore.h"

StressShop::StressShop(int customers, const std::string& dataDir) {
    {
        // The inner scope ends this handle's life before the game is made on the same folder, with
        // the keys already written.
        auto store = SqliteSettingsStore::Open(dataDir);
        for (const char* key :
             {"Level01Station01", "Level01Station02", "Level01Station03", "Level01Station04"})
            store->SetInt(key, 1);
    }
    RunOptions options;
    options.headless = true;
    options.dataDir = dataDir;
    game = std::make_unique<Game>(options);
    game->Start();
    game->Frame(kFrame);
    CustomerManager::Instance()->intervalTime = 1e9f;  // the shop places every customer itself
    CustomerWaitPosManager& slots = *CustomerWaitPosManager::Instance();
    // The fixed seed repeats the layout from run to run of one build; the distribution's algorithm
    // is the standard library's own, so another library may place the slots elsewhere.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(-9, 9), deep(-12, 0);
    for (int i = 0; i < customers; ++i) {
        GameObject* slot = game->engine().scene.CreateObject("StressSlot");
        slot->transform()->SetLocalPosition({across(random), 0, deep(random)});
        slots.AddWaitPos(slot->transform());
    }
    // A second loop, so that a slot per customer has been added before the first one is taken: the
    // result of GetWaitPos is used unchecked.
    for (int i = 0; i < customers; ++i) {
        GameObject* spawned =
            LPoolManager::Release(NameCode::PoolCustomer, slots.customerCreatePos->position());
        auto* customer = spawned->GetComponent<CustomerController>();
        customer->waitPos = slots.GetWaitPos();
        customer->CustomerMove(customer->waitPos->position());
        if (customer->m_Bar_Wait) customer->m_Bar_Wait->speed = 0;  // never gives up
    }
    // 600 frames of 1/60 s are ten seconds of game time.
    for (int i = 0; i < 600; ++i) game->Frame(kFrame);
}

// Defaulted here, where Game is a complete type, as the unique_ptr's deleter needs; the header
// only declares it.
StressShop::~StressShop() = default;

StressShop::FrameTimes StressShop::TimeFrames() {
    std::vector<double> perFrame;
    for (int batch = 0; batch < kTimedBatches; ++batch) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatchFrames; ++i) Frame();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        perFrame.push_back(took.count() / kBatchFrames);
    }
    std::sort(perFrame.begin(), perFrame.end());
    const auto at = [&perFrame](double part) {
        // The index is cut down to a whole number: for 30 batches the last index is 29, so 0.5
        // gives 14.5 and picks 14 (the lower of the two middle values), 0.1 picks 2 and 0.9 picks
        // 26.
        return perFrame[static_cast<size_t>(part * static_cast<double>(perFrame.size() - 1))];
    };
    return {at(0.5), at(0.1), at(0.9)};
}

void StressShop::Frame() { game->Frame(kFrame); }

size_t StressShop::Behaviours() const {
    return game->engine().scene.FindObjectsOfType<Behaviour>(true).size();
}

size_t StressShop::LiveCustomers() const {
    return game->engine().scene.FindObjectsOfType<CustomerController>().size();
}
