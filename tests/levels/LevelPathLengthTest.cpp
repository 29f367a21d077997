// Customers walk no farther than they did on the mesh the shops were tuned with: the routes of
// every level (spawn to each slot, station and the exit, each station to the exit and to every
// other station), as a new game opens it and after each unlock point is bought in the order the
// level offers them. In a new game, these routes and those round its obstacles turn at the corners
// committed in route-corners.json, which the browser build's test checks its own navigation
// against.
//
// After a deliberate change of the navigation, rewrite that file with
//   BARBERSHOP_WRITE_ROUTE_CORNERS=1 build/tests/barbershop_tests
//       --gtest_filter='Levels/LevelPathLengths.CornersAreTheCommittedOnes/*'

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "customers/CustomerWaitPosManager.h"
#include "customers/WaitArea.h"
#include "economy/GameManager.h"
#include "economy/UnLocak_Base.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/store/SqliteSettingsStore.h"
#include "stations/Barber_Pos.h"
#include "support/GameFixture.h"

namespace {

// The lengths the shops were tuned with, the same in every state of a shop that has the route.
struct TunedLength {
    int level;
    const char* route;
    float length;
};

const TunedLength kTuned[] = {
    {1, "Station01>Station02", 5.000f}, {1, "Station01>Station03", 4.436f},
    {1, "Station01>Station04", 6.123f}, {1, "Station01>exit", 11.204f},
    {1, "Station02>Station03", 6.123f}, {1, "Station02>Station04", 4.436f},
    {1, "Station02>exit", 12.710f},     {1, "Station03>Station04", 5.000f},
    {1, "Station03>exit", 15.167f},     {1, "Station04>exit", 15.924f},
    {1, "spawn>Station01", 11.740f},    {1, "spawn>Station02", 10.190f},
    {1, "spawn>Station03", 14.920f},    {1, "spawn>Station04", 14.147f},
    {1, "spawn>WaitArea01", 6.592f},    {1, "spawn>WaitArea02", 5.904f},
    {1, "spawn>WaitArea03", 5.873f},    {1, "spawn>WaitArea04", 6.509f},
    {1, "spawn>exit", 7.071f},          {2, "Station01>Station02", 5.000f},
    {2, "Station01>Station03", 4.436f}, {2, "Station01>Station04", 6.123f},
    {2, "Station01>exit", 11.204f},     {2, "Station02>Station03", 6.123f},
    {2, "Station02>Station04", 4.436f}, {2, "Station02>exit", 12.710f},
    {2, "Station03>Station04", 5.000f}, {2, "Station03>exit", 15.167f},
    {2, "Station04>exit", 15.924f},     {2, "spawn>Station01", 11.740f},
    {2, "spawn>Station02", 10.190f},    {2, "spawn>Station03", 14.920f},
    {2, "spawn>Station04", 14.147f},    {2, "spawn>WaitArea01", 6.592f},
    {2, "spawn>WaitArea02", 5.904f},    {2, "spawn>WaitArea03", 5.873f},
    {2, "spawn>WaitArea04", 6.509f},    {2, "spawn>exit", 7.071f},
    {3, "Station01>Station02", 5.000f}, {3, "Station01>Station03", 4.436f},
    {3, "Station01>Station04", 6.123f}, {3, "Station01>Station05", 7.780f},
    {3, "Station01>exit", 11.204f},     {3, "Station02>Station03", 6.123f},
    {3, "Station02>Station04", 4.436f}, {3, "Station02>Station05", 8.597f},
    {3, "Station02>exit", 12.710f},     {3, "Station03>Station04", 5.000f},
    {3, "Station03>Station05", 4.280f}, {3, "Station03>exit", 15.167f},
    {3, "Station04>Station05", 6.006f}, {3, "Station04>exit", 15.924f},
    {3, "Station05>exit", 18.511f},     {3, "spawn>Station01", 11.740f},
    {3, "spawn>Station02", 10.190f},    {3, "spawn>Station03", 14.920f},
    {3, "spawn>Station04", 14.147f},    {3, "spawn>Station05", 18.066f},
    {3, "spawn>WaitArea01", 6.507f},    {3, "spawn>WaitArea02", 5.583f},
    {3, "spawn>WaitArea03", 5.315f},    {3, "spawn>WaitArea04", 5.794f},
    {3, "spawn>WaitArea05", 6.866f},    {3, "spawn>exit", 7.071f},
};

constexpr float kLonger = 1.01f;  // what a route may grow by: cells fall a little differently

// The corners are written to a tenth of a millimetre.
constexpr float kCornerTolerance = 0.001f;

const std::filesystem::path kCornersFile =
    std::filesystem::path(__FILE__).parent_path() / "route-corners.json";

nlohmann::json ReadCorners() {
    std::ifstream in(kCornersFile);
    if (!in) return nlohmann::json::object();
    return nlohmann::json::parse(in);
}

std::string Point(const glm::vec3& point) {
    // Rounded first, so that a hair below zero is written as 0, not as -0.
    const glm::vec3 rounded = glm::round(point * 1e4f) / 1e4f + 0.0f;
    char text[96];
    std::snprintf(text, sizeof text, "[%.4f, %.4f, %.4f]", rounded.x, rounded.y, rounded.z);
    return text;
}

// One route a line: level -> route -> {from, to, corners}, each point [x, y, z] in metres.
void WriteCorners(const std::map<int, std::map<std::string, Path>>& levels) {
    std::ostringstream out;
    out << "{";
    const char* levelSeparator = "\n";
    for (const auto& [level, routes] : levels) {
        out << levelSeparator << "  \"" << level << "\": {";
        const char* routeSeparator = "\n";
        for (const auto& [name, path] : routes) {
            out << routeSeparator << "    \"" << name
                << "\": {\"from\": " << Point(path.requestedStart)
                << ", \"to\": " << Point(path.requestedEnd) << ", \"corners\": [";
            for (size_t i = 0; i < path.vectorPath.size(); ++i)
                out << (i ? ", " : "") << Point(path.vectorPath[i]);
            out << "]}";
            routeSeparator = ",\n";
        }
        out << "\n  }";
        levelSeparator = ",\n";
    }
    out << "\n}\n";
    std::ofstream(kCornersFile) << out.str();
}

glm::vec3 ReadPoint(const nlohmann::json& point) {
    return {point.at(0).get<float>(), point.at(1).get<float>(), point.at(2).get<float>()};
}

float Length(const Path& path) {
    float length = 0;
    for (size_t i = 1; i < path.vectorPath.size(); ++i)
        length += glm::distance(path.vectorPath[i - 1], path.vectorPath[i]);
    return length;
}

class LevelPathLengths : public GameFixture, public ::testing::WithParamInterface<int> {
protected:
    // The routes of the shop as it stands, by name.
    std::map<std::string, Path> Routes() {
        const CustomerWaitPosManager& route = *CustomerWaitPosManager::Instance();
        const glm::vec3 spawn = route.customerCreatePos->position();
        const glm::vec3 exit = route.customerLeaveEndPos->position();
        std::map<std::string, Path> routes;
        Navigation& navigation = Navigation::Get();
        routes["spawn>exit"] = navigation.FindPath(spawn, exit);
        for (WaitArea* area : engine().scene.FindObjectsOfType<WaitArea>())
            routes["spawn>" + area->gameObject()->name] =
                navigation.FindPath(spawn, area->startPos->position());
        const std::vector<Barber_Pos*> stations = engine().scene.FindObjectsOfType<Barber_Pos>();
        for (Barber_Pos* station : stations) {
            const std::string name = station->gameObject()->name;
            const glm::vec3 spot = station->customerPos->position();
            routes["spawn>" + name] = navigation.FindPath(spawn, spot);
            routes[name + ">exit"] = navigation.FindPath(spot, exit);
            for (Barber_Pos* other : stations)
                if (name < other->gameObject()->name)
                    routes[name + ">" + other->gameObject()->name] =
                        navigation.FindPath(spot, other->customerPos->position());
        }
        return routes;
    }
    // Past each station and unlock point the shop shows, from one side of it to the other, so the
    // walk turns round its cut in the mesh.
    std::map<std::string, Path> RoutesAroundObstacles() {
        std::vector<GameObject*> obstacles;
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            obstacles.push_back(station->gameObject());
        for (UnLocak_Base* point : engine().scene.FindObjectsOfType<UnLocak_Base>())
            obstacles.push_back(point->gameObject());
        std::map<std::string, Path> routes;
        for (GameObject* obstacle : obstacles) {
            const WorldShape shape = obstacle->GetComponent<Collider>()->worldShape();
            const float across = (shape.boundsMin.z + shape.boundsMax.z) / 2;
            routes["around " + obstacle->name] = Navigation::Get().FindPath(
                {shape.boundsMin.x - 1, 0, across}, {shape.boundsMax.x + 1, 0, across});
        }
        return routes;
    }
    // Buys the first unlock point on offer; false when none is left.
    bool BuyNextUnlock() {
        const std::vector<UnLocak_Base*> offered = engine().scene.FindObjectsOfType<UnLocak_Base>();
        if (offered.empty()) return false;
        GameManager::Instance()->UpdateMoney(100000);
        offered.front()->UpdateBar();
        RunFor(1);  // the revealed objects have popped in
        return true;
    }
};

TEST_P(LevelPathLengths, NoRouteIsLongerThanOnTheTunedMesh) {
    const int level = GetParam();
    SqliteSettingsStore::Open(data.path)->SetInt("LevelNum", level);
    Start();
    Frames(3);
    std::map<std::string, float> tuned;
    for (const TunedLength& row : kTuned)
        if (row.level == level) tuned[row.route] = row.length;
    std::set<std::string> walked;
    for (int unlocks = 0;; ++unlocks) {
        for (const auto& [name, path] : Routes()) {
            walked.insert(name);
            ASSERT_EQ(tuned.count(name), 1u) << name << " has no tuned length";
            EXPECT_FALSE(path.error || path.partial) << name << " after " << unlocks << " unlocks";
            EXPECT_LE(Length(path), tuned[name] * kLonger)
                << name << " after " << unlocks << " unlocks";
        }
        if (!BuyNextUnlock()) break;
    }
    EXPECT_EQ(walked.size(), tuned.size()) << "every route of the table is walked";
}

TEST_P(LevelPathLengths, CornersAreTheCommittedOnes) {
    const int level = GetParam();
    SqliteSettingsStore::Open(data.path)->SetInt("LevelNum", level);
    Start();
    Frames(3);
    std::map<std::string, Path> routes = Routes();
    routes.merge(RoutesAroundObstacles());
    if (std::getenv("BARBERSHOP_WRITE_ROUTE_CORNERS")) {
        std::map<int, std::map<std::string, Path>> levels;
        const nlohmann::json before = ReadCorners();
        for (const auto& [number, written] : before.items())
            for (const auto& [name, route] : written.items()) {
                Path& path = levels[std::stoi(number)][name];
                path.requestedStart = ReadPoint(route.at("from"));
                path.requestedEnd = ReadPoint(route.at("to"));
                for (const nlohmann::json& corner : route.at("corners"))
                    path.vectorPath.push_back(ReadPoint(corner));
            }
        levels[level] = routes;
        WriteCorners(levels);
        GTEST_SKIP() << "wrote " << kCornersFile;
    }
    const nlohmann::json committed = ReadCorners().value(std::to_string(level), nlohmann::json());
    ASSERT_EQ(committed.size(), routes.size()) << kCornersFile << " has the routes of a new game";
    for (const auto& [name, path] : routes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(committed.contains(name));
        const nlohmann::json& route = committed[name];
        EXPECT_LE(glm::distance(ReadPoint(route["from"]), path.requestedStart), kCornerTolerance);
        EXPECT_LE(glm::distance(ReadPoint(route["to"]), path.requestedEnd), kCornerTolerance);
        ASSERT_EQ(route["corners"].size(), path.vectorPath.size());
        for (size_t i = 0; i < path.vectorPath.size(); ++i)
            EXPECT_LE(glm::distance(ReadPoint(route["corners"][i]), path.vectorPath[i]),
                      kCornerTolerance)
                << "corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPathLengths, ::testing::Values(1, 2, 3));

}  // namespace
