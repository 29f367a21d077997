/*
 * Checks DumpState and WriteStateDump against one small scene of three nested objects, the deepest
 * of which carries a Gauge. SetUp builds the scene before each test; a test then changes the gauge
 * if it needs to, dumps, and looks records up by path through Entry. The early tests look at the
 * dump in memory, including a field whose reader throws. The later ones go through a real file,
 * with text that is not UTF-8 and with targets that cannot be written.
 */
#include "platform/core/StateDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Layers.h"
#include "platform/core/MathUtil.h"
#include "support/EngineFixture.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

// A behaviour with an editor field, a state field, a state field that cannot be read, and a
// state field that would pass itself off as the component's type.
class Gauge final : public Behaviour {
public:
    float level = 0.25f;
    std::string label = "gauge";
    int reads = 0;
    bool broken = false;

    static void Reflect(FieldTableBuilder<Gauge>& fields) {
        fields.Field("level", &Gauge::level)
            .State("label", &Gauge::label)
            .StateFn("reading",
                     [](const Gauge& g) {
                         // Thrown only once a test sets broken; the message is what the dump must
                         // repeat as the component's dumpError.
                         if (g.broken) throw std::runtime_error("the gauge cannot be read");
                         // The default level of 0.25 gives exactly 25 in floating point, so the
                         // expected dump can be compared without a tolerance.
                         return g.level * 100;
                     })
            .StateFn("type", [](const Gauge&) { return std::string("Impostor"); });
    }
};

class StateDumpTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::Instance().Add<Gauge>();
        shop = engine->scene.CreateObject("Shop");
        shop->transform()->SetLocalPosition({10, 0, 0});
        shop->transform()->SetLocalEulerAngles({0, 90, 0});
        shop->transform()->SetLocalScale(glm::vec3(2));
        GameObject* back = engine->scene.CreateObject("Back Room", shop->transform());
        // The only offset below the shop. The chair stays at its parent's origin, so its world x
        // is 10 + 2 * 1 = 12.
        back->transform()->SetLocalPosition({0, 0, 1});
        GameObject* chair = engine->scene.CreateObject("Chair", back->transform());
        chair->tag = "Barber";
        chair->layer = Layers::Wall;
        gauge = chair->AddComponent<Gauge>();
        // A disabled component must still be dumped, with its flag as false.
        gauge->SetEnabled(false);
        // Only the middle object is switched off, so the chair below it keeps activeSelf true
        // while activeInHierarchy turns false.
        back->SetActive(false);
    }
    // Searches the objects in turn for an exact path. The result refers into the dump, so the dump
    // must outlive it. An unknown path records a failure and returns a static null value, which
    // keeps the reference valid.
    const Json& Entry(const Json& dump, const std::string& path) {
        for (const Json& object : dump["objects"])
            if (object["path"] == path) return object;
        static const Json none;
        ADD_FAILURE() << "no " << path;
        return none;
    }

    GameObject* shop = nullptr;
    Gauge* gauge = nullptr;
};

TEST_F(StateDumpTest, EveryObjectInHierarchyOrderWithFlagsTagLayerAndWorldPlacement) {
    const Json dump = DumpState(engine->scene);
    // Asserted, not just expected, because the lines below index entries 0 to 2.
    ASSERT_EQ(dump["objects"].size(), 3u);
    EXPECT_EQ(dump["objects"][0]["path"], "Shop");
    EXPECT_EQ(dump["objects"][1]["path"], "Shop/Back Room");
    const Json& chair = dump["objects"][2];
    EXPECT_EQ(chair["path"], "Shop/Back Room/Chair");
    EXPECT_EQ(chair["activeSelf"], true);
    EXPECT_EQ(chair["activeInHierarchy"], false) << "under an inactive parent";
    EXPECT_EQ(Entry(dump, "Shop/Back Room")["activeSelf"], false);
    EXPECT_EQ(chair["tag"], "Barber");
    EXPECT_EQ(chair["layer"], "Wall");
    // One unit forward of a shop turned a quarter to the right and scaled twice: 2 units along +x.
    const glm::vec3 position(chair["position"][0], chair["position"][1], chair["position"][2]);
    EXPECT_NEAR(glm::distance(position, glm::vec3(12, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(chair["rotation"][1].get<float>(), 90, 1e-3);
    EXPECT_EQ(chair["scale"], Json::array({2.0, 2.0, 2.0}));
    EXPECT_EQ(dump["frame"], 0);
}

TEST_F(StateDumpTest, EveryRegisteredFieldWithTheEnabledFlagAndTheTrueTypeName) {
    const Json dump = DumpState(engine->scene);
    const Json& component = Entry(dump, "Shop/Back Room/Chair")["components"][0];
    // The whole object is compared, so a missing or surplus key fails too. The type must be Gauge
    // although the component has a state field named type that answers Impostor.
    const Json expected = {{"type", "Gauge"},
                           {"enabled", false},
                           {"level", 0.25},
                           {"label", "gauge"},
                           {"reading", 25.0}};
    EXPECT_EQ(component, expected);
}

TEST_F(StateDumpTest, AFieldThatCannotBeReadMarksItsComponentAndTheRestIsDumped) {
    gauge->broken = true;
    const Json dump = DumpState(engine->scene);
    const Json& component = Entry(dump, "Shop/Back Room/Chair")["components"][0];
    EXPECT_EQ(component["type"], "Gauge");
    EXPECT_EQ(component["dumpError"], "the gauge cannot be read");
    EXPECT_EQ(dump["objects"].size(), 3u);
}

TEST_F(StateDumpTest, WrittenFileIsValidJsonEvenForTextThatIsNotUtf8) {
    TempDir dir;
    // E3 80 starts a three-byte UTF-8 character whose last byte is missing. The dump must put one
    // replacement character, EF BF BD, in place of both bytes.
    gauge->label = "half \xE3\x80 a character";
    ASSERT_TRUE(WriteStateDump(engine->scene, dir / "state.json"));
    std::ifstream in(dir / "state.json");
    // Parsing throws on malformed JSON, so this step is itself the check that the file is valid.
    const Json dump = Json::parse(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    EXPECT_EQ(Entry(dump, "Shop/Back Room/Chair")["components"][0]["label"],
              "half \xEF\xBF\xBD a character");
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(StateDumpTest, AFileThatCannotBeWrittenIsLoggedOnceWithTheReasonAndLeavesNothingBehind) {
    TempDir dir;
    std::ofstream(dir / "plain") << "kept";
    // The first target is the folder itself; the second treats the regular file plain as if it
    // were a folder.
    const std::pair<std::string, std::string> cases[] = {
        {dir.path, "Is a directory"},
        {dir / "plain/state.json", "Not a directory"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        // Emptied for each case, so that the count of one below belongs to this attempt alone.
        log->Clear();
        EXPECT_FALSE(WriteStateDump(engine->scene, file));
        ASSERT_EQ(log->lines.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so a result of 0 means
        // the line begins with this text.
        EXPECT_EQ(log->lines[0].rfind("cannot write the state dump to " + file + " (", 0), 0u)
            << log->lines[0];
        EXPECT_NE(log->lines[0].find(reason), std::string::npos) << log->lines[0];
    }
    EXPECT_EQ(NamesIn(dir.path), std::vector<std::string>{"plain"});
    EXPECT_EQ(ReadBytes(dir / "plain"), "kept");
    // The folder's own temporary would lie beside it.
    for (const std::string& name : NamesIn(std::filesystem::path(dir.path).parent_path()))
        EXPECT_NE(name.rfind(std::filesystem::path(dir.path).filename().string() + ".tmp", 0), 0u)
            << name;
}

}  // namespace
