#pragma once
// A camera rig that offers one view of the shop: its transform is where the main camera should
// stand, its lens how it should see. The camera blender on the main camera follows the live one:
// the enabled virtual camera with the highest priority.

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"

class Scene;
template <class C>
class FieldTableBuilder;

// What a virtual camera hands to the main camera's lens.
struct LensSettings {
    float orthographicSize = 5;  // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float fieldOfView = 60;  // vertical, degrees

    static void Reflect(FieldTableBuilder<LensSettings>& fields);
};

class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    LensSettings lens;

    ~VirtualCamera() override;
    static void Reflect(FieldTableBuilder<VirtualCamera>& fields);

    void OnEnable() override;
    void OnDisable() override;

    // The live camera of `scene`: among the enabled virtual cameras on active objects, the one
    // with the highest priority; of equal priorities, the one enabled or given its priority
    // last. A priority change is noticed here, so changes made in one frame rank among each
    // other in the order the cameras were enabled. Null when none is enabled.
    static VirtualCamera* Live(const Scene& scene);

private:
    uint64_t activation = 0;  // when it was last enabled or given a new priority
    int rankedPriority = 0;   // the priority `activation` was taken for
};
