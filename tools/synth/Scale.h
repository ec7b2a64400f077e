#pragma once
// The two pentatonic scales of the music: "in" (dark, with two half steps) and "yo" (bright, no
// half steps). Melodies move in scale steps; five steps make an octave.

namespace synth {

enum class ScaleKind { In, Yo };

/// MIDI note of scale step `step` above `tonic` (negative steps go down).
inline int ScaleNote(ScaleKind scale, int tonic, int step) {
    static constexpr int kIn[5] = {0, 1, 5, 7, 8};  // e.g. E F A B C
    static constexpr int kYo[5] = {0, 2, 5, 7, 9};  // e.g. D E G A B
    const int octave = step >= 0 ? step / 5 : -((-step + 4) / 5);
    const int degree = step - 5 * octave;
    return tonic + 12 * octave + (scale == ScaleKind::In ? kIn[degree] : kYo[degree]);
}

/// The degree (0 … 4) of a scale step.
inline int ScaleDegree(int step) {
    return ((step % 5) + 5) % 5;
}

}  // namespace synth
