#pragma once
// One note as a voice receives it.

namespace synth {

struct Note {
    double start = 0.0;     // seconds from the start of the buffer
    float held = 0.5f;      // seconds the note sounds before it is damped or released
    float midi = 69.0f;     // pitch as a MIDI note number; fractions bend between semitones
    float velocity = 0.8f;  // loudness and brightness, 0 … 1
    float pan = 0.0f;       // −1 left … 1 right
};

}  // namespace synth
