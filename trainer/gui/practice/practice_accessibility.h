// The copy practice window as a screen reader meets it: a window's role, named controls in
// a sensible tab order, charts as tables, and the end of a run and its result spoken.
#pragma once

namespace kelvo {

class TFPractice;

// Once, when the window is built. The end of every run is spoken from then on.
void ApplyPracticeAccessibility(TFPractice& window);

// After a check: the score and what became of the history are spoken, and the result view
// describes every error in words.
void SpeakPracticeResult(TFPractice& window);

} // namespace kelvo
