/*
 * Fills the shared component registry with the platform's component types in a single call. The
 * types are passed as template arguments, so the set is fixed at compile time and nothing here
 * discovers a type by itself: a new component has to be added to the list by hand.
 */
#include "platform/PlatformComponents.h"

#include "platform/AIPath.h"
#include "platform/Animator.h"
#include "platform/AstarPath.h"
#include "platform/AudioSource.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/CameraBlender.h"
#include "platform/CapsuleCollider.h"
#include "platform/CharacterController.h"
#include "platform/ComponentRegistry.h"
#include "platform/MeshRenderer.h"
#include "platform/NavObstacle.h"
#include "platform/NavSurface.h"
#include "platform/Outline.h"
#include "platform/ParticleEffect.h"
#include "platform/Seeker.h"
#include "platform/SphereCollider.h"
#include "platform/VirtualCamera.h"
#include "platform/render/CharacterRig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Text3D.h"

void RegisterPlatformComponents() {
    // Bound by reference, so the additions land in the shared instance and not in a local copy.
    ComponentRegistry& registry = ComponentRegistry::Instance();
    registry.Add<Camera>();
    registry.Add<CameraBlender>();
    registry.Add<VirtualCamera>();
    registry.Add<Animator>();
    registry.Add<CharacterRig>();
    registry.Add<MeshRenderer>();
    registry.Add<Outline>();
    registry.Add<ParticleEffect>();
    registry.Add<AudioSource>();
    // Each collider shape is added as a type of its own; Collider, the base that SphereCollider
    // builds on, is not added here.
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<CharacterController>();
    registry.Add<NavSurface>();
    registry.Add<NavObstacle>();
    registry.Add<Seeker>();
    registry.Add<AIPath>();
    registry.Add<AstarPath>();
    registry.Add<Canvas>();
    registry.Add<RectTransform>();
    registry.Add<Image>();
    registry.Add<Text>();
    registry.Add<Text3D>();
    registry.Add<Button>();
}
