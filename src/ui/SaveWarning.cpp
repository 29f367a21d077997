/*
 * Polls the settings store and, the first time it reports unsaved data, shows the notice for a set
 * time through a coroutine.
 */
#include "ui/SaveWarning.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"

void SaveWarning::Reflect(FieldTableBuilder<SaveWarning>& fields) {
    fields.Field("notice", &SaveWarning::notice)
        .Field("showSeconds", &SaveWarning::showSeconds)
        .State("shown", &SaveWarning::shown);
}

void SaveWarning::Update() {
    if (shown || !Engine::Current().settings().Unsaved()) return;
    // Set before the coroutine starts: the store may stay unsaved for many frames, and each would
    // start another showing.
    shown = true;
    StartCoroutine(Show());
}

Routine SaveWarning::Show() {
    if (notice) notice->SetActive(true);
    co_await WaitForSeconds(showSeconds);
    if (notice) notice->SetActive(false);
}
