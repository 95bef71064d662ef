# Helpers of the window scripts run on a virtual display (drag_from_x11.sh, installer.sh): waiting
# for a window by its exact name and for its end, and keys sent to a window. Sourced.

# The visible window whose name is exactly NAME and that is none of the others given, waited for;
# its id on stdout.
wait_window() {
  local name=$1 id found
  shift
  for _ in $(seq 200); do
    for id in $(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null); do
      found=yes
      for other in "$@"; do [ "$id" = "$other" ] && found=no; done
      # xdotool matches without regard to case: "tokivo" is also "Tokivo".
      [ "$found" = yes ] && [ "$(xdotool getwindowname "$id")" = "$name" ] && {
        echo "$id"
        return 0
      }
    done
    sleep 0.1
  done
  return 1
}

wait_gone() {
  for _ in $(seq 200); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  return 1
}

# Keys for the window that has the focus; the window is brought to the front first.
keys() {
  local window=$1
  shift
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$@"
}
