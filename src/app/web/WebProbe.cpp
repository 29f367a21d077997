// What the browser test reads of the running game, through functions the page calls with
// Module.ccall, each answering in JSON: the state of the shop with the points on the canvas
// where a tap reaches each thing (as ScreenTargets finds them for the autoplay bot), paths on the
// navigation mesh, and the logic frame timed with the benchmark's crowd. Test-only: nothing in
// the game calls them.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/ScreenTargets.h"
#include "app/StressShop.h"
#include "customers/CustomerController.h"
#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "framework/NameCode.h"
#include "levels/DataManager.h"
#include "levels/LevelManager.h"
#include "platform/backends/web/WebCanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/nav/Navigation.h"
#include "stations/Barber_Pos.h"

namespace {

using nlohmann::json;

// The answer of the last call, alive until the next one (the page copies it at once); a call that
// throws answers {"error": what it threw}.
template <class Make>
const char* Answer(Make&& make) {
    static std::string text;
    try {
        text = make().dump();
    } catch (const std::exception& e) {
        text = json{{"error", e.what()}}.dump();
    }
    return text.c_str();
}

// A screen point (pixels from the bottom left) as the canvas's CSS pixels from its top left, at
// the ratio WebCanvas sizes the drawing buffer by: the inverse of WebInputBackend's mapping.
json CanvasPoint(const std::optional<glm::vec2>& screen) {
    if (!screen) return nullptr;
    glm::dvec2 css{0.0};
    emscripten_get_element_css_size("#canvas", &css.x, &css.y);
    double ratio = 1;
    WebCanvas::BufferSize(css, emscripten_get_device_pixel_ratio(), ratio);
    return {screen->x / ratio - 0.5, (Screen::height() - screen->y) / ratio - 0.5};
}

json Services(const std::vector<BarberKind>& kinds) {
    json names = json::array();
    for (BarberKind kind : kinds) names.push_back(KindName(kind));
    return names;
}

// Paid for good: the unlock hid the point and saved its key as 0.
bool Paid(const GameObject& point) {
    return DataManager::GetKey(DataManager::ObjectKey(point), -1) == 0;
}

json Shop() {
    Engine& engine = Engine::Current();
    const ScreenTargets screen(engine.scene);
    const LevelManager* levels = LevelManager::Instance();
    const GameManager* game = GameManager::Instance();
    const std::optional<int> shown = ScreenTargets::MoneyShown();
    json customers = json::array();
    for (CustomerController* customer : engine.scene.FindObjectsOfType<CustomerController>())
        if (const std::optional<BarberKind> wanted = ScreenTargets::ServiceInBubble(*customer))
            customers.push_back({{"id", reinterpret_cast<uintptr_t>(customer)},
                                 {"name", customer->gameObject()->name},
                                 {"service", KindName(*wanted)},
                                 {"at", CanvasPoint(screen.CustomerPoint(*customer))}});
    json stations = json::array();
    for (Barber_Pos* station : engine.scene.FindObjectsOfType<Barber_Pos>())
        stations.push_back({{"name", station->gameObject()->name},
                            {"busy", station->IsBusy()},
                            {"services", Services(station->barberKinds)},
                            {"at", CanvasPoint(screen.StationPoint(*station))}});
    json unlocks = json::array();
    for (UnLocak_Base* point : engine.scene.FindObjectsOfType<UnLocak_Base>(true)) {
        const std::optional<int> price = ScreenTargets::PriceShown(*point);
        const bool showing = ScreenTargets::Shown(point->gameObject());
        unlocks.push_back({{"name", point->gameObject()->name},
                           {"price", price ? json(*price) : json(nullptr)},
                           {"paid", Paid(*point->gameObject())},
                           {"shown", showing},
                           {"at", showing ? CanvasPoint(screen.UnlockPoint(*point)) : nullptr}});
    }
    json gates = json::array();
    for (NextLevel* gate : engine.scene.FindObjectsOfType<NextLevel>(true)) {
        const bool showing = ScreenTargets::Shown(gate->gameObject());
        gates.push_back({{"name", gate->gameObject()->name},
                         {"owed", gate->currentNeedMoney},
                         {"shown", showing},
                         {"at", showing ? CanvasPoint(screen.GatePoint(*gate)) : nullptr}});
    }
    return {{"level", levels ? json(levels->LevelNum()) : json(nullptr)},
            {"money",
             {{"account", game ? json(game->Money()) : json(nullptr)},
              {"shown", shown ? json(*shown) : json(nullptr)}}},
            {"time", engine.clock.time},
            {"customers", customers},
            {"stations", stations},
            {"unlocks", unlocks},
            {"gate", gates.empty() ? json(nullptr) : gates.front()}};
}

json LogicFrame(int customers) {
    // The crowd's game needs the managers' slots (SingletonManager): the page's own game stops,
    // its scene ended, for good.
    emscripten_pause_main_loop();
    Engine::Current().scene.DestroyAll();
    const std::string folder = "/tmp/stress-shop";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    StressShop shop(customers, folder);
    const size_t before = shop.LiveCustomers();
    const StressShop::FrameTimes times = shop.TimeFrames();
    return {{"customers", customers},
            {"live_before", before},
            {"live_after", shop.LiveCustomers()},
            {"behaviours", shop.Behaviours()},
            {"median_us", times.medianUs},
            {"p10_us", times.lowUs},
            {"p90_us", times.highUs}};
}

json Corners(const Path& path) {
    json corners = json::array();
    for (const glm::vec3& corner : path.vectorPath)
        corners.push_back({corner.x, corner.y, corner.z});
    return {{"corners", corners}, {"error", path.error}, {"partial", path.partial}};
}

}  // namespace

extern "C" {

// The shop as the screen shows it: {level, money: {account, shown}, time, customers: [{id, name,
// service, at}], stations: [{name, busy, services, at}], unlocks: [{name, price, paid, shown,
// at}], gate: {name, owed, shown, at}}. `at` is a tap's point on the canvas in CSS pixels from
// its top left, null where no tap reaches the thing; customers are those whose bubble shows a
// service, each with an id no other customer in the shop has (the pool hands copies out again).
EMSCRIPTEN_KEEPALIVE const char* barbershop_probe() { return Answer(Shop); }

// The path on the current mesh between two floor points: {corners: [[x, y, z]...], error,
// partial}.
EMSCRIPTEN_KEEPALIVE const char* barbershop_probe_path(float fromX, float fromY, float fromZ,
                                                       float toX, float toY, float toZ) {
    return Answer([&] {
        return Corners(Navigation::Get().FindPath({fromX, fromY, fromZ}, {toX, toY, toZ}));
    });
}

// The level a reload of the page starts with, as a player who reached it would have it saved:
// {level}.
EMSCRIPTEN_KEEPALIVE const char* barbershop_probe_set_level(int level) {
    return Answer([level] {
        Engine::Current().settings().SetInt(NameCode::LevelNum, level);
        return json{{"level", level}};
    });
}

// The logic frame (StressShop::TimeFrames, as bench/CustomerBench.cpp's BM_GameLogicFrameInBatches
// times it) with `customers` in the shop: {customers, live_before, live_after, behaviours,
// median_us, p10_us, p90_us}. Stops the page's game for good: call it last.
EMSCRIPTEN_KEEPALIVE const char* barbershop_probe_logic_frame(int customers) {
    return Answer([customers] { return LogicFrame(customers); });
}
}
