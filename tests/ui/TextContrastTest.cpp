// Every text of the game's content, shown or hidden, reads clearly on what lies behind it: at
// least 4.5 : 1 (the contrast of relative luminances that WCAG asks of body text) against its
// outline when it has one, else against the nearest panel or bubble at or above it (laid over
// each floor where the panel lets the floor through), else against every level's floor. So a
// pale label added to a template, a level or a scene later fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/content/ContentLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "platform/ui/TextStyle.h"

namespace {

// Loads the game's whole content, walks each shape tree and measures the contrast of every text it
// meets. The fixture's SetUp fills two lists before the test body runs: the texts, each with its
// outline and the panel it inherited on the way down, and the floor colors of the levels. The test
// then picks the backings for each text, blends translucent colors over them and compares
// luminances. No window is opened and nothing is drawn, so the result rests on the authored values
// and the components' defaults.
constexpr float kLeastContrast = 4.5f;

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

float Luminance(const glm::vec3& srgb) {
    return 0.2126f * Linear(srgb.r) + 0.7152f * Linear(srgb.g) + 0.0722f * Linear(srgb.b);
}

// Symmetric in its arguments. The 0.05 keeps a black color from dividing by zero: white against
// black gives 1.05 / 0.05 = 21, equal colors give 1.
float Contrast(const glm::vec3& a, const glm::vec3& b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Blends the channels as stored, without going through Linear; the result is opaque.
glm::vec3 Over(const glm::vec4& top, const glm::vec3& below) {
    return glm::vec3(top) * top.a + below * (1 - top.a);
}

// The fallback stands in only for a missing field. A field with three numbers gets alpha 1, not
// the fallback's alpha: [1, 0, 0] gives (1, 0, 0, 1).
glm::vec4 ColorIn(const Json& values, const char* field, glm::vec4 fallback) {
    if (!values.is_object() || !values.contains(field)) return fallback;
    const Json& v = values[field];
    glm::vec4 color(1.0f);
    for (size_t i = 0; i < std::min<size_t>(v.size(), 4); ++i) color[static_cast<int>(i)] = v[i];
    return color;
}

// `outline` means something only when `outlined` is set, and `panel` only when `onPanel` is. The
// panel is held by value because CollectTexts hands it down as a pointer to a local.
struct Found {
    std::string where;
    glm::vec4 color{1.0f};
    bool outlined = false;
    glm::vec4 outline{0.0f};
    bool onPanel = false;
    glm::vec4 panel{0.0f};
};

// The texts under `node`, each with the nearest image at or above it.
void CollectTexts(const ShapeNode& node, const std::string& path, const glm::vec4* panel,
                  std::vector<Found>& out) {
    const std::string here = path + "/" + node.name;
    const ShapeComponent* image = node.ComponentOf("Image");
    glm::vec4 imageColor(0.0f);
    if (image) {
        imageColor = ColorIn(image->values, "color", Image{}.color);
        // The pointer stays good for the recursion below, which ends before imageColor does; it
        // must not be kept in `out`.
        panel = &imageColor;
    }
    for (const char* type : {"Text", "Text3D"}) {
        const ShapeComponent* text = node.ComponentOf(type);
        if (!text) continue;
        Found found;
        found.where = here + " (" + type + ")";
        found.color = ColorIn(text->values, "color",
                              std::string(type) == "Text" ? Text{}.color : Text3D{}.color);
        const Json& values = text->values;
        // An outline without a width counts as width 0, and drawn() decides from the filled-in
        // values whether it may serve as the backing.
        if (values.contains("outline")) {
            TextOutline outline;
            outline.color = ColorIn(values["outline"], "color", outline.color);
            outline.width = values["outline"].value("width", 0.0f);
            found.outlined = outline.drawn();
            found.outline = outline.color;
        }
        if (panel) {
            found.onPanel = true;
            found.panel = *panel;
        }
        out.push_back(found);
    }
    for (const ShapeNode& child : node.children) CollectTexts(child, here, panel, out);
}

// Once a node named exactly "Floor" is met, everything beneath it counts as floor. Both colors of
// a material are taken, without alpha; repeated colors stay in the list and only repeat a check.
void CollectFloorColors(const ShapeNode& node, bool inFloor, std::vector<glm::vec3>& out) {
    inFloor = inFloor || node.name == "Floor";
    if (const ShapeComponent* renderer = node.ComponentOf("MeshRenderer");
        inFloor && renderer && renderer->values.contains("sharedMaterials"))
        for (const Json& material : renderer->values["sharedMaterials"])
            if (material.is_object() && material.contains("colors"))
                for (const char* color : {"_BaseColor", "_PatternColor"})
                    if (material["colors"].contains(color))
                        out.emplace_back(ColorIn(material["colors"], color, glm::vec4(1.0f)));
    for (const ShapeNode& child : node.children) CollectFloorColors(child, inFloor, out);
}

class ContentTexts : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        const auto errors = LoadGameContent(library, DefaultAssetsDir(), false);
        ASSERT_TRUE(errors.empty()) << errors.front().ToString();
        namespace fs = std::filesystem;
        for (const char* folder : {"scenes", "levels", "templates"})
            for (const auto& entry :
                 fs::directory_iterator(fs::path(DefaultAssetsDir()) / folder)) {
                const std::string name = entry.path().stem().string();
                const Template* file =
                    std::string(folder) == "scenes" ? library.FindScene(name) : library.Find(name);
                ASSERT_NE(file, nullptr) << entry.path();
                const ShapeNode* shape = library.Shape(*file);
                ASSERT_NE(shape, nullptr) << entry.path();
                CollectTexts(*shape, std::string(folder) + "/" + name, nullptr, texts);
                // Floors come from levels alone, yet texts from all three folders are measured
                // against them.
                if (std::string(folder) == "levels") CollectFloorColors(*shape, false, floors);
            }
    }

    ContentLibrary library;
    std::vector<Found> texts;
    std::vector<glm::vec3> floors;
};

TEST_F(ContentTexts, EveryTextStandsOutFromItsOutlinePanelOrTheFloor) {
    // With no floors, a text without an outline would have no backing to compare with and would
    // pass unmeasured.
    ASSERT_FALSE(floors.empty()) << "no level floor found to measure against";
    ASSERT_GT(texts.size(), 10u) << "the content's texts were not found";
    for (const Found& text : texts) {
        std::vector<glm::vec3> backings;
        if (text.outlined) {
            backings.emplace_back(text.outline);
        } else {
            for (const glm::vec3& floor : floors)
                backings.push_back(text.onPanel ? Over(text.panel, floor) : floor);
        }
        for (const glm::vec3& backing : backings) {
            // The text's own alpha counts too: black at alpha 0.5 on white is seen as mid grey,
            // about 1.05 / 0.264 = 4.0, and fails.
            const float contrast = Contrast(Over(text.color, backing), backing);
            EXPECT_GE(contrast, kLeastContrast) << text.where << " against "
                                                << (text.outlined  ? "its outline"
                                                    : text.onPanel ? "its panel"
                                                                   : "the floor");
        }
    }
}

}  // namespace
