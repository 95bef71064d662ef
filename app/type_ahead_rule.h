// The type-ahead rule of both windows: when a box of a batch (the question, the confirmation, the
// summary and the notes after it) lets Enter or Space answer it, and when the main dialog lets
// Enter close it after such a box. Presses meant for something else must not answer a box nobody
// has seen, nor carry on to the main dialog once the box they were meant for has gone. Both
// windows' guards ask these functions, with times of their own clock.
#pragma once

#include <cstdint>
#include <optional>

namespace tokivo {

// How long after a guarded box is brought forward its default button stays deaf to Enter and
// Space, and how long after a box of a batch closed the main dialog stays deaf to Enter. People
// press a key twice 20 to 600 ms apart when they mean to press it once, and a box can appear at
// once after the first press, so the quiet time has to outlast 600 ms; 750 ms leaves a margin,
// yet stays below the second or so that anyone needs to see a new box and read its first line, so
// a deliberate answer is not refused.
inline constexpr int64_t kTypeAheadQuietMs = 750;

// Whether a guarded box takes an Enter or Space on its default button. `sinceBroughtForwardMs`:
// how long before the key was pressed the box was last brought forward (shown while the program
// was active, or activated by the user), negative for a key pressed before that; none while it
// has not been brought forward since it appeared behind another program. A key held down (an
// auto-repeat) never answers.
bool GuardedBoxTakesKey(std::optional<int64_t> sinceBroughtForwardMs, bool autoRepeat);

// Whether the main dialog takes an Enter as its OK. `sinceBoxClosedMs`: how long before the key
// was pressed the last box of a batch closed; none when no batch has shown a box.
bool MainDialogTakesEnter(std::optional<int64_t> sinceBoxClosedMs);

}  // namespace tokivo
