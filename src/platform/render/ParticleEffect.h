#pragma once
// A particle effect of the shop (a puff when a customer gives up, sparkles while a haircut runs):
// the data the renderer needs to draw it and whether it is playing. A burst plays once for its
// duration; a looping effect plays until stopped. Deactivating its object stops it.

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

class ParticleEffect : public Behaviour {
public:
    float duration = 1;        // seconds of game time: a burst's length, a loop's cycle
    bool loop = false;         // false: one burst
    bool playOnAwake = false;  // plays each time it becomes active and enabled
    glm::vec4 color{1.0f};     // particle tint, multiplied with the material's "_BaseColor"
    int count = 20;            // particles per burst or per loop cycle
    float startSize = 0.2f;    // world units
    float startSpeed = 2;      // world units per second
    std::shared_ptr<Material> sharedMaterial;

    static void Reflect(FieldTableBuilder<ParticleEffect>& fields);

    void OnEnable() override;
    void OnDisable() override;

    // Starts from the beginning unless it is already playing; an inactive effect does not play.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds of game time since it started playing (a burst stops counting at its end);
    // 0 while stopped.
    double time() const;

    // This effect's own copy of its material, made from the shared one on first access and put
    // in its place.
    Material* material();

private:
    bool playing = false;
    double startTime = 0;
    std::shared_ptr<Material> ownInstance;
};
