#pragma once
// A level-building tool: turns a chain of point objects into invisible box-collider walls, one
// per segment, under a child named "FenceWall". It runs from `barbershop fence-walls FILE`, and
// the walls are saved with the level; at play time it does nothing.

#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

template <class C>
class FieldTableBuilder;

class FenceWall final : public Behaviour {
public:
    glm::vec2 Size{1, 10};      // x: wall thickness, y: wall height
    float BareSize = 0.5f;      // added to every wall so neighbours overlap at the corners
    Ref<Transform> PathParent;  // its children, in order, are the corners
    bool IsClose = false;       // also close the chain from the last point to the first
    bool IsGizmos = false;

    static void Reflect(FieldTableBuilder<FenceWall>& fields);

    // Replaces the "FenceWall" child by a fresh set of walls; nothing without PathParent.
    void CreateFenceWall();

private:
    // Fewer than three points make no segment.
    void TraversePath(const std::function<void(Transform*, Transform*)>& onTraverse) const;
    void CreateWall(Transform* pos1, Transform* pos2,
                    const std::function<void(GameObject*)>& onCreate);
};
