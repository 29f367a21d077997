/*
 * Checks content from its JSON text to live objects. The table tests feed files to a
 * ContentLibrary and compare the one error it gives, word for word, including the file and the
 * place inside it. The Instantiation tests build objects from valid templates in an engine and
 * look at placement, overrides, resolved references and the state dump. Both use a small
 * component, Pointer, whose fields cover a reference to a component, one to an object and a list
 * of templates; it must be registered before content can name it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/StateDump.h"
#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace {

// A test component that points at things of its own file and counts its creation steps.
class Pointer : public Behaviour {
public:
    // In content a reference is a path from the root of the file that writes it. For a component
    // type the object at the path must also carry that component.
    Ref<Text> label;
    Ref<GameObject> target;
    std::vector<TemplateRef> spawns;
    int awakeSeenLabel = 0;  // whether the reference was resolved before the creation step

    // The names given here are the keys content may use. awakeSeenLabel is left out, so only Awake
    // sets it.
    static void Reflect(FieldTableBuilder<Pointer>& fields) {
        fields.Field("label", &Pointer::label)
            .Field("target", &Pointer::target)
            .Field("spawns", &Pointer::spawns);
    }
    void Awake() override { awakeSeenLabel = label ? 1 : 0; }
};

struct BadFileCase {
    const char* name;
    const char* json;
    const char* message;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

// Shared by the table test and a plain TEST_F below. The plain test has no parameter, so GetParam
// must not be called from SetUp.
class BadContent : public ::testing::TestWithParam<BadFileCase> {
protected:
    void SetUp() override {
        RegisterAllComponents();
        ComponentRegistry::Instance().Add<Pointer>();
    }
};

TEST_P(BadContent, GivesOneErrorNamingFileLocationAndProblem) {
    ContentLibrary library;
    // Known templates for the cases to refer to. Target has a child Label with a Text but no
    // LevelMessage at its root, so it is a valid template yet not a valid level; Level is one.
    library.AddText(
        "Target", "Target.json",
        R"({"name": "Target", "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
    library.AddText("Level", "Level.json",
                    R"({"name": "Level", "components": [{"type": "LevelMessage"}]})");
    std::vector<ContentError> errors = library.AddText("Bad", "Bad.json", GetParam().json);
    auto invalid = library.Validate();
    // Errors from loading and from validation are counted together, so a file that already failed
    // to load must not be reported a second time by Validate.
    errors.insert(errors.end(), invalid.begin(), invalid.end());
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors.back().ToString());
    EXPECT_EQ(errors[0].ToString(), GetParam().message);
}

// The place is a path through the JSON with list positions counted from 0, so /spawns/1 is the
// second entry. The malformed text breaks on its second line, where the brace after two spaces and
// "children": [ stands in column 16. The path "." means the object itself, which exists but has no
// Text. An unknown level name gives only the unknown template error, not a further one about the
// missing LevelMessage.
INSTANTIATE_TEST_SUITE_P(
    Table, BadContent,
    ::testing::Values(
        BadFileCase{"MalformedJson", "{\"name\": \"Bad\",\n  \"children\": [}",
                    "Bad.json: /: malformed JSON at line 2, column 16: syntax error while parsing "
                    "value - unexpected '}'; expected '[', '{', or a literal"},
        BadFileCase{"UnknownComponent", R"({"components": [{"type": "Nope"}]})",
                    "Bad.json: /components/0/type: unknown component 'Nope'"},
        BadFileCase{"UnknownField", R"({"components": [{"type": "Camera", "zoom": 2}]})",
                    "Bad.json: /components/0/zoom: unknown field 'zoom'"},
        BadFileCase{
            "WrongType",
            R"({"children": [{"components": [{"type": "Camera", "orthographicSize": "big"}]}]})",
            "Bad.json: /children/0/components/0/orthographicSize: expected a number, found string"},
        BadFileCase{"DanglingPath",
                    R"({"components": [{"type": "Pointer", "label": "Missing/Label"}]})",
                    "Bad.json: /components/0/label: dangling reference: no object 'Missing/Label' "
                    "in this file"},
        BadFileCase{"PathWithoutTheComponent",
                    R"({"components": [{"type": "Pointer", "label": "."}]})",
                    "Bad.json: /components/0/label: dangling reference: object '.' has no Text"},
        BadFileCase{"UnknownTemplate",
                    R"({"components": [{"type": "Pointer", "spawns": ["Target", "Nowhere"]}]})",
                    "Bad.json: /components/0/spawns/1: unknown template 'Nowhere'"},
        BadFileCase{
            "StateFieldWritten",
            R"({"components": [{"type": "LevelManager", "levels": ["Level"], "levelNum": 3}]})",
            "Bad.json: /components/0/levelNum: field 'levelNum' is set by the game, not by "
            "content"},
        BadFileCase{"UnknownNodeKey", R"({"nmae": "x"})", "Bad.json: /nmae: unknown key 'nmae'"},
        BadFileCase{"UnknownLayer", R"({"layer": "Lava"})",
                    "Bad.json: /layer: unknown layer \"Lava\""},
        BadFileCase{
            "InstanceOfItself", R"({"children": [{"template": "Bad"}]})",
            "Bad.json: /children/0/template: template 'Bad' contains an instance of itself"},
        BadFileCase{"OverrideOfAMissingChild",
                    R"({"template": "Target", "overrides": {"Nope": {"Text": {"text": "x"}}}})",
                    "Bad.json: /overrides/Nope: no object 'Nope' in template 'Target'"},
        BadFileCase{"OverrideOfAMissingComponent",
                    R"({"template": "Target", "overrides": {"Label": {"Camera": {}}}})",
                    "Bad.json: /overrides/Label/Camera: object 'Label' has no component 'Camera'"},
        BadFileCase{
            "BoolWrittenAsNumber",
            R"({"components": [{"type": "LevelManager", "levels": ["Level"], "isUsePre": 1}]})",
            "Bad.json: /components/0/isUsePre: expected true or false, found number"},
        BadFileCase{"RequiredFieldLeftOut", R"({"components": [{"type": "LevelManager"}]})",
                    "Bad.json: /components/0: missing field 'levels'"},
        BadFileCase{
            "ListShorterThanItsBound",
            R"({"components": [{"type": "LevelManager", "levels": []}]})",
            "Bad.json: /components/0/levels: expected a list of 1 to 1000 entries, found 0"},
        BadFileCase{"LevelThatIsNoLevel",
                    R"({"components": [{"type": "LevelManager", "levels": ["Level", "Target"]}]})",
                    "Bad.json: /components/0/levels/1: template 'Target' is not a level: its root "
                    "has no LevelMessage"},
        BadFileCase{"LevelLeftEmpty",
                    R"({"components": [{"type": "LevelManager", "levels": [null]}]})",
                    "Bad.json: /components/0/levels/0: expected a level template, found null"},
        BadFileCase{"UnknownLevelIsOneError",
                    R"({"components": [{"type": "LevelManager", "levels": ["Nowhere"]}]})",
                    "Bad.json: /components/0/levels/0: unknown template 'Nowhere'"}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// Copy has no components of its own and counts as a level through the template it instances.
// Resumed changes only isUsePre; the required levels list comes from Shop, so leaving it out of
// the override is no error.
TEST_F(BadContent, AnOverrideNeedNotRepeatARequiredFieldAndALevelMayBeAnInstance) {
    ContentLibrary library;
    library.AddText("Level", "Level.json",
                    R"({"name": "Level", "components": [{"type": "LevelMessage"}]})");
    library.AddText("Copy", "Copy.json", R"({"template": "Level"})");
    library.AddText("Shop", "Shop.json",
                    R"({"components": [{"type": "LevelManager", "levels": ["Level", "Copy"]}]})");
    library.AddText(
        "Resumed", "Resumed.json",
        R"({"template": "Shop", "overrides": {".": {"LevelManager": {"isUsePre": false}}}})");
    const std::vector<ContentError> errors = library.Validate();
    // front() is evaluated only if the list is not empty, since the message is built only on
    // failure.
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
}

struct SceneCase {
    const char* name;
    const char* scene;
    const char* message;
};

void PrintTo(const SceneCase& c, std::ostream* out) { *out << c.name; }

class WholeScene : public ::testing::TestWithParam<SceneCase> {
protected:
    void SetUp() override { RegisterAllComponents(); }
};

// The scene as it plays: instances expanded with their overrides, and a template that a field
// names (a pooled copy here) loaded beside it. A problem is reported where it is written.
TEST_P(WholeScene, ReportsWhereTheMistakeIsWritten) {
    ContentLibrary library;
    // Two steps with different ids under one manager, valid as they stand. The first case
    // overrides B's id with 1, which is FirstStep, the id A already has.
    library.AddText("Steps", "Steps.json",
                    R"({"components": [{"type": "ProcessManager"}], "children": [
        {"name": "A", "components": [{"type": "FirstStep", "processID": "FirstStep"}]},
        {"name": "B", "components": [{"type": "SecondStep", "processID": "SecondStep"}]}]})");
    // On its own this template causes no error, even though it is added for each case: its manager
    // counts only when the scene instances it or a field in the scene names it.
    library.AddText("Matcher", "Matcher.json", R"({"components": [{"type": "MatchingManager"}]})");
    // Main is the file added with true, and its text lists several root objects under "objects"
    // where a template has a single root.
    library.AddText("Main", "Main.json", GetParam().scene, true);
    const std::vector<ContentError> errors = library.Validate();
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors.back().ToString());
    EXPECT_EQ(errors[0].ToString(), GetParam().message);
}

// The blame follows the file that brings the problem in. An override is reported at the override
// in Main.json, with the first step's place in Steps.json. A manager that comes with an instance
// is reported at that instance, /objects/1. A template reached only through a pool entry has no
// instance in the scene, so the error points into Matcher.json itself.
INSTANTIATE_TEST_SUITE_P(
    Table, WholeScene,
    ::testing::Values(
        SceneCase{
            "ValueGivenByAnOverride",
            R"({"objects": [{"template": "Steps", "overrides": {"B": {"SecondStep": {"processID": 1}}}}]})",
            "Main.json: /objects/0/overrides/B/SecondStep/processID: a second step FirstStep under "
            "this "
            "ProcessManager (the first is at Steps.json: /children/0/components/0/processID): it "
            "is never "
            "filed, so nothing starts it"},
        SceneCase{
            "ManagerBroughtByAnInstance",
            R"({"objects": [{"components": [{"type": "MatchingManager"}]}, {"template": "Matcher"}]})",
            "Main.json: /objects/1: a second MatchingManager in the scene (the first is at "
            "Main.json: "
            "/objects/0/components/0): the second removes the first and the game is left with "
            "none"},
        SceneCase{"ManagerInATemplateTheSceneLoads",
                  R"({"objects": [{"components": [{"type": "MatchingManager"},
                      {"type": "LPoolManager", "pools": [{"template": "Matcher"}]}]}]})",
                  "Matcher.json: /components/0: a second MatchingManager in the scene (the first "
                  "is at Main.json: "
                  "/objects/0/components/0): the second removes the first and the game is left "
                  "with none"}),
    [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

// Range is refused on a reference and Count on anything but a list. The third field is an int, so
// Range would suit its type, but it is declared as State, which the game sets and content may not
// write. The table is local, so the shared registry keeps its own fields.
TEST(FieldRules, ARuleThatDoesNotFitItsFieldIsRefusedAtRegistration) {
    FieldTable table;
    FieldTableBuilder<Pointer> fields(table);
    EXPECT_THROW(fields.Field("target", &Pointer::target).Range(0, 1), std::logic_error);
    EXPECT_THROW(fields.Field("label", &Pointer::label).Count(1, 2), std::logic_error);
    EXPECT_THROW(fields.State("awakeSeenLabel", &Pointer::awakeSeenLabel).Range(0, 1),
                 std::logic_error);
    EXPECT_NO_THROW(fields.Field("spawns", &Pointer::spawns).Count(1, 2));
}

class Instantiation : public EngineFixture {
protected:
    void SetUp() override {
        // The override hides the base SetUp, which has to run first because the templates are
        // added to what it prepares.
        EngineFixture::SetUp();
        ComponentRegistry::Instance().Add<Pointer>();
        // The label path "Seat" is written in this template, so it must keep meaning this chair's
        // own child wherever the chair is placed.
        AddTemplate("Chair", R"({
            "name": "Chair", "tag": "Barber", "layer": "Wall", "position": [1, 0, 2],
            "children": [{"name": "Seat", "rotation": [0, 90, 0], "components": [{"type": "Text", "text": "seat"}]}],
            "components": [{"type": "Pointer", "label": "Seat"}]
        })");
        // The instance renames the chair and gives it a new position. Its override sets target to
        // "Door", a path that starts at Room because Room's file writes it. Door in turn points
        // into the instance, at Chair1/Seat, so references run both ways between the two children.
        AddTemplate("Room", R"({
            "name": "Room",
            "children": [
                {"template": "Chair", "name": "Chair1", "position": [5, 0, 0],
                 "overrides": {"Seat": {"Text": {"text": "overridden"}}, ".": {"Pointer": {"target": "Door"}}}},
                {"name": "Door", "active": false, "components": [{"type": "Pointer", "label": "Chair1/Seat"}]}
            ]
        })");
    }
};

TEST_F(Instantiation, BuildsTheHierarchyWithResolvedReferencesBeforeCreationSteps) {
    GameObject* room = Instantiate(*library.Find("Room"));
    Transform* chair = room->transform()->Find("Chair1");
    ASSERT_NE(chair, nullptr);
    EXPECT_EQ(chair->gameObject()->tag, "Barber");
    // The template names its layer "Wall"; the object holds the layer's number.
    EXPECT_EQ(chair->gameObject()->layer, 8);
    EXPECT_EQ(chair->localPosition(), glm::vec3(5, 0, 0))
        << "the instance's placement replaces the template's";
    Text* seat = chair->Find("Seat")->GetComponent<Text>();
    EXPECT_EQ(seat->text, "overridden");
    Pointer* chairPointer = chair->GetComponent<Pointer>();
    EXPECT_EQ(chairPointer->label.get(), seat)
        << "a template's paths stay relative to its own root";
    EXPECT_EQ(chairPointer->target.get(), room->transform()->Find("Door")->gameObject());
    // Awake found the label already set, so references are resolved before the creation steps run.
    EXPECT_EQ(chairPointer->awakeSeenLabel, 1);
    Pointer* doorPointer = room->transform()->Find("Door")->GetComponent<Pointer>();
    // The inactive door has its reference resolved as well, although its Awake has not run.
    EXPECT_EQ(doorPointer->label.get(), seat);
    EXPECT_EQ(doorPointer->awakeSeenLabel, 0) << "an inactive object's creation step waits";
}

// The given point is in world space and replaces the template's own position (1, 0, 2). Under a
// parent at x = 10, world x = 12 must be stored as local x = 2. glm::quat takes w first, so (1, 0,
// 0, 0) is no rotation.
TEST_F(Instantiation, PlacesAnInstanceAtAWorldPointUnderAParent) {
    GameObject* parent = engine->scene.CreateObject("parent");
    parent->transform()->SetLocalPosition({10, 0, 0});
    GameObject* chair = Instantiate(*library.Find("Chair"), glm::vec3(12, 0, 3),
                                    glm::quat(1, 0, 0, 0), parent->transform());
    EXPECT_EQ(chair->transform()->parent(), parent->transform());
    EXPECT_NEAR(chair->transform()->position().x, 12, 1e-5);
    EXPECT_NEAR(chair->transform()->localPosition().x, 2, 1e-5);
}

TEST_F(Instantiation, TheStateDumpListsPathsFlagsAndFields) {
    Instantiate(*library.Find("Room"));
    Json dump = DumpState(engine->scene);
    const Json* door = nullptr;
    // The loop keeps a pointer into dump and not a copy, so dump has to stay alive and unchanged
    // for the checks below.
    for (const Json& object : dump["objects"])
        if (object["path"] == "Room/Door") door = &object;
    ASSERT_NE(door, nullptr);
    // Inactive objects are listed too. A reference is written as the full scene path of its
    // object, even when it points at a component such as Text, and an unset one is written as
    // null.
    EXPECT_EQ((*door)["activeSelf"], false);
    EXPECT_EQ((*door)["components"][0]["type"], "Pointer");
    EXPECT_EQ((*door)["components"][0]["label"], "Room/Chair1/Seat");
    EXPECT_EQ((*door)["components"][0]["target"], nullptr);
}

}  // namespace
