#!/usr/bin/env bash
# tokivo-cli on Linux and tokivo-cli.exe under Wine in code page 932, on the same photos (names
# in cp932 and beyond it, a path past 1,000 characters): the --dry-run and --yes runs, and an
# --undo of a batch, must give the same listing, report, exit status, renames and rename log,
# compared after turning cp932 and the escapes of the characters it cannot spell into UTF-8 and
# leaving aside the log's times, the drive prefix (Z:), the separators and the line ends. Each
# program runs from a folder of its own, so
# each starts from the default settings with a fresh work folder beside it.
# Usage: tests/cli/compare_hosts.sh LINUX_CLI WINDOWS_CLI_EXE WINE_RUN
set -euo pipefail

linux_cli="$(realpath "$1")"
windows_cli="$(realpath "$2")"
wine_run="$(realpath "$3")"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tokivo-compare-XXXXXX")"
trap '[ -n "${TOKIVO_KEEP_COMPARE:-}" ] || rm -rf "$scratch"' EXIT

# A small JPEG-like file: SOI, an APP1 "Exif" block with the given date texts (each ending in a
# NUL, as a camera writes them), padding, EOI.
photo() {
  local path="$1"
  shift
  mkdir -p "$(dirname "$path")"
  {
    printf '\xFF\xD8\xFF\xE1\x00\x60Exif\x00\x00II*\x00\x00\x00\x00\x00\x00\x00\x00\x00'
    for date in "$@"; do printf '%s\x00' "$date"; done
    head -c 2000 /dev/zero | tr '\0' 'U'
    printf '\xFF\xD9'
  } >"$path"
}

make_photos() {
  local p="$1"
  rm -rf "$p"
  photo "$p/IMG_0001.jpg" "2023:04:01 09:15:30"
  photo "$p/IMG_0002.jpg" "2023:04:01 09:15:30"
  photo "$p/IMG_0003.jpg" "2022:12:24 18:00:00" "2023:01:02 08:00:05" "2021:07:07 07:07:07"
  photo "$p/IMG_0004.jpg"
  photo "$p/DSC_0005.JPG" "2023:04:02 14:07:45"
  photo "$p/.hidden.jpg" "2023:05:05 05:05:05"
  printf 'not a photo\n' >"$p/notes.txt"
  # 表示, ソ and 能 end in the byte 0x5C in cp932; ポ in 0x7C.
  photo "$p/表示/ソ.jpg" "2021:11:11 11:11:11"
  photo "$p/表示/ポ.jpg" "2021:11:11 11:11:11"
  photo "$p/表示/能/IMG_0006.jpg" "2020:02:29 23:59:59"
  photo "$p/a/b/c/d/e/f/too-deep.jpg" "2019:01:01 00:00:00"
  ln -s . "$p/表示/loop"
  # The same second as a photo of another folder: suffixes are per folder.
  photo "$p/a/IMG_0007.jpg" "2023:04:01 09:15:30"
  # Names that cp932 cannot spell (① it can).
  photo "$p/사진 这张 😀 ①/é 사진 😀.jpg" "2018:08:08 08:08:08"
  # Four folders down, a path of 1,010 characters: past 1,000, within the 1,023 bytes that an
  # entry holds on Linux, before the rename and after it (the old name is as long as the new).
  local name length=$(((1010 - ${#p} - 20) / 4 - 1)) deep="$p"
  name="é$(head -c $((length - 1)) /dev/zero | tr '\0' 'x')"
  for _ in 1 2 3 4; do deep="$deep/$name"; done
  photo "$deep/deep_photo_0001.jpg" "2017:07:07 07:07:07"
}

# Names, sizes and contents of every file below the photos, and where each link points.
tree_of() {
  (cd "$1" && find . -type f -exec md5sum {} + | sort -k2 && find . -type l -printf '%p -> %l\n' |
    sort)
}

# A Windows run's text as the Linux run would have it: cp932 and the escapes of the characters it
# cannot spell into UTF-8, no CR, no drive prefix, slashes for separators.
from_windows() {
  iconv -f CP932 -t UTF-8 | perl -CS -pe 's/\\u\{([0-9A-F]{4,6})\}/chr(hex($1))/ge' | tr -d '\r' |
    sed -e 's/Z:\\/\\/g' -e 's/\\/\//g'
}

# The log's lines without their times.
without_times() {
  sed -e 's| / [ 0-9]\{4\}\.[ 0-9]\{2\}\.[ 0-9]\{2\} [ 0-9]\{2\}:[ 0-9]\{2\}:[ 0-9]\{2\}$||'
}

mkdir -p "$scratch/linux" "$scratch/windows"
cp "$linux_cli" "$scratch/linux/tokivo-cli"
cp "$windows_cli" "$scratch/windows/tokivo-cli.exe"
photos="$scratch/photos"
windows_photos="Z:${photos//\//\\}"

# The PATH every run is given; none for --undo.
path_args=("$photos")

run_linux() {
  local status=0
  (cd "$scratch" && LC_ALL=C.UTF-8 "$scratch/linux/tokivo-cli" "$@" "${path_args[@]}" \
    >"$scratch/linux/out" 2>"$scratch/linux/err") || status=$?
  echo "$status" >"$scratch/linux/status"
}

run_windows() {
  local status=0
  local windows_args=()
  [ "${#path_args[@]}" -eq 0 ] || windows_args=("$windows_photos")
  (cd "$scratch" && "$wine_run" "$scratch/windows/tokivo-cli.exe" "$@" "${windows_args[@]}" \
    >"$scratch/windows/out.raw" 2>"$scratch/windows/err.raw") || status=$?
  echo "$status" >"$scratch/windows/status"
  from_windows <"$scratch/windows/out.raw" >"$scratch/windows/out"
  from_windows <"$scratch/windows/err.raw" >"$scratch/windows/err"
}

checks=0
failures=0
fail() {
  echo "compare-hosts: $1" >&2
  failures=$((failures + 1))
}
same() {
  local what="$1" linux="$2" windows="$3"
  checks=$((checks + 1))
  if diff -u --label "linux $what" --label "windows $what" "$linux" "$windows"; then
    echo "compare-hosts: same $what"
  else
    failures=$((failures + 1))
  fi
}

for run in dry-run yes; do
  make_photos "$photos"
  run_linux "--$run"
  tree_of "$photos" >"$scratch/linux/tree"
  make_photos "$photos"
  run_windows "--$run"
  tree_of "$photos" >"$scratch/windows/tree"
  for part in status out err tree; do
    same "$part after --$run" "$scratch/linux/$part" "$scratch/windows/$part"
  done
done

# A batch and its --undo: the same reverse listing and summary on both, and the photos exactly as
# they were made, names in cp932 whose second byte is a backslash included.
make_photos "$photos"
tree_of "$photos" >"$scratch/made"
for host in linux windows; do
  make_photos "$photos"
  path_args=("$photos")
  "run_$host" --yes
  path_args=()
  "run_$host" --undo --yes
  tree_of "$photos" >"$scratch/$host/tree"
done
path_args=("$photos")
# An undo takes each folder's renames back newest first; the folders come in the order their
# records were written, which is list order when the renames go one after another, and the order
# they were done in when several folders were renamed at once (a host whose first renames were
# slow, as under Wine on a busy machine, renames by folder). So the undo's lines, and the log that
# holds them, compare as sets; the batch's own listing compares line by line above.
for host in linux windows; do
  sort "$scratch/$host/out" >"$scratch/$host/out.sorted"
done
for part in status out.sorted err tree; do
  same "${part%.sorted} after --undo" "$scratch/linux/$part" "$scratch/windows/$part"
done
same "tree after --undo and as made" "$scratch/made" "$scratch/windows/tree"

without_times <"$scratch/linux/work/renamelog.txt" | sort >"$scratch/linux/log"
from_windows <"$scratch/windows/work/renamelog.txt" | without_times | sort >"$scratch/windows/log"
same "rename log" "$scratch/linux/log" "$scratch/windows/log"

# The Windows texts left in cp932 (the listing's names and the summary alike), with CR LF line
# ends in the log, and the work folder holds the default settings the program read.
checks=$((checks + 4))
summary="$(printf 'コのファイルをリネームしたのだ' | iconv -f UTF-8 -t CP932)"
grep -qF "$summary" "$scratch/windows/out.raw" || fail "the Windows summary is not in cp932"
log_lines="$(wc -l <"$scratch/windows/log")"
[ "$log_lines" -gt 0 ] || fail "no rename log in the work folder beside tokivo-cli.exe"
[ "$(grep -c $'\r$' "$scratch/windows/work/renamelog.txt")" -eq "$log_lines" ] ||
  fail "a Windows log line does not end in CR LF"
grep -qF '\u{C0AC}\u{C9C4} \u{8FD9}\u{5F20} \u{1F600} ' "$scratch/windows/work/renamelog.txt" &&
  ! grep -q '?' "$scratch/windows/work/renamelog.txt" ||
  fail "the Windows log does not write the characters cp932 cannot spell as escapes"

echo "compare-hosts: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
