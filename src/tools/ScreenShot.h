#pragma once
// Developer keys for pictures and pauses, present only in a --dev run: the middle mouse button
// saves a screenshot, Space pauses game time and A lets it run again.

#include <string>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class ScreenShot final : public Behaviour {
public:
    bool usingSingleScreenShot = false;  // whether the middle mouse button takes a screenshot

    static void Reflect(FieldTableBuilder<ScreenShot>& fields);

    // Does nothing while a screenshot waits for its frame to be drawn.
    void Update() override;

    // Writes the log line "t---->" + `txt`.
    void ShowTxt(const std::string& txt);

    // Where the screenshots of the present screen size go:
    // dataPath with "/Assets" replaced by "/", then productName + "_Screenshot/" + W + "x" + H.
    static std::string Folder();

private:
    // Saves the next drawn frame as "<W>x<H>_<GUID>.png" in Folder(). A headless run draws
    // nothing: it logs that no picture was taken and writes no file or folder.
    void Shoot();

    bool isShooting = false;  // from the request until the picture is written (or fails)
};
