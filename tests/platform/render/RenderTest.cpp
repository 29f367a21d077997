#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/WindowGameFixture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// A rectangle of screen pixels, origin at the bottom left as Camera and Screen count.
struct PixelRect {
    int x0, y0, x1, y1;  // x1, y1 excluded
};

template <class Predicate>
int CountWhere(const RgbaImage& image, PixelRect r, Predicate keep) {
    int count = 0;
    for (int y = std::max(0, r.y0); y < std::min(image.height, r.y1); ++y)
        for (int x = std::max(0, r.x0); x < std::min(image.width, r.x1); ++x)
            if (keep(image.At(x, image.height - 1 - y))) ++count;
    return count;
}

PixelRect Whole(const RgbaImage& image) { return {0, 0, image.width, image.height}; }

PixelRect ScreenRectOf(const RectTransform& rect) {
    const RectTransform::Rect r = rect.ScreenRect();
    return {static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
            static_cast<int>(std::ceil(r.x + r.width)),
            static_cast<int>(std::ceil(r.y + r.height))};
}

// Whether the pixel lies within `tolerance` (of 255, on each channel) of a mix of a and b.
bool NearSegment(glm::u8vec4 pixel, glm::vec3 a, glm::vec3 b, int tolerance) {
    const glm::vec3 p = glm::vec3(pixel) / 255.0f, ab = b - a;
    const float along = glm::dot(ab, ab) > 0 ? glm::dot(p - a, ab) / glm::dot(ab, ab) : 0;
    const glm::vec3 nearest = a + ab * std::clamp(along, 0.0f, 1.0f);
    return glm::all(glm::lessThanEqual(glm::abs(p - nearest),
                                       glm::vec3(static_cast<float>(tolerance) / 255.0f)));
}

float Brightness(glm::u8vec4 p) { return (static_cast<float>(p.r) + p.g + p.b) / 3.0f; }

bool Magenta(glm::u8vec4 p) { return p.r > 200 && p.g < 90 && p.b > 200; }

class RenderFrame : public WindowGameFixture {
protected:
    // The shop's floor where the middle of the screen looks: the top-most plane of a floor's
    // size (mats are smaller) under that point.
    const MeshRenderer* Floor() {
        const Ray ray =
            Camera::main()->ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f});
        const glm::vec3 middle = ray.GetPoint(-ray.origin.y / ray.direction.y);
        const MeshRenderer* floor = nullptr;
        for (const MeshRenderer* r : engine().scene.FindObjectsOfType<MeshRenderer>()) {
            const glm::vec3 at = r->transform()->position();
            const glm::vec2 half = glm::vec2(r->mesh.size.x, r->mesh.size.z) * 0.5f;
            if (r->mesh.primitive != PrimitiveType::Plane || half.x * half.y * 4 < 10 ||
                std::abs(middle.x - at.x) > half.x || std::abs(middle.z - at.z) > half.y)
                continue;
            if (!floor || at.y > floor->transform()->position().y) floor = r;
        }
        return floor;
    }

    // A box standing on the floor where the middle of the screen looks.
    GameObject* BoxInTheMiddle(float side) {
        const Camera* camera = Camera::main();
        const Ray ray = camera->ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f});
        const float t = (side * 0.5f - ray.origin.y) / ray.direction.y;
        GameObject* box = engine().scene.CreateObject("TestBox");
        box->transform()->SetPosition(ray.GetPoint(t));
        auto* renderer = box->AddComponent<MeshRenderer>();
        renderer->mesh = {PrimitiveType::Box, glm::vec3(side)};
        renderer->SetColor({0.95f, 0.95f, 0.9f, 1});
        return box;
    }

    // The scene's sun, turned to shine along `forward`.
    static void SunAlong(glm::vec3 forward) {
        Light* sun = Light::main();
        ASSERT_NE(sun, nullptr) << "the scene has no sun";
        sun->transform()->SetForward(glm::normalize(forward));
    }

    static float BrightnessAt(const RgbaImage& image, glm::vec3 world) {
        const glm::vec3 s = Camera::main()->WorldToScreenPoint(world);
        return Brightness(
            image.At(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y)));
    }

    // The box's corners on the screen, grown by `margin` pixels.
    PixelRect ScreenBounds(const GameObject& box, float side, int margin) {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner =
                box.transform()->position() +
                side * 0.5f * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec3 s = Camera::main()->WorldToScreenPoint(corner);
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
        return {static_cast<int>(lo.x) - margin, static_cast<int>(lo.y) - margin,
                static_cast<int>(hi.x) + margin, static_cast<int>(hi.y) + margin};
    }
};

TEST_F(RenderFrame, ShowsTheShopFloorUnderTheInterface) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const RgbaImage image = Capture();
    ASSERT_EQ(image.width, Screen::width());
    ASSERT_EQ(image.height, Screen::height());

    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        colours.insert(image.pixels[i] | image.pixels[i + 1] << 8 | image.pixels[i + 2] << 16);
    EXPECT_GT(colours.size(), 20u) << "the frame is blank";

    const MeshRenderer* floor = Floor();
    ASSERT_NE(floor, nullptr) << "the level has no floor plane";
    // The floor's pattern mixes its two colours; in the sun an upward face has the sky's ambient
    // and the sun's light as high as the sun stands.
    const SunLight& sun = game->renderer()->lastFrame().light;
    const glm::vec3 light = sun.sky + sun.direct * std::max(0.0f, sun.toLight.y);
    const Material& material = *floor->sharedMaterials.front();
    const glm::vec3 first = glm::min(glm::vec3(material.color()) * light, glm::vec3(1));
    const glm::vec3 second =
        glm::min(glm::vec3(material.GetColor(Material::kPatternColor)) * light, glm::vec3(1));
    const PixelRect middle{image.width * 3 / 10, image.height * 3 / 10, image.width * 7 / 10,
                           image.height * 7 / 10};
    const int area = (middle.x1 - middle.x0) * (middle.y1 - middle.y0);
    EXPECT_GT(
        CountWhere(image, middle, [&](glm::u8vec4 p) { return NearSegment(p, first, second, 12); }),
        area * 6 / 10)
        << "the floor's colours do not fill the middle of the screen";
}

TEST_F(RenderFrame, DrawsTheMoneyCounterInTheTopLeftCorner) {
    ASSERT_NO_FATAL_FAILURE(Start());
    auto* count = engine().scene.FindByPath("Canvas/MoneyPanel/MoneyCount")->GetComponent<Text>();
    ASSERT_NE(count, nullptr);
    count->text = "1234";
    const PixelRect where = ScreenRectOf(*count->rectTransform());
    auto dark = [](glm::u8vec4 p) { return p.r + p.g + p.b < 3 * 110; };

    const RgbaImage shown = Capture();
    count->text = "";
    const RgbaImage hidden = Capture();

    const int inked = CountWhere(shown, where, dark);
    EXPECT_GT(inked, 150) << "no text in the counter's rectangle";
    EXPECT_LT(CountWhere(hidden, where, dark), inked / 20) << "the dark pixels are not the text's";
    // The whole counter lies in the top-left quarter of the screen.
    EXPECT_LT(where.x1, shown.width / 2);
    EXPECT_GT(where.y0, shown.height / 2);
}

TEST_F(RenderFrame, SettingsButtonIsLargeEnoughToTap) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const RectTransform* button =
        engine().scene.FindByPath("Canvas/SettingBtn")->GetComponent<RectTransform>();
    const float pointsPerPixel =
        static_cast<float>(game->window()->windowSize().x) / static_cast<float>(Screen::width());
    EXPECT_GE(button->ScreenRect().width * pointsPerPixel, 44.0f);
    EXPECT_GE(button->ScreenRect().height * pointsPerPixel, 44.0f);
}

// Shapes of one mesh are drawn together: each must still land where it stands, in its own
// colour, whatever mesh and detail its neighbours have.
TEST_F(RenderFrame, ShapesOfOneMeshKeepTheirOwnPlaceAndColour) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const glm::vec4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const PrimitiveType shapes[] = {PrimitiveType::Sphere,  PrimitiveType::Box,
                                    PrimitiveType::Sphere,  PrimitiveType::Sphere,
                                    PrimitiveType::Capsule, PrimitiveType::Sphere};
    std::vector<glm::vec2> centres;
    for (int i = 0; i < 6; ++i) {
        // Two units in front of the camera, so nothing of the shop hides them.
        const glm::vec2 at{Screen::width() * static_cast<float>(i + 1) / 7.0f,
                           Screen::height() * 0.45f};
        const Ray ray = Camera::main()->ScreenPointToRay(at);
        GameObject* shape = engine().scene.CreateObject("TestShape");
        shape->transform()->SetPosition(ray.GetPoint(2.0f));
        auto* renderer = shape->AddComponent<MeshRenderer>();
        renderer->mesh = {shapes[i],
                          glm::vec3(i % 2 ? 0.9f : 0.5f)};  // two sizes: two levels of detail
        renderer->SetColor(colours[i % 3]);
        centres.push_back(at);
    }
    Frames(1);
    const RgbaImage image = Capture();
    for (int i = 0; i < 6; ++i) {
        const glm::u8vec4 p = image.At(static_cast<int>(centres[i].x),
                                       image.height - 1 - static_cast<int>(centres[i].y));
        const int channel = i % 3;
        for (int other = 0; other < 3; ++other) {
            if (other == channel) continue;
            EXPECT_GT(static_cast<int>(p[channel]), static_cast<int>(p[other]) + 100)
                << "shape " << i << " shows (" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
                << ")";
        }
    }
}

TEST_F(RenderFrame, OutlineShowsAroundTheObjectOnlyWhileShown) {
    ASSERT_NO_FATAL_FAILURE(Start());
    constexpr float side = 1.2f;
    constexpr float width = 8;
    GameObject* box = BoxInTheMiddle(side);
    auto* outline = box->AddComponent<Outline>();
    Frames(1);
    const glm::vec4 magenta{1, 0, 1, 1};
    const PixelRect around = ScreenBounds(*box, side, static_cast<int>(width) + 3);
    const glm::vec3 centre = Camera::main()->WorldToScreenPoint(box->transform()->position());

    EXPECT_EQ(CountWhere(Capture(), Whole(Capture()), Magenta), 0) << "magenta before any outline";

    outline->HideOrShowOutLine(true, magenta, width);
    const RgbaImage shown = Capture();
    const int ring = CountWhere(shown, Whole(shown), Magenta);
    EXPECT_GT(ring, 200) << "no outline drawn";
    EXPECT_EQ(CountWhere(shown, around, Magenta), ring) << "outline pixels far from the object";
    EXPECT_FALSE(Magenta(
        shown.At(static_cast<int>(centre.x), shown.height - 1 - static_cast<int>(centre.y))))
        << "the fill covers the object instead of surrounding it";

    outline->HideOrShowOutLine(false, magenta, width);
    const RgbaImage hidden = Capture();
    EXPECT_EQ(CountWhere(hidden, Whole(hidden), Magenta), 0) << "the outline stays after hiding it";
}

// The sun shines on a figure from its right, low enough that the shadow of its body reaches
// along the floor to its left; the floor on its right stays as it was without the figure.
TEST_F(RenderFrame, FiguresShadowDarkensTheFloorBesideIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(SunAlong({-1, -1, 0}));
    const Ray ray =
        Camera::main()->ScreenPointToRay({Screen::width() * 0.5f, Screen::height() * 0.5f});
    const glm::vec3 feet = ray.GetPoint(-ray.origin.y / ray.direction.y);
    GameObject* figure = Instantiate(*game->content().Find("Look_Man0"));
    figure->transform()->SetPosition(feet);
    const glm::vec3 shaded = feet + glm::vec3(-0.9f, 0, 0), sunny = feet + glm::vec3(0.9f, 0, 0);

    const RgbaImage with = Capture();
    figure->SetActive(false);
    const RgbaImage without = Capture();
    EXPECT_LT(BrightnessAt(with, shaded), BrightnessAt(without, shaded) * 0.85f)
        << "no shadow on the floor beside the figure";
    EXPECT_NEAR(BrightnessAt(with, sunny), BrightnessAt(without, sunny), 6)
        << "the floor on the sunny side changed";
}

// With the sun behind the box, the face the camera sees gets no sunlight at all; the ambient
// keeps it well above black, and below the top, which the sun reaches.
TEST_F(RenderFrame, AmbientKeepsTheSideAwayFromTheSunReadable) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(SunAlong({0, -0.5f, -1}));
    constexpr float side = 1.2f;
    const GameObject* box = BoxInTheMiddle(side);
    const glm::vec3 centre = box->transform()->position();
    const RgbaImage image = Capture();

    const float front = BrightnessAt(image, centre + glm::vec3(0, 0, -side * 0.5f));
    const float top = BrightnessAt(image, centre + glm::vec3(0, side * 0.5f, 0));
    const float white = Brightness(glm::u8vec4(glm::vec4(0.95f, 0.95f, 0.9f, 1) * 255.0f));
    EXPECT_GT(front, white * 0.35f) << "the side away from the sun is nearly black";
    EXPECT_LT(front, top) << "the sun does not light the top more than the side away from it";
}

}  // namespace
