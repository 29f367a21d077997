/*
 * Moves a label to its anchor and turns both to the main camera's forward direction on every fixed
 * step, using the camera transform that Start stored.
 */
#include "ui/WorldUIFollowObj.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

void WorldUIFollowObj::Reflect(FieldTableBuilder<WorldUIFollowObj>& fields) {
    fields.Field("UI", &WorldUIFollowObj::UI)
        .Field("UIPos", &WorldUIFollowObj::UIPos)
        .State("camTrans", &WorldUIFollowObj::camTrans);
}

void WorldUIFollowObj::Start() {
    if (Camera* camera = Camera::main()) camTrans = camera->transform();
}

void WorldUIFollowObj::FixedUpdate() { Show(); }

void WorldUIFollowObj::Show() {
    const glm::vec3 forward = camTrans->forward();
    // Uses the camera's viewing direction, not the line from camera to label, so labels stay
    // parallel to each other wherever they stand.
    UIPos->SetForward(forward);
    UI->SetPosition(UIPos->position());
    UI->SetForward(forward);
}
