/*
 * Build keeps the main camera's position, axes and matrices in members, walks the scene once into
 * lists by kind, and lets the later steps read those. Their order matters: meshes go in first,
 * their still marks decide the casters' bounds, the light needs those bounds, and the contact
 * shadows need the strength the light step leaves. Quads in the world gather in `scratch` as
 * groups with one depth, so that an effect or canvas sorts as a whole. Canvases on the screen
 * follow, with or without a main camera. Images, glyphs, particles and soft shadows alike become
 * corners through PushQuad.
 */
#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterRig.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/UiAtlas.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

namespace {

// Without a Light: from above, a little from the camera's side of the shop, so that the faces
// the player sees are lit and the sides shade off; no shadows.
const glm::vec3 kToLight = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
// A figure's soft shadow lies this far above its feet, clear of the floor's own depth.
constexpr float kContactLift = 0.01f;

// A quad's four corners (bottom left, top left, top right, bottom right) from local corners.
void PushQuad(std::vector<QuadVertex>& quads, const glm::mat4& toWorld, glm::vec2 min,
              glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
              glm::vec2 localMin = {0, 0}, glm::vec2 localMax = {1, 1},
              const glm::vec4& fill = glm::vec4(0.0f)) {
    const glm::vec2 corners[4] = {{min.x, min.y}, {min.x, max.y}, {max.x, max.y}, {max.x, min.y}};
    const glm::vec2 uvs[4] = {
        {uvMin.x, uvMax.y}, {uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}};
    const glm::vec2 locals[4] = {{localMin.x, localMin.y},
                                 {localMin.x, localMax.y},
                                 {localMax.x, localMax.y},
                                 {localMax.x, localMin.y}};
    for (int i = 0; i < 4; ++i) {
        QuadVertex v;
        v.position = glm::vec3(toWorld * glm::vec4(corners[i], 0.0f, 1.0f));
        v.uv = uvs[i];
        v.color = color;
        v.local = locals[i];
        v.fill = fill;
        quads.push_back(v);
    }
}

// Hashes to [0, 1) for the particles' fixed directions and speeds.
float Hash01(uint64_t a, uint64_t b, uint64_t c) {
    // A different odd factor for each input tells swapped arguments apart. Unsigned overflow
    // wraps, so the same inputs give the same result on every run.
    uint64_t x = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full ^
                 c * 0x165667B19E3779F9ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 33;
    // Keeps the top 24 bits, as many as a float holds exactly; the largest result is (2^24 - 1) /
    // 2^24, so 1 itself is not reached.
    return static_cast<float>(x >> 40) / static_cast<float>(1ull << 24);
}

bool CanvasHides(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && !canvas->enabled();
}

}  // namespace

FrameBuilder::FrameBuilder(const UiAtlas& uiAtlas) : atlas(uiAtlas) {}

// Distance along the view direction, not from the eye: points on a plane parallel to the screen
// share one depth, and those behind the camera are negative.
float FrameBuilder::DepthOf(const glm::vec3& world) const {
    return glm::dot(world - cameraPosition, cameraForward);
}

int FrameBuilder::SegmentsOnScreen(PrimitiveType primitive, const glm::mat4& model) const {
    // The unit shapes are half a unit round. The segments go round the y axis, so only a
    // sphere's curve also runs along y; a capsule's caps are as round as its girth.
    float across = std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
    if (primitive == PrimitiveType::Sphere)
        across = std::max(across, glm::length(glm::vec3(model[1])));
    const float radius = 0.5f * across;
    // Clip w of the shape's centre: it grows with distance in a perspective view and stays 1 in an
    // orthographic one, so the division below suits both. A radius of 1 unit at 750 pixels per
    // unit and w = 10 covers 75 pixels.
    const float w = (viewProjection * model[3]).w;
    if (w <= 1e-4f) return MeshGeometry::kSegments;  // at or behind the eye: nothing to go by
    return MeshGeometry::SegmentsFor(radius * pixelsPerUnitAtOne / w);
}

void FrameBuilder::Build(Scene& scene, glm::ivec2 viewport, RenderList& out) {
    out.Clear();
    out.viewport = viewport;
    out.clearColor = kClearColor;
    out.light = SunLight{};
    out.light.toLight = kToLight;
    scratch.clear();
    groups.clear();

    if (Camera* camera = Camera::main()) {
        out.hasCamera = true;
        out.view = camera->worldToCameraMatrix();
        out.projection = camera->projectionMatrix();
        viewProjection = out.projection * out.view;
        // Pixels per world unit at clip w = 1 (the whole view of an orthographic camera).
        pixelsPerUnitAtOne =
            std::max(std::abs(out.projection[0][0]) * static_cast<float>(viewport.x),
                     std::abs(out.projection[1][1]) * static_cast<float>(viewport.y)) *
            0.5f;
        const Transform* t = camera->transform();
        cameraPosition = t->position();
        cameraForward = t->forward();
        cameraRight = t->right();
        cameraUp = t->up();
        CollectDrawn(scene);
        AddMeshes(out);
        stills.Mark(out.opaque);
        BoundCasters(out);
        AddLight(*camera, out);
        out.stillKey = stills.KeyOf(out);
        AddContactShadows(out);
        AddParticles();
        AddWorldCanvases();
        AddTexts3D();
        // Far to near; a stable sort keeps equal depths in scene order.
        std::stable_sort(groups.begin(), groups.end(),
                         [](const Group& a, const Group& b) { return a.depth > b.depth; });
        // Groups are copied whole, so quads within one keep the order they were added in and a
        // label stays over its own panel.
        for (const Group& group : groups)
            out.worldQuads.insert(out.worldQuads.end(),
                                  scratch.begin() + static_cast<std::ptrdiff_t>(group.begin),
                                  scratch.begin() + static_cast<std::ptrdiff_t>(group.end));
    }

    canvases.assign(Canvas::AllEnabled().begin(), Canvas::AllEnabled().end());
    std::erase_if(canvases, [](const Canvas* c) {
        return !c->isRootOverlay() || !c->gameObject()->activeInHierarchy();
    });
    std::sort(canvases.begin(), canvases.end(), Canvas::DrawsBefore);
    for (Canvas* canvas : canvases) {
        const Camera* uiCamera = canvas->drawingCamera();
        if (!uiCamera) {
            AddElements(*canvas->transform(), *canvas, out.overlayQuads);
            continue;
        }
        const glm::mat4 uiViewProjection =
            uiCamera->projectionMatrix() * uiCamera->worldToCameraMatrix();
        // Canvases that follow one another with the same view-projection share a pass. Just the
        // last pass is compared, which keeps the draw order: cameras A, B, A make three passes.
        if (out.cameraPasses.empty() || out.cameraPasses.back().viewProjection != uiViewProjection)
            out.cameraPasses.push_back({uiViewProjection, out.cameraQuads.size(), 0});
        AddElements(*canvas->transform(), *canvas, out.cameraQuads);
        // Counted anew after each canvas, so a shared pass grows: 40 corners and then 20 more give
        // firstCorner 0 and corners 60.
        out.cameraPasses.back().corners =
            out.cameraQuads.size() - out.cameraPasses.back().firstCorner;
    }
}

uint8_t FrameBuilder::KindOf(const Component& component) {
    // Keyed by the component's dynamic class, so the four dynamic_casts run once per class. A
    // class of none of the kinds stays cached as 0.
    const auto [at, fresh] = kinds.try_emplace(&typeid(component), 0);
    if (fresh)
        at->second = (dynamic_cast<const MeshRenderer*>(&component) ? kMesh : 0) |
                     (dynamic_cast<const ParticleEffect*>(&component) ? kParticles : 0) |
                     (dynamic_cast<const Text3D*>(&component) ? kText3D : 0) |
                     (dynamic_cast<const CharacterRig*>(&component) ? kFigure : 0);
    return at->second;
}

void FrameBuilder::CollectDrawn(Scene& scene) {
    meshes.clear();
    particles.clear();
    texts.clear();
    figures.clear();
    for (const Transform* root : scene.Roots()) CollectDrawn(*root->gameObject());
}

void FrameBuilder::CollectDrawn(const GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.Components()) {
        const uint8_t kind = KindOf(*component);
        // The bits are tested one by one, so a component of two kinds lands in both lists. The
        // static_casts rely on KindOf having proved the class with dynamic_cast.
        if (kind & kMesh) meshes.push_back(static_cast<MeshRenderer*>(component.get()));
        if (kind & kParticles) particles.push_back(static_cast<ParticleEffect*>(component.get()));
        if (kind & kText3D) texts.push_back(static_cast<Text3D*>(component.get()));
        if (kind & kFigure) figures.push_back(static_cast<CharacterRig*>(component.get()));
    }
    for (const Transform* child : object.transform()->Children())
        CollectDrawn(*child->gameObject());
}

void FrameBuilder::AddMeshes(RenderList& out) {
    for (MeshRenderer* renderer : meshes) {
        if (!renderer->enabled()) continue;
        const MeshDescription& description = renderer->mesh;
        glm::vec3 size = description.size;
        // A flat shape may be described with no height; a y scale of 0 would make the matrix
        // singular and the determinant test below would drop the plane.
        if (description.primitive == PrimitiveType::Plane) size.y = 1;
        MeshKey key{description.primitive, 0};
        // The aspect is rounded to hundredths, so that capsules of nearly the same shape share a
        // key: 2.004 and 1.998 both give 200.
        if (description.primitive == PrimitiveType::Capsule)
            key.capsuleAspectCenti =
                static_cast<int>(std::lround(MeshGeometry::CapsuleAspect(size) * 100.0f));
        const glm::mat4 model = glm::scale(renderer->transform()->localToWorldMatrix(), size);
        const glm::mat3 linear(model);
        if (std::abs(glm::determinant(linear)) < 1e-12f) continue;  // scaled to nothing
        if (MeshGeometry::IsRound(description.primitive))
            key.segments = SegmentsOnScreen(description.primitive, model);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
        // scale of (2, 1, 1) takes the normal (1, 1, 0) to (0.5, 1, 0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        const float depth = DepthOf(glm::vec3(model[3]));
        for (const std::shared_ptr<Material>& material : renderer->sharedMaterials) {
            if (!material) continue;
            switch (material->shader) {
                case MaterialShader::Lit:
                case MaterialShader::Unlit: {
                    MeshDraw draw{key,
                                  model,
                                  normalMatrix,
                                  material->color(),
                                  material->shader == MaterialShader::Lit,
                                  depth,
                                  material->pattern,
                                  material->GetColor(Material::kPatternColor),
                                  material->GetFloat(Material::kPatternSize)};
                    // This break leaves the switch, so the renderer's further materials still
                    // count. From 0.999 up a colour is opaque; 254/255, about 0.996, already
                    // blends.
                    if (draw.color.a <= 0.0f) break;
                    (draw.color.a >= 0.999f ? out.opaque : out.transparent).push_back(draw);
                    break;
                }
                case MaterialShader::OutlineMask:
                    out.outlineMasks.push_back(
                        {key, model, normalMatrix, material->mode, glm::vec4(0.0f), 0});
                    break;
                case MaterialShader::OutlineFill:
                    out.outlineFills.push_back({key, model, normalMatrix, material->mode,
                                                material->GetColor(Material::kOutlineColor),
                                                material->GetFloat(Material::kOutlineWidth)});
                    break;
            }
        }
    }
    std::stable_sort(out.transparent.begin(), out.transparent.end(),
                     [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
}

void FrameBuilder::BoundCasters(const RenderList& out) {
    casters = Bounds{};
    const bool anyStill = std::any_of(out.opaque.begin(), out.opaque.end(),
                                      [](const MeshDraw& draw) { return draw.still; });
    for (const MeshDraw& draw : out.opaque)
        if (draw.still || !anyStill) casters.AddUnitBox(draw.model);
}

void FrameBuilder::AddLight(const Camera& camera, RenderList& out) {
    // Cleared first, so that without a Light the last frame's strength does not go on drawing
    // contact shadows.
    contactStrength = 0;
    const Light* light = Light::main();
    if (!light) return;
    SunLight& sun = out.light;
    sun.toLight = light->toLight();
    sun.direct = light->color * light->intensity;
    sun.sky = light->skyColor;
    sun.ground = light->groundColor;
    contactStrength = std::min(light->contactShadowStrength, 1.0f);
    contactRadius = light->contactShadowRadius;
    if (light->shadowStrength <= 0 || casters.empty()) return;
    sun.shadowStrength = std::min(light->shadowStrength, 1.0f);
    // What the camera shows: its view's corners at the floor and at the top of the casters. A
    // corner that looks above the horizon bounds nothing, and the map then holds every caster.
    std::array<glm::vec3, 8> seen;
    size_t count = 0;
    const glm::vec2 screen(out.viewport);
    for (const glm::vec2 corner :
         {glm::vec2(0), glm::vec2(screen.x, 0), screen, glm::vec2(0, screen.y)}) {
        const Ray ray = camera.ScreenPointToRay(corner);
        // A ray that is level or rises would meet the floor far away or behind the camera. Setting
        // the count to 0 also discards the points of earlier corners.
        if (ray.direction.y > -1e-3f) {
            count = 0;
            break;
        }
        // From y = 10 with a direction of y = -0.5, the floor at 0 lies (0 - 10) / -0.5 = 20 along
        // the ray.
        for (const float height : {casters.min.y, casters.max.y})
            seen[count++] = ray.GetPoint((height - ray.origin.y) / ray.direction.y);
    }
    sun.shadowMap =
        ShadowFit::WorldToMap(sun.toLight, casters, {seen.data(), count}, sun.shadowTexels);
}

void FrameBuilder::AddContactShadows(RenderList& out) {
    if (contactStrength <= 0 || contactRadius <= 0) return;
    const UiAtlas::Sprite& sprite = atlas.FindSprite("particle");
    const glm::vec4 shade{0, 0, 0, contactStrength};
    for (const CharacterRig* figure : figures) {
        if (!figure->enabled()) continue;
        const Transform* t = figure->transform();
        const glm::vec3 scale = t->lossyScale();
        // The wider of the two floor axes, with a mirrored scale taken as positive: radius 0.4
        // under a scale of (1.5, 1, -2) gives 0.8.
        const float radius = contactRadius * std::max(std::abs(scale.x), std::abs(scale.z));
        // Lying on the floor: the quad's x along the world's, its y along the world's z.
        glm::mat4 flat(1.0f);
        // The figure's rotation is left out, so the shadow stays level even when the figure tilts.
        // The third column just completes a right-handed basis; the quad's z is 0.
        flat[1] = glm::vec4(0, 0, 1, 0);
        flat[2] = glm::vec4(0, -1, 0, 0);
        flat[3] = glm::vec4(t->position() + glm::vec3(0, kContactLift, 0), 1);
        PushQuad(out.groundQuads, flat, {-radius, -radius}, {radius, radius}, sprite.uvMin,
                 sprite.uvMax, shade);
    }
}

// Records what was added to `scratch` since `begin`, as a half-open range; nothing added means no
// group.
void FrameBuilder::CloseGroup(float depth, size_t begin) {
    if (scratch.size() > begin) groups.push_back({depth, begin, scratch.size()});
}

// Holds no particle state: place, size and colour follow from the effect's time and a hash, so a
// frame can be built again and come out the same.
void FrameBuilder::AddParticles() {
    const UiAtlas::Sprite& sprite = atlas.FindSprite("particle");
    for (ParticleEffect* effect : particles) {
        if (!effect->enabled() || !effect->isPlaying() || effect->count <= 0 ||
            effect->duration <= 0)
            continue;
        const double now = effect->time();
        // The effect's starting moment in milliseconds. While both clocks run together it stays
        // the same from frame to frame, which keeps a particle's direction fixed: 12.5 - 0.5 and
        // 12.516 - 0.516 both give 12000.
        const auto seed = static_cast<uint64_t>(std::llround((Time::time() - now) * 1000.0));
        const glm::vec3 origin = effect->transform()->position();
        const glm::vec4 tint =
            effect->color *
            (effect->sharedMaterial ? effect->sharedMaterial->color() : glm::vec4(1.0f));
        const auto duration = static_cast<double>(effect->duration);
        const size_t begin = scratch.size();
        for (int i = 0; i < effect->count; ++i) {
            // A burst sends every particle at its start; a loop spreads them over the cycle.
            double age = now;
            uint64_t cycle = 0;
            if (effect->loop) {
                // Particle i starts i / count of a cycle late. With a duration of 2 and 4
                // particles, particle 1 at time 5 has emitted = 4.5, so it is in cycle 2 at age
                // 0.5. Below 0 it has not started yet.
                const double emitted = now - duration * i / effect->count;
                if (emitted < 0) continue;
                cycle = static_cast<uint64_t>(emitted / duration);
                age = emitted - static_cast<double>(cycle) * duration;
            }
            const float life = static_cast<float>(age / duration);
            if (life >= 1.0f) continue;
            const auto index = static_cast<uint64_t>(i);
            // Each cycle takes three hash inputs of its own, so yaw, rise and speed vary
            // separately and a looping particle flies a new way next time.
            const float yaw = Hash01(seed, index, cycle * 3) * 6.2831853f;
            const float rise = 0.25f + 0.75f * Hash01(seed, index, cycle * 3 + 1);
            const float speed =
                effect->startSpeed * (0.5f + 0.5f * Hash01(seed, index, cycle * 3 + 2));
            // A steeper rise leaves less sideways motion: 0.875 of it at a rise of 0.25, about
            // half near 1. The rise is at least 0.25, so the vector has a length to normalise.
            const glm::vec3 direction = glm::normalize(glm::vec3(
                std::cos(yaw) * (1 - rise * 0.5f), rise, std::sin(yaw) * (1 - rise * 0.5f)));
            const auto t = static_cast<float>(age);
            const glm::vec3 centre =
                origin + direction * speed * t + glm::vec3(0, -1.5f, 0) * t * t * 0.5f;
            const float half = effect->startSize * (1.0f - 0.5f * life) * 0.5f;
            glm::vec4 color = tint;
            color.a *= 1.0f - life * life;
            glm::mat4 facing(1.0f);
            facing[0] = glm::vec4(cameraRight, 0);
            facing[1] = glm::vec4(cameraUp, 0);
            facing[2] = glm::vec4(cameraForward, 0);
            facing[3] = glm::vec4(centre, 1);
            PushQuad(scratch, facing, {-half, -half}, {half, half}, sprite.uvMin, sprite.uvMax,
                     color);
        }
        CloseGroup(DepthOf(origin), begin);
    }
}

void FrameBuilder::AddWorldCanvases() {
    for (Canvas* canvas : Canvas::AllEnabled()) {
        if (canvas->renderMode != Canvas::RenderMode::WorldSpace || !canvas->isRootCanvas() ||
            !canvas->gameObject()->activeInHierarchy())
            continue;
        const size_t begin = scratch.size();
        AddElements(*canvas->transform(), *canvas, scratch);
        CloseGroup(DepthOf(canvas->transform()->position()), begin);
    }
}

void FrameBuilder::AddTexts3D() {
    for (Text3D* text : texts) {
        if (text->text.empty() || text->color.a <= 0) continue;
        const float size = text->drawnFontSize();
        const glm::mat4 toWorld =
            glm::scale(text->transform()->localToWorldMatrix(), glm::vec3(text->characterSize));
        const size_t begin = scratch.size();
        AddText(text->text, {FaceOf(text->font, text->bold), size, text->color, text->outline},
                TextBox{}, text->anchor, false, toWorld, scratch);
        CloseGroup(DepthOf(text->transform()->position()), begin);
    }
}

void FrameBuilder::AddElements(Transform& at, const Canvas& root, std::vector<QuadVertex>& quads) {
    GameObject& object = *at.gameObject();
    if (!object.activeInHierarchy()) return;
    // The root itself came from the enabled canvases; a nested one may be switched off and then
    // hides its subtree.
    if (&at != root.transform() && CanvasHides(object)) return;
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect) {
        const glm::mat4 toWorld = at.localToWorldMatrix();
        if (const Image* image = object.GetComponent<Image>(); image && image->color.a > 0)
            AddImage(*image, toWorld, quads);
        if (const Text* text = object.GetComponent<Text>();
            text && !text->text.empty() && text->color.a > 0) {
            const RectTransform::Rect r = rect->rect();
            AddText(text->text,
                    {FaceOf(text->font, text->bold), static_cast<float>(text->fontSize),
                     text->color, text->outline},
                    TextBox{{r.x, r.y}, {r.width, r.height}}, text->alignment, true, toWorld,
                    quads);
        }
    }
    for (Transform* child : at.Children()) AddElements(*child, root, quads);
}

void FrameBuilder::AddImage(const Image& image, const glm::mat4& toWorld,
                            std::vector<QuadVertex>& quads) {
    const RectTransform::Rect r = image.rectTransform()->rect();
    if (r.width <= 0 || r.height <= 0) return;
    const std::string& name = image.activeSprite();
    const UiAtlas::Sprite& sprite =
        atlas.FindSprite(name.empty() ? std::string_view("white") : std::string_view(name));
    glm::vec4 fill(0.0f);
    if (image.type == Image::Type::Filled) {
        if (image.fillAmount() <= 0) return;
        // The method is stored plus one, because 0 in the first place means no fill, as in
        // PushQuad's default.
        fill = {static_cast<float>(image.fillMethod) + 1.0f, image.fillAmount(),
                static_cast<float>(image.fillOrigin), image.fillClockwise ? 1.0f : 0.0f};
    }
    if (sprite.border <= 0) {
        PushQuad(quads, toWorld, {r.x, r.y}, {r.x + r.width, r.y + r.height}, sprite.uvMin,
                 sprite.uvMax, image.color, {0, 0}, {1, 1}, fill);
        return;
    }
    // Nine slices: the corners keep their size, the edges and middle stretch.
    const float border = std::min({sprite.borderUnits, r.width * 0.5f, r.height * 0.5f});
    const float xs[4] = {r.x, r.x + border, r.x + r.width - border, r.x + r.width};
    const float ys[4] = {r.y, r.y + border, r.y + r.height - border, r.y + r.height};
    // The border as a share of the sprite's own area in the atlas. It does not shrink with
    // `border`, so a tight rect squeezes its corners instead of cutting them.
    const glm::vec2 du = (sprite.uvMax - sprite.uvMin) * sprite.border;
    const float us[4] = {sprite.uvMin.x, sprite.uvMin.x + du.x, sprite.uvMax.x - du.x,
                         sprite.uvMax.x};
    const float vs[4] = {sprite.uvMax.y, sprite.uvMax.y - du.y, sprite.uvMin.y + du.y,
                         sprite.uvMin.y};  // bottom up
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] - xs[col] <= 0 || ys[row + 1] - ys[row] <= 0) continue;
            const glm::vec2 min{xs[col], ys[row]}, max{xs[col + 1], ys[row + 1]};
            // Measured over the whole rect, so that one fill sweeps over the nine pieces: 100 wide
            // with a border of 10, the middle column runs from 0.1 to 0.9.
            const glm::vec2 localMin{(min.x - r.x) / r.width, (min.y - r.y) / r.height};
            const glm::vec2 localMax{(max.x - r.x) / r.width, (max.y - r.y) / r.height};
            // Rows count upwards and v downwards, so the piece's upper edge, vs[row + 1], goes
            // into its uvMin.
            PushQuad(quads, toWorld, min, max, {us[col], vs[row + 1]}, {us[col + 1], vs[row]},
                     image.color, localMin, localMax, fill);
        }
}

void FrameBuilder::AddText(std::string_view text, const TextStyle& style, const TextBox& box,
                           TextAnchor anchor, bool wrap, const glm::mat4& toWorld,
                           std::vector<QuadVertex>& quads) {
    const GlyphAtlas& font = atlas.font(style.face);
    // The outline's width in atlas pixels, as far as the distance field reaches.
    constexpr auto spread = static_cast<float>(GlyphAtlas::kSpread);
    // From text units to atlas pixels: a width of 2 at font size 24, with glyphs baked 48 high, is
    // 4 pixels. Beyond the spread the field holds no distance to draw from.
    const float outlinePixels =
        style.outline.drawn() && style.fontSize > 0
            ? std::min(style.outline.width * font.pixelHeight() / style.fontSize, spread)
            : 0.0f;
    glyphs.clear();
    // A pixel more than the outline for its smoothed edge.
    LayoutText(font, text, style.fontSize, box, anchor, wrap, glyphs,
               outlinePixels > 0 ? outlinePixels + 1 : 0);
    // The field falls by 0.5 over one spread outside the edge, so this is how far below 0.5 the
    // outline reaches: 0.25 for half a spread.
    const glm::vec4 glyphFill(QuadVertex::kGlyph, 0.5f * outlinePixels / spread, 0, 0);
    const size_t first = quads.size();
    for (const GlyphQuad& glyph : glyphs)
        PushQuad(quads, toWorld, glyph.min, glyph.max, atlas.GlyphUv(style.face, glyph.uvMin),
                 atlas.GlyphUv(style.face, glyph.uvMax), style.color, {0, 0}, {1, 1}, glyphFill);
    // PushQuad leaves the outline alone; starting at `first` keeps this colour off the quads of
    // earlier elements.
    for (size_t i = first; i < quads.size(); ++i) quads[i].outline = style.outline.color;
}
