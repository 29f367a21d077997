#include "ui/SoundManagerExtensions.h"

#include "platform/AudioSource.h"

void SoundManagerExtensions::PlayBySwitch(AudioSource& source, bool isLoop) {
    source.loop = isLoop;
    source.Play();
}
