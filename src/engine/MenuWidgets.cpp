/*
 * Runs one step of the shared menu controls: a button is shown or hidden, updated only while
 * shown, and then asked for its click. Nothing is stored here, so the caller must keep the
 * returned value and pass it in again.
 */
#include "engine/MenuWidgets.h"

#include "engine/MenuButton.h"

namespace ui {

std::optional<float> stepVolumeRow(UIButton& down, UIButton& up, float v) {
    std::optional<float> changed;
    if (v > 0.0f) {
        show(down, true);
        down.update();
        if (down.isClicked()) {
            float n = v - 0.1f;
            // Steps of 0.1 are not exact in floating point; snapping the remainder to 0 lets the
            // arrow hide at the end.
            if (!(n > 0.0001f)) n = 0.0f;
            changed = n;
        }
    } else {
        show(down, false);
    }
    if (v < 1.0f) {
        show(up, true);
        up.update();
        if (up.isClicked()) {
            float n = v + 0.1f;
            if (!(n < 0.9999f)) n = 1.0f;
            changed = n;
        }
    } else {
        show(up, false);
    }
    return changed;
}

int stepPictureArrows(UIButton& prev, UIButton& next, int index, int last) {
    if (index <= 0) {
        show(prev, false);
    } else {
        show(prev, true);
        prev.update();
        if (prev.isClicked()) --index;
    }
    // Uses the index after a possible step back, so leaving the last picture shows the next arrow
    // in the same call.
    if (index >= last) {
        show(next, false);
    } else {
        show(next, true);
        next.update();
        if (next.isClicked()) ++index;
    }
    return index;
}

SequenceResult stepPictureSequence(UIButton& next, UIButton& ok, int index, int last, bool enter) {
    const bool more = index < last;
    UIButton& spot = more ? next : ok;
    show(next, more);
    show(ok, !more);
    spot.update();
    SequenceResult r;
    r.clicked = spot.isClicked();
    if (r.clicked || enter) r.step = more ? SequenceStep::Advance : SequenceStep::Finish;
    return r;
}

}  // namespace ui
