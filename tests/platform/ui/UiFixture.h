#pragma once
// A fresh engine with the UI component types registered, a portrait 540 x 960 screen (an overlay
// canvas of the default 1080 x 1920 reference then has scale 0.5 and its centre at pixel
// (270, 480)), and small builders for canvases and elements.

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"
#include "support/EngineFixture.h"
#include "support/ScriptedInputFixture.h"

// A root canvas object with a RectTransform, set up before its creation step sizes it.
inline Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0,
                          Canvas::RenderMode mode = Canvas::RenderMode::ScreenSpaceOverlay) {
    Scene& scene = Engine::Current().scene;
    GameObject* object = scene.CreateDetached(name);
    object->AddComponent<RectTransform>();
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->renderMode = mode;
    scene.AttachBuilt(object, nullptr);
    return canvas;
}

struct Layout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
};

inline RectTransform* AddElement(Transform* parent, const std::string& name, const Layout& layout) {
    GameObject* object = Engine::Current().scene.CreateObject(name, parent);
    RectTransform* rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(layout.anchorMin);
    rect->SetAnchorMax(layout.anchorMax);
    rect->SetPivot(layout.pivot);
    rect->SetSizeDelta(layout.sizeDelta);
    rect->SetAnchoredPosition(layout.anchoredPosition);
    return rect;
}

// An image centred at `position` canvas units from its parent's centre.
inline Image* AddImage(Transform* parent, const std::string& name, glm::vec2 position,
                       glm::vec2 size) {
    Layout layout;
    layout.anchoredPosition = position;
    layout.sizeDelta = size;
    return AddElement(parent, name, layout)->gameObject()->AddComponent<Image>();
}

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();  // registers every component type
        Screen::SetSize(540, 960);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
};

// The screen with input from a script and an event system over it.
class UiPointerFixture : public ScriptedEngineFixture<UiFixture> {
protected:
    void SetUp() override {
        ScriptedEngineFixture::SetUp();
        engine->AddService(std::make_unique<EventSystem>());
    }
};

inline void ExpectRect(const RectTransform::Rect& actual, const RectTransform::Rect& expected,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}
