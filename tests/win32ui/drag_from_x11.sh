#!/usr/bin/env bash
# A drop from outside the program, as a person makes it: tokivo.exe runs under Wine beside a fresh
# copy's own work folder; the XDND drag source (tools/xdnd_source, steered by xdotool's pointer)
# drags a folder of photos onto its main dialog, and Wine turns the XDND drop into WM_DROPFILES.
# The folder's and a photo's names are beyond the code page. The question, the confirmation and
# the summary are answered with the keyboard; the system menu's
# About item is opened with Alt+Space and its access key; Escape closes the program. Then the
# photos bear their new names, the rename log has a line for each, and work\Tokivo.pref beside the
# .exe holds the choices as they were left. A screenshot of each step goes to SHOTS.
# Needs an X display with a window manager (tests/win32ui/x_session.sh).
# Usage: drag_from_x11.sh TOKIVO_EXE WINE_RUN XDND_SOURCE DEMO_PHOTOS SHOTS
set -euo pipefail
exe=$1 wine_run=$2 xdnd_source=$3 demo_photos=$4 shots=$5
started=$SECONDS

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tokivo-drag-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "drag-from-x11: $*" >&2
  exit 1
}
step() { echo "drag-from-x11: $1 (at $((SECONDS - started))s)"; }

source "$(dirname "$0")/x_windows.sh"

# A window with its frame, as the screen shows it.
shot() {
  sleep 0.3  # the last paint
  import -strip -window "$1" -frame "$shots/$2" 2>/dev/null || fail "no screenshot $2"
}

mkdir -p "$scratch/app" "$shots"
cp "$exe" "$scratch/app/tokivo.exe"
# A folder and a photo whose names the code page cannot spell (only ① it can): the drop carries
# them whole, and the log writes each such character as its escape.
folder="$scratch/旅行 Café 사진 这张 😀 ①"
mkdir "$folder"
"$demo_photos" "$folder" >/dev/null
mv "$folder/IMG_0003.jpg" "$folder/é 사진 😀.jpg"

step "tokivo.exe starts"
"$wine_run" "$scratch/app/tokivo.exe" >/dev/null 2>&1 &
tokivo=$!
pids+=("$tokivo")
main=$(wait_window Tokivo) || fail "no main dialog"
shot "$main" windows-main-dialog.png

step "the system menu's About item, above the undo item, opens the About box"
keys "$main" alt+space
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main")"
import -strip -window root -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 40))" \
  "$shots/windows-system-menu.png"
# Up from the first item reaches the last one, the undo item, and Up once more ours above it
# (Wine's own "Wineについて(A)" item has the same access key).
xdotool key Up Up Return
about=$(wait_window "バージョン情報 Tokivo") || fail "no About box"
shot "$about" windows-about-box.png
keys "$about" Escape
wait_gone "$about" || fail "the About box stayed"

step "a folder is dragged onto the main dialog"
"$xdnd_source" "$folder" >"$scratch/drag.out" 2>"$scratch/drag.err" &
drag=$!
pids+=("$drag")
for _ in $(seq 100); do grep -q '^window' "$scratch/drag.out" && break; sleep 0.1; done
read -r _ _ source_x source_y <"$scratch/drag.out" || fail "the drag source did not start"
eval "$(xdotool getwindowgeometry --shell "$main")"
target_x=$((X + WIDTH / 2))
target_y=$((Y + HEIGHT / 4))
xdotool mousemove --sync "$source_x" "$source_y" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --sync $((source_x + (target_x - source_x) * i / 8)) \
    $((source_y + (target_y - source_y) * i / 8))
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
wait "$drag" || fail "the drop was not taken: $(cat "$scratch/drag.err")"

step "question, confirmation and summary"
question=$(wait_window tokivo "$main") || fail "no question"
shot "$question" windows-question.png
# Enter pressed twice, once the question has been seen (its buttons take no Enter for 0.75 s after
# it appears), 0.3 s apart: the first answers the question, the second must not answer the
# confirmation, which stands by then.
sleep 0.8
keys "$question" --delay 300 Return Return
confirm=$(wait_window "ファイル名変更確認") || fail "no confirmation, or one that the second Enter answered"
sleep 1
xwininfo -id "$confirm" 2>/dev/null | grep -q IsViewable ||
  fail "the second Enter answered the confirmation before it was seen"
shot "$confirm" windows-confirmation-dialog.png
keys "$confirm" Return
summary=$(wait_window tokivo "$main" "$question") || fail "no summary"
shot "$summary" windows-summary.png
sleep 1  # the summary's buttons take no Enter at first, as the question's and the confirmation's
keys "$summary" Return
wait_gone "$summary" || fail "the summary stayed"

step "the choices are changed with the keyboard and Escape closes the program"
# From the log box, Shift+Tab reaches the ticked radio button and Up ticks the other one.
keys "$main" shift+Tab Up Escape
for _ in $(seq 100); do kill -0 "$tokivo" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tokivo" 2>/dev/null && fail "tokivo.exe is still running"

expected="20230102_080005.jpg
20230401_091530_001.jpg
20230401_091530_002.jpg
20230402_140745.JPG
IMG_0004.jpg"
renamed=$(cd "$folder" && ls | LC_ALL=C sort)
[ "$renamed" = "$expected" ] || fail "the photos are named: $renamed"
log="$scratch/app/work/renamelog.txt"
[ "$(grep -c $'\r$' "$log")" = 5 ] || fail "the rename log: $(cat "$log")"
grep -qF 'Caf\u{00E9} \u{C0AC}\u{C9C4} \u{8FD9}\u{5F20} \u{1F600} ' "$log" &&
  grep -qF '\u{00E9} \u{C0AC}\u{C9C4} \u{1F600}.jpg -> 20230102_080005.jpg' "$log" &&
  ! grep -q '?' "$log" || fail "the rename log does not spell the names: $(cat "$log")"
settings=$(od -An -tx1 "$scratch/app/work/Tokivo.pref" | tr -d ' \n')
[ "$settings" = 0101 ] || fail "Tokivo.pref holds $settings, not 01 01"
step "done: renamed by a drop from outside, choices saved"
