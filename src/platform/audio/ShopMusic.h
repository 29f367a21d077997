#pragma once
// The shop's background music: eight bars of a bouncy bass, electric-piano chords, a mallet
// melody and a soft shaker in C major, made to loop.

#include "platform/audio/Synth.h"

namespace shop_music {
constexpr double kBeatsPerMinute = 128;
constexpr int kBars = 8;
constexpr double kLength = kBars * 4 * 60 / kBeatsPerMinute;  // seconds: 15

// The loop, kLength long; the notes ringing past its end sound again at its start, so the end
// joins the start as the next bar would.
synth::Buffer Make();
}  // namespace shop_music
