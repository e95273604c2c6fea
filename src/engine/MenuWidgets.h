#pragma once
// The option rows and picture pages that the main menu and the in-game menu
// share: volume arrows, the browser's arrows and the sequence's bottom button.

#include <optional>

class UIButton;

namespace ui {

// One volume row: the down arrow shows and updates while the volume is above
// 0, the up arrow while it is below 1; a click moves it by 0.1, snapping to
// the end. The new value, when a click changed it.
std::optional<float> stepVolumeRow(UIButton& down, UIButton& up, float volume);

// The browser's arrows over pictures 0..last: the previous arrow only past
// the first, the next arrow only before the last. The new index.
int stepPictureArrows(UIButton& prev, UIButton& next, int index, int last);

// The sequence's bottom spot: Next until the last picture, then OK.
// `clicked`: the button did it (else Enter did, when there is a step).
enum class SequenceStep { None, Advance, Finish };
struct SequenceResult {
    SequenceStep step = SequenceStep::None;
    bool clicked = false;
};
SequenceResult stepPictureSequence(UIButton& next, UIButton& ok, int index, int last, bool enter);

}  // namespace ui
