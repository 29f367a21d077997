/*
 * Tracks playback from a flag and a start time, with no per-frame update. `Play` records both, and
 * `isPlaying` and `time` derive their answers from the clock, so a burst ends by itself while
 * `playing` stays true until `Stop`.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void ParticleEffect::Reflect(FieldTableBuilder<ParticleEffect>& fields) {
    fields.Field("duration", &ParticleEffect::duration)
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("color", &ParticleEffect::color)
        .Field("count", &ParticleEffect::count)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("startSpeed", &ParticleEffect::startSpeed)
        .Field("sharedMaterial", &ParticleEffect::sharedMaterial)
        .StateFn("isPlaying", [](const ParticleEffect& e) { return e.isPlaying(); })
        .StateFn("time", [](const ParticleEffect& e) { return e.time(); });
}

void ParticleEffect::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

void ParticleEffect::Play() {
    // A finished burst passes this test and can start again without `Stop`.
    if (!gameObject()->activeInHierarchy() || isPlaying()) return;
    playing = true;
    startTime = Time::time();
}

void ParticleEffect::Stop() { playing = false; }

bool ParticleEffect::isPlaying() const {
    return playing && (loop || Time::time() - startTime < static_cast<double>(duration));
}

double ParticleEffect::time() const {
    if (!playing) return 0;
    const double elapsed = Time::time() - startTime;
    // With a duration of 1, a burst asked 1.5 seconds after its start reports 1, and `isPlaying`
    // is false.
    return loop ? elapsed : std::min(elapsed, static_cast<double>(duration));
}

Material* ParticleEffect::material() {
    // Assigning another `sharedMaterial` makes the next call copy that one.
    if (!ownInstance || sharedMaterial != ownInstance) {
        ownInstance = sharedMaterial ? sharedMaterial->Instantiate() : Material().Instantiate();
        sharedMaterial = ownInstance;
    }
    return ownInstance.get();
}
