/*
 * Sets the loop flag before starting the source, so playback begins in the wanted mode.
 */
#include "ui/SoundManagerExtensions.h"

#include "platform/audio/AudioSource.h"

void SoundManagerExtensions::PlayBySwitch(AudioSource& source, bool isLoop) {
    source.loop = isLoop;
    source.Play();
}
