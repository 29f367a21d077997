#pragma once
// Reads the scene after its late step and writes what the frame draws (RenderList): the main
// camera, the sun (Light) with the place of its shadow map, every active renderer with its
// materials (outline passes included), a soft shadow under each figure, particle effects
// as camera-facing quads, world-space canvases and Text3D in the scene, the screen-camera
// canvases with their UI cameras' view-projections, and the overlay canvases in screen pixels. Pure
// CPU work; it changes nothing in the scene and draws no random numbers.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/RenderList.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/StillDraws.h"
#include "platform/ui/TextStyle.h"

class Camera;
class Canvas;
class CharacterRig;
class Component;
class GameObject;
class Image;
class MeshRenderer;
class ParticleEffect;
class Scene;
class Text3D;
class Transform;
class UiAtlas;
struct TextOutline;

class FrameBuilder {
public:
    // The shop's backdrop beyond the floor, a soft pastel sky.
    static constexpr glm::vec4 kClearColor{0.80f, 0.86f, 0.96f, 1.0f};

    explicit FrameBuilder(const UiAtlas& atlas);

    // `viewport` in pixels; Screen is expected to have the same size.
    void Build(Scene& scene, glm::ivec2 viewport, RenderList& out);

private:
    struct TextStyle {
        TextFace face;
        float fontSize;
        glm::vec4 color;
        const TextOutline& outline;
    };
    struct Group {
        float depth;
        size_t begin, end;  // corners in `scratch`
    };

    enum Kind : uint8_t { kMesh = 1, kParticles = 2, kText3D = 4, kFigure = 8 };

    // The renderers, particle effects and Text3D on active objects, each kind in hierarchy
    // order, from one walk of the scene.
    void CollectDrawn(Scene& scene);
    void CollectDrawn(const GameObject& object);
    // Which of the kinds a component is, found once per class.
    uint8_t KindOf(const Component& component);
    void AddMeshes(RenderList& out);
    // Bounds the still opaque meshes, or all of them while none is still: the shadow map then
    // stays put while figures walk, so that a device can keep the still part's shadows.
    void BoundCasters(const RenderList& out);
    void AddLight(const Camera& camera, RenderList& out);
    void AddContactShadows(RenderList& out);
    void AddParticles();
    void AddWorldCanvases();
    void AddTexts3D();
    void AddElements(Transform& at, const Canvas& root, std::vector<QuadVertex>& quads);
    void AddImage(const Image& image, const glm::mat4& toWorld, std::vector<QuadVertex>& quads);
    // Lays a text out into `glyphs` and adds their quads, with room for the outline.
    void AddText(std::string_view text, const TextStyle& style, const TextBox& box,
                 TextAnchor anchor, bool wrap, const glm::mat4& toWorld,
                 std::vector<QuadVertex>& quads);
    void CloseGroup(float depth, size_t begin);
    float DepthOf(const glm::vec3& world) const;
    int SegmentsOnScreen(PrimitiveType primitive, const glm::mat4& model) const;

    const UiAtlas& atlas;
    glm::vec3 cameraPosition{0.0f}, cameraForward{0, 0, 1}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    glm::mat4 viewProjection{1.0f};
    float pixelsPerUnitAtOne = 1;
    std::vector<QuadVertex> scratch;  // world quads by group, before sorting
    std::vector<Group> groups;
    std::vector<GlyphQuad> glyphs;
    std::vector<Canvas*> canvases;
    std::unordered_map<const std::type_info*, uint8_t> kinds;
    std::vector<MeshRenderer*> meshes;
    std::vector<ParticleEffect*> particles;
    std::vector<Text3D*> texts;
    std::vector<CharacterRig*> figures;
    StillDraws stills;
    Bounds casters;
    float contactStrength = 0, contactRadius = 0;
};
