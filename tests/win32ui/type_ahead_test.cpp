// Which key presses a guarded question or confirmation takes: no Enter or Space on a button
// within the quiet time after the box was activated (nor from before it), never a held-down key;
// other keys, key releases, and Enter in the listing box at once.
#include <gtest/gtest.h>

#include "app/type_ahead_rule.h"
#include "win32ui/type_ahead_guard.h"

namespace tokivo::win32ui {
namespace {

struct KeyRow {
  const char* name;
  UINT message;
  WPARAM key;
  LPARAM flags;
  LONG msAfterActivation;
  bool focusOnButton;
  bool taken;
  bool broughtForward = true;  // false: the box appeared behind another program and waits there
};

constexpr LPARAM kHeld = 1L << 30;
constexpr LONG kQuiet = static_cast<LONG>(tokivo::kTypeAheadQuietMs);

class TakesKeyTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(TakesKeyTest, TakesOnlyWhatCannotBeTypeAhead) {
  const KeyRow& row = GetParam();
  const DWORD activatedAt = 0xFFFFFF00u;  // the tick count wraps between the two
  MSG message{};
  message.message = row.message;
  message.wParam = row.key;
  message.lParam = 1 | row.flags;
  message.time = activatedAt + static_cast<DWORD>(row.msAfterActivation);
  EXPECT_EQ(TakesKey(message, row.broughtForward ? std::optional(activatedAt) : std::nullopt,
                     row.focusOnButton),
            row.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TakesKeyTest,
    ::testing::Values(
        KeyRow{"enter_at_once", WM_KEYDOWN, VK_RETURN, 0, 20, true, false},
        KeyRow{"enter_just_before_the_end", WM_KEYDOWN, VK_RETURN, 0, kQuiet - 1, true, false},
        KeyRow{"enter_after_the_quiet_time", WM_KEYDOWN, VK_RETURN, 0, kQuiet, true, true},
        KeyRow{"enter_from_before_the_box", WM_KEYDOWN, VK_RETURN, 0, -300, true, false},
        KeyRow{"enter_held_down", WM_KEYDOWN, VK_RETURN, kHeld, 5000, true, false},
        KeyRow{"space_at_once", WM_KEYDOWN, VK_SPACE, 0, 100, true, false},
        KeyRow{"space_character_at_once", WM_CHAR, L' ', 0, 100, true, false},
        KeyRow{"enter_character_at_once", WM_CHAR, L'\r', 0, 100, true, false},
        KeyRow{"space_after_the_quiet_time", WM_KEYDOWN, VK_SPACE, 0, 2000, true, true},
        KeyRow{"escape_at_once", WM_KEYDOWN, VK_ESCAPE, 0, 20, true, true},
        KeyRow{"tab_at_once", WM_KEYDOWN, VK_TAB, 0, 20, true, true},
        KeyRow{"enter_released", WM_KEYUP, VK_RETURN, 0, 20, true, true},
        KeyRow{"enter_in_the_listing", WM_KEYDOWN, VK_RETURN, 0, 20, false, true},
        KeyRow{"enter_while_behind_another_program", WM_KEYDOWN, VK_RETURN, 0, 5000, true, false,
               false},
        KeyRow{"escape_while_behind_another_program", WM_KEYDOWN, VK_ESCAPE, 0, 5000, true, true,
               false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tokivo::win32ui
