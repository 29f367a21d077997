/*
 * Enters the engine's own component types in the shared ComponentRegistry, naming each one by its
 * C++ type alone, with no name string or arguments beside it. The calls take effect when the
 * function runs, not during static initialisation, so content that uses these types depends on it
 * having run first. The types are grouped by area: rendering, audio, physics, navigation, then UI.
 */
#include "platform/content/PlatformComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/AstarPath.h"
#include "platform/nav/CrowdObstacle.h"
#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Seeker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/CharacterRig.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

// A further engine component needs its header included above and an Add line here. Transform has
// no line because GameObject's constructor already gives every object one.
void RegisterPlatformComponents() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Add<Camera>();
    registry.Add<CameraBlender>();
    registry.Add<VirtualCamera>();
    registry.Add<Animator>();
    registry.Add<CharacterRig>();
    registry.Add<Light>();
    registry.Add<MeshRenderer>();
    registry.Add<Outline>();
    registry.Add<ParticleEffect>();
    registry.Add<AudioSource>();
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<CharacterController>();
    registry.Add<NavSurface>();
    registry.Add<NavObstacle>();
    registry.Add<Seeker>();
    registry.Add<AIPath>();
    registry.Add<CrowdObstacle>();
    registry.Add<AstarPath>();
    registry.Add<Canvas>();
    registry.Add<RectTransform>();
    registry.Add<Image>();
    registry.Add<Text>();
    registry.Add<Text3D>();
    registry.Add<Button>();
}
