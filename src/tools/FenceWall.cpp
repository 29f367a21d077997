/*
 * Builds one box collider for each pair of neighbouring path points and collects them under a
 * holder object. CreateFenceWall drives the work: TraversePath picks the pairs, CreateWall shapes
 * a wall for each, and a callback moves that wall into the holder. Running it again replaces the
 * earlier walls instead of adding to them.
 */
#include "tools/FenceWall.h"

#include <algorithm>
#include <cmath>

#include "platform/content/FieldTraits.h"
#include "platform/core/Layers.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"

void FenceWall::Reflect(FieldTableBuilder<FenceWall>& fields) {
    fields.Field("Size", &FenceWall::Size)
        .Field("BareSize", &FenceWall::BareSize)
        .Field("PathParent", &FenceWall::PathParent)
        .Field("IsClose", &FenceWall::IsClose)
        .Field("IsGizmos", &FenceWall::IsGizmos);
}

// PathParent must be set, which CreateFenceWall checks first. Four points give the pairs 0-1, 1-2
// and 2-3, and IsClose adds 3-0.
void FenceWall::TraversePath(const std::function<void(Transform*, Transform*)>& onTraverse) const {
    const int n = PathParent->childCount();
    if (n < 3) return;
    for (int i = 0; i + 1 < n; ++i)
        onTraverse(PathParent->GetChild(i), PathParent->GetChild(i + 1));
    if (IsClose) onTraverse(PathParent->GetChild(n - 1), PathParent->GetChild(0));
}

void FenceWall::CreateFenceWall() {
    if (!PathParent) return;
    Scene& scene = gameObject()->scene();
    // With fewer than three points the old holder still goes, and an empty one takes its place.
    if (Transform* old = transform()->Find("FenceWall")) scene.DestroyImmediate(old->gameObject());
    GameObject* walls = scene.CreateObject("FenceWall");
    walls->transform()->SetLocalPosition(glm::vec3(0));
    walls->transform()->SetLocalScale(glm::vec3(1));
    TraversePath([&](Transform* a, Transform* b) {
        CreateWall(a, b, [&](GameObject* wall) {
            wall->transform()->SetParent(walls->transform(), true);
        });
    });
    walls->transform()->SetParent(transform(), true);
}

void FenceWall::CreateWall(Transform* pos1, Transform* pos2,
                           const std::function<void(GameObject*)>& onCreate) {
    GameObject* wall = gameObject()->scene().CreateObject(pos1->gameObject()->name + "->" +
                                                          pos2->gameObject()->name);
    const glm::vec3 a = pos1->position();
    const glm::vec3 b = pos2->position();
    const float d = glm::distance(a, b);
    BoxCollider* box = wall->AddComponent<BoxCollider>();
    // The wall's length runs along its local x. With d = 5 and the default fields the box is 5.5
    // long, 10 high and 1 thick.
    box->SetSize({d + BareSize, Size.y, Size.x});
    box->SetCenter({0, Size.y * 0.5f, 0});
    wall->transform()->SetParent(transform(), true);
    // The walls block the customers' paths: the navigation treats the "Wall" layer as an obstacle.
    wall->layer = Layers::Wall;
    // Two points at the same place have no direction, and dividing by a zero d would give NaN.
    if (d > 0) {
        wall->transform()->SetPosition(a + (b - a) / d * (d / 2));
        // From (0,0,0) to (3,0,4), d is 5 and the ratio -0.8, so the yaw is about -53 degrees. The
        // clamp keeps a rounding error from leaving the domain of asin.
        float angle = std::asin(std::clamp((a.z - b.z) / d, -1.0f, 1.0f)) * 57.29578f;
        // Swapping those two points gives +53, turned back to -53 here: the box lies the same way
        // from either end.
        if (a.x - b.x > 0) angle = -angle;
        wall->transform()->SetEulerAngles({0, angle, 0});
    } else {
        wall->transform()->SetPosition(a);
    }
    onCreate(wall);
}
