/*
 * Maps a world point through the main camera to a canvas position, and uses that to move a world
 * object into the interface. WorldPosToCanvas works from screen pixels and holds no state;
 * ConvertToCanvasElement calls it first, then reparents, scales, turns and places the object. The
 * angle helper stands apart from both.
 */
#include "ui/TransformTools.h"

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "framework/NameCode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"

namespace {
std::string VectorText(const glm::vec3& v) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}
}  // namespace

glm::vec2 TransformTools::WorldPosToCanvas(const glm::vec3& worldPos) {
    Camera* camera = Camera::main();
    UIManager* ui = UIManager::instance.get();
    if (!camera || !ui)
        throw std::logic_error("WorldPosToCanvas needs the main camera and the UI canvas");
    const glm::vec3 screen = camera->WorldToScreenPoint(worldPos);
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    const RectTransform* canvasRect = ui->GetComponent<RectTransform>();
    const glm::vec2 size = canvasRect
                               ? glm::vec2(canvasRect->rect().width, canvasRect->rect().height)
                               : glm::vec2(width, height);
    // Pixels from the screen centre become a fraction of the screen, then canvas units. On a
    // screen 1080 wide with a canvas 540 wide, x = 810 gives (810 - 540) / 1080 * 540 = 135.
    return {(screen.x - width * 0.5f) / width * size.x,
            (screen.y - height * 0.5f) / height * size.y};
}

void TransformTools::ConvertToCanvasElement(Transform* selfTransform, const glm::vec2& /*UIPos*/,
                                            const glm::vec3& scale, const glm::vec3& rotation) {
    Log::Write("scale:" + VectorText(scale));
    Log::Write("rotation:" + VectorText(rotation));
    // Throws without a main camera or UIManager, so it runs before the object is altered and
    // before instance is dereferenced below.
    const glm::vec2 p = WorldPosToCanvas(selfTransform->position());
    selfTransform->SetParent(UIManager::instance->transform(), true);
    selfTransform->gameObject()->layer = NameCode::LayerUI;
    // Only an all-zero vector takes the default; (0, 2, 0) is applied as given.
    selfTransform->SetLocalScale(scale == glm::vec3(0) ? glm::vec3(100) : scale);
    selfTransform->SetEulerAngles(rotation == glm::vec3(0) ? glm::vec3(33, 142, -19) : rotation);
    RectTransform* rect = selfTransform->gameObject()->GetComponent<RectTransform>();
    if (!rect) rect = selfTransform->gameObject()->AddComponent<RectTransform>();
    rect->SetAnchoredPosition3D({p.x, p.y, 0});
}

double TransformTools::CalculaAngle(float x, float y) {
    double a = std::atan2(static_cast<double>(y), static_cast<double>(x));
    // Negative angles move up a full turn: (0, -1) goes from -90 to 270 and returns 180, while (1,
    // 0) returns -90.
    if (a > -std::numbers::pi && a < 0) a += 2 * std::numbers::pi;
    return a * 180 / std::numbers::pi - 90;
}
