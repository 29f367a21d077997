#pragma once
// The shop's sun: the one directional light that shades the lit meshes and casts the frame's
// shadows, with the ambient light that keeps the sides turned away from it readable. It shines
// along its object's forward. Of several enabled lights the one enabled last lights the frame,
// so a level that brings its own replaces the scene's while the level is loaded.

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class Light final : public Behaviour {
public:
    glm::vec3 color{1.0f, 0.96f, 0.88f};
    float intensity = 0.55f;                  // the direct light on a face turned square to the sun
    glm::vec3 skyColor{0.56f, 0.58f, 0.62f};  // ambient on faces that look up
    glm::vec3 groundColor{0.46f, 0.43f, 0.42f};  // ambient on faces that look down
    // How much of the sun a shadow takes away: 0 casts none, 1 leaves the ambient alone.
    float shadowStrength = 0.6f;
    // The soft dark disc under each figure: its darkness at the middle (0: none) and radius.
    float contactShadowStrength = 0.4f;
    float contactShadowRadius = 0.45f;  // metres, for a figure of scale 1

    ~Light() override;

    static void Reflect(FieldTableBuilder<Light>& fields);

    void OnEnable() override;
    void OnDisable() override;

    // The light of the running engine's scene that was enabled last, or null.
    static Light* main();

    // Unit, world space, towards the sun.
    glm::vec3 toLight() const;
};
