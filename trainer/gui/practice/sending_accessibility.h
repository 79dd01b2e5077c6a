// The sending practice window as a screen reader meets it: a window's role, named
// controls in a sensible tab order, and the result of a check spoken.
#pragma once

namespace kelvo {

class TFSending;

// Once, when the window is built.
void ApplySendingAccessibility(TFSending& window);

// After a check: the score, the advice and what became of the history are spoken.
void SpeakSendingResult(TFSending& window);

} // namespace kelvo
