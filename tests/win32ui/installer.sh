#!/usr/bin/env bash
# The installer in a fresh Wine prefix, as a user meets it: installed silently (/S) per user; the
# programs, the Start menu and "Send to" shortcuts and the "Apps & features" entry are there;
# tokivo.exe is started from the installed place with a folder's path, as "Send to" starts it,
# and the batch runs at once (the question, the confirmation and the summary answered with the
# keyboard); the photos bear their new names and the log is in "work" beside the program. Then the
# silent uninstall leaves no file of ours but "work".
# Needs an X display with a window manager (tests/win32ui/x_session.sh).
# Usage: installer.sh SETUP_EXE WINE_RUN DEMO_PHOTOS PREFIX
set -euo pipefail
setup=$1 wine_run=$2 demo_photos=$3
prefix=$(realpath -m "$4")  # Wine takes an absolute prefix only
started=$SECONDS
wineserver="$(dpkg -L wine64 | grep -m1 '/wineserver64$')"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tokivo-installer-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "installer: $*" >&2
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "installer: a window shows: $(xdotool getwindowname "$id" 2>/dev/null)" >&2
  done
  exit 1
}
step() { echo "installer: $1 (at $((SECONDS - started))s)"; }
source "$(dirname "$0")/x_windows.sh"

rm -rf "$prefix"
export TOKIVO_WINEPREFIX=$prefix
# The registry reaches its files when the prefix's Wine server ends.
settle() { WINEPREFIX=$prefix "$wineserver" -w; }

step "silent install in a fresh prefix"
"$wine_run" "$setup" /S || fail "the installer failed ($?)"
settle
users="$prefix/drive_c/users"
program=$(find "$users" -path '*/AppData/Local/Programs/Tokivo' -type d)
[ -n "$program" ] || fail "nothing in %LOCALAPPDATA%\\Programs\\Tokivo"
roaming=$(dirname "$(dirname "$program")")/../Roaming/Microsoft/Windows
installed=$(cd "$program" && ls | LC_ALL=C sort | tr '\n' ' ')
[ "$installed" = "README.txt tokivo-cli.exe tokivo.exe uninstall.exe " ] ||
  fail "installed: $installed"
[ -f "$roaming/Start Menu/Programs/Tokivo.lnk" ] || fail "no Start menu shortcut"
[ -f "$roaming/SendTo/Tokivo.lnk" ] || fail "no Send to shortcut"
entry=$(sed -n '/^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tokivo\]/,/^$/p' \
  "$prefix/user.reg")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
for value in "\"DisplayName\"=\"Tokivo\"" "\"DisplayVersion\"=\"$version\"" \
  "\"Publisher\"=\"velmora\"" '"DisplayIcon"=' '"QuietUninstallString"='; do
  grep -qF "$value" <<<"$entry" || fail "the Apps & features entry lacks $value: $entry"
done

step "tokivo.exe PATH from the installed place, as Send to starts it"
folder="$scratch/送る 사진 😀"
mkdir "$folder"
"$demo_photos" "$folder" >/dev/null
mv "$folder/IMG_0003.jpg" "$folder/照片 ①.jpg"
windows_folder="Z:$(printf '%s' "$folder" | tr / '\\')"
"$wine_run" "$program/tokivo.exe" "$windows_folder" >/dev/null 2>&1 &
tokivo=$!
pids+=("$tokivo")
main=$(wait_window Tokivo) || fail "no main dialog"
question=$(wait_window tokivo "$main") || fail "no question: the path was not taken as a drop"
sleep 0.8  # the question's buttons take no Enter at first
keys "$question" Return
confirm=$(wait_window "ファイル名変更確認") || fail "no confirmation"
sleep 1  # nor do the confirmation's
keys "$confirm" Return
summary=$(wait_window tokivo "$main" "$question") || fail "no summary"
sleep 1  # nor do the summary's
keys "$summary" Return
wait_gone "$summary" || fail "the summary stayed"
keys "$main" Escape
for _ in $(seq 100); do kill -0 "$tokivo" 2>/dev/null || break; sleep 0.1; done
kill -0 "$tokivo" 2>/dev/null && fail "tokivo.exe is still running"
renamed=$(cd "$folder" && ls | LC_ALL=C sort | tr '\n' ' ')
[ "$renamed" = "20230102_080005.jpg 20230401_091530_001.jpg 20230401_091530_002.jpg \
20230402_140745.JPG IMG_0004.jpg " ] || fail "the photos are named: $renamed"
grep -qF '\u{C0AC}\u{C9C4} \u{1F600}' "$program/work/renamelog.txt" ||
  fail "no rename log in work beside the installed program"

step "silent uninstall"
"$wine_run" "$program/uninstall.exe" /S || fail "the uninstaller failed"
settle  # the uninstaller runs on from a copy of itself
left=$(cd "$program" && ls | tr '\n' ' ')
[ "$left" = "work " ] || fail "left behind: $left"
! [ -e "$roaming/Start Menu/Programs/Tokivo.lnk" ] || fail "the Start menu shortcut stayed"
! [ -e "$roaming/SendTo/Tokivo.lnk" ] || fail "the Send to shortcut stayed"
! grep -q 'Uninstall\\\\Tokivo\]' "$prefix/user.reg" || fail "the Apps & features entry stayed"
step "done: installed, started with a path, renamed, uninstalled"
