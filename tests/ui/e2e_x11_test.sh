#!/usr/bin/env bash
# The desktop program on a real X server: a task due now fires and its message window
# appears; a second start on the same folder hands over and exits; SIGTERM ends the program
# through the normal shutdown; a "Run Program" task's script waits for the xterm it started and
# types into it; under a window manager titles, placement and the tray hold (below). Usage: e2e_x11_test.sh CHRONOMATE CHRONOMATE_CLI ARTIFACT_DIR
set -euo pipefail
app=$1 cli=$2 artifacts=$3
[[ -n ${DISPLAY:-} ]] || { echo "no X display"; exit 1; }
mkdir -p "$artifacts"
data=$(mktemp -d)
desk=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # The script's xterm belongs to the finished program.
  for w in $(xdotool search --name "^CM Desk Target$" 2>/dev/null); do
    kill "$(xdotool getwindowpid "$w" 2>/dev/null)" 2>/dev/null || true
  done
  rm -rf "$data" "$desk"
}
trap cleanup EXIT

if command -v trayer >/dev/null 2>&1; then
  trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
  pids+=($!)
fi

"$cli" --data-dir "$data" config set LogEvents 1 >/dev/null
"$cli" --data-dir "$data" config set UseModalMessage 1 >/dev/null
"$cli" --data-dir "$data" add "TaskType=Display Message" "Description=E2E reminder" ScheduleType=Once \
  "Date=$(date +%F)" "Time=$(date -d '-2 sec' +%H:%M:%S)" "Message=Time for the end-to-end check." >/dev/null

"$app" --data-dir "$data" &
app_pid=$!
pids+=($app_pid)

log="$data/CM97Evnt.LOG"
# Whether the log holds an event with this label. The date column's width follows the date
# picture, so the label is found from the line's end: label (30), then detail (50).
logged() { awk -v l="$1" 'substr($0, length($0) - 79, length(l)) == l { f = 1 } END { exit !f }' "$log" 2>/dev/null; }
found=""
for _ in $(seq 1 100); do
  if logged Message &&
     xdotool search --onlyvisible --name "E2E reminder|^Message$" >/dev/null 2>&1; then
    found=yes
    break
  fi
  sleep 0.2
done
sleep 0.5
import -window root "$artifacts/e2e_x11_message.png" || true
[[ -n $found ]] || { echo "the message window did not appear"; cat "$log" 2>/dev/null; exit 1; }
logged Started || { echo "no Started event"; exit 1; }

# A second start hands over to the running program.
timeout 10 "$app" --data-dir "$data" || { echo "second start did not hand over"; exit 1; }
kill -0 "$app_pid"

kill -TERM "$app_pid"
wait "$app_pid" || { echo "chronomate exited with $?"; exit 1; }
logged "Exit Chronomate" || { echo "no exit event"; cat "$log"; exit 1; }
grep -q "^\[Main\]" "$data/POSITION.INI" || { echo "placement not saved"; exit 1; }

# Scripts: the task starts an xterm, its script waits for that window and types into it.
typed="$desk/typed.txt"
"$cli" --data-dir "$desk" add "TaskType=Run Program" "Description=Type desk" \
  "Command=xterm -T \"CM Desk Target\" -e sh -c 'cat > $typed'" >/dev/null
"$cli" --data-dir "$desk" script add 1 wait "WaitForWindow=CM Desk Target" >/dev/null
"$cli" --data-dir "$desk" script add 1 "send keystrokes" "KeyStrokes=desk[ENTER]" >/dev/null
"$app" --data-dir "$desk" &
desk_pid=$!
pids+=($desk_pid)
for _ in $(seq 1 100); do
  [[ $(cat "$typed" 2>/dev/null) == desk ]] && break
  sleep 0.2
done
import -window root "$artifacts/e2e_x11_script.png" || true
kill -TERM "$desk_pid"
wait "$desk_pid" || { echo "chronomate exited with $? after the script"; exit 1; }
[[ $(cat "$typed" 2>/dev/null) == desk ]] || { echo "the script did not type: \"$(cat "$typed" 2>/dev/null)\""; exit 1; }
# Under a window manager: titles, placement and the tray. The frame must not creep by its
# decoration over starts at a size the user chose, a saved size larger than the screen is
# fitted to it, boxes carry their exact captions without minimize or maximize, and trips
# through the tray bring the frame back where and as it was, maximized or not.
if command -v openbox >/dev/null 2>&1; then
  place=$(mktemp -d)
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  pids+=($wm_pid)
  sleep 1
  main_section() { sed -n '/^\[Main\]/,/^\[/p' "$place/POSITION.INI" | grep -E '^(XPosit|YPosit|Width|Height)=' | tr '\n' ' '; }
  frame_id() { xdotool search --name "^Chronomate 98" 2>/dev/null | head -1; }
  wait_for() { for _ in $(seq 1 100); do eval "$1" && return 0; sleep 0.1; done; return 1; }
  viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
  wait_short() { for _ in $(seq 1 30); do eval "$1" && return 0; sleep 0.1; done; return 1; }
  # The tray icon: our viewable window that is not the frame.
  tray_icon() {
    xdotool search --classname chronomate 2>/dev/null | while read -r w; do
      [[ $w != "$frame" ]] && viewable "$w" && echo "$w"; done | head -1
  }
  # Frame corner (client corner less the decoration), client size and maximized state.
  frame_place() {
    local w=$1 ext x y
    ext=$(xprop -id "$w" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r -a e <<<"$ext"
    x=$(xwininfo -id "$w" | awk -F: '/Absolute upper-left X/{print $2}')
    y=$(xwininfo -id "$w" | awk -F: '/Absolute upper-left Y/{print $2}')
    echo "$((x - ${e[0]:-0})),$((y - ${e[2]:-0})) $(xwininfo -id "$w" | awk -F: '/Width/{w=$2}/Height/{h=$2}END{print w+0 "x" h+0}')" \
      "max=$(xprop -id "$w" _NET_WM_STATE | grep -c MAXIMIZED_VERT)"
  }
  start_app() { "$app" --data-dir "$place" >/dev/null 2>&1 & app_pid=$!; pids+=($app_pid); wait_for '[[ -n $(frame_id) ]] && viewable $(frame_id)'; sleep 0.5; }
  stop_app() { kill -TERM "$app_pid"; wait "$app_pid" || { echo "chronomate exited with $? ($1)"; exit 1; }; }

  # Five starts at a size the user chose.
  printf '[Main]\nMaximize=No\nXPosit=300\nYPosit=70\nWidth=700\nHeight=500\n' >"$place/POSITION.INI"
  for round in 1 2 3 4 5; do
    start_app
    stop_app "placement round $round"
    [[ $(main_section) == "XPosit=300 YPosit=70 Width=700 Height=500 " ]] ||
      { echo "the frame moved in start $round: $(main_section)"; exit 1; }
  done

  # Titles are the captions alone, read as the window finder reads them.
  start_app
  frame=$(frame_id)
  title=$(xprop -id "$frame" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//')
  [[ $title == "Chronomate 98"* && $title != *"—"* ]] || { echo "frame title \"$title\""; exit 1; }
  xdotool windowactivate --sync "$frame" key alt+h a
  wait_for '[[ -n $(xdotool search --name "^About Chronomate 98$" 2>/dev/null) ]]' || { echo "no About window titled exactly"; exit 1; }
  about=$(xdotool search --name "^About Chronomate 98$" | head -1)
  sleep 0.5
  # No minimize or maximize asked of the window manager: the Motif hints' functions leave out
  # all (1), minimize (8) and maximize (16), their decorations all (1), minimize (32) and
  # maximize (64). (Openbox draws those buttons on dialogs all the same.)
  IFS=', ' read -r -a mwm <<<"$(xprop -id "$about" _MOTIF_WM_HINTS | sed 's/.*= //')"
  ((${#mwm[@]} >= 3 && (mwm[0] & 3) == 3 && (mwm[1] & 0x19) == 0 && (mwm[2] & 0x61) == 0)) ||
    { echo "About may be minimized or maximized: $(xprop -id "$about" _MOTIF_WM_HINTS)"; exit 1; }
  # About remembers where it was left.
  xdotool windowmove --sync "$about" 420 330
  sleep 0.3
  about_place=$(frame_place "$about")
  import -window root "$artifacts/e2e_x11_about.png" || true
  xdotool windowactivate --sync "$about" key Escape
  wait_for '! viewable '"$about"
  xdotool windowactivate --sync "$frame" key alt+h a
  wait_for '[[ -n $(xdotool search --onlyvisible --name "^About Chronomate 98$" 2>/dev/null) ]]'
  sleep 0.5
  about=$(xdotool search --onlyvisible --name "^About Chronomate 98$" | head -1)
  [[ $(frame_place "$about") == "$about_place" ]] || { echo "About came back at $(frame_place "$about"), left at $about_place"; exit 1; }
  xdotool windowactivate --sync "$about" key Escape
  sleep 0.3

  # Tray round trips, alternately by a click on the icon and by a second start.
  tray_rounds() {
    local rounds=$1 before now icon
    before=$(frame_place "$frame")
    for round in $(seq 1 "$rounds"); do
      xdotool windowminimize "$frame"
      wait_for '! viewable '"$frame" || { echo "round $round: the frame did not go to the tray"; exit 1; }
      sleep 0.2
      icon=$(tray_icon)
      if ((round % 2)) && [[ -n $icon ]]; then
        xdotool mousemove --window "$icon" 5 5 click 1
        # On a loaded machine the click can land before trayer has embedded the icon (it then
        # goes nowhere, for a person too): one more click on the icon as it is now.
        if ! wait_short 'viewable '"$frame"; then
          icon=$(tray_icon)
          [[ -n $icon ]] && xdotool mousemove --window "$icon" 5 5 click 1
        fi
      else timeout 10 "$app" --data-dir "$place" >/dev/null 2>&1 || { echo "round $round: no hand-over"; exit 1; }; fi
      wait_for 'viewable '"$frame" || { echo "round $round: the frame did not come back"; exit 1; }
      sleep 0.4
      now=$(frame_place "$frame")
      [[ $now == "$before" ]] || { echo "round $round: $before became $now"; exit 1; }
    done
  }
  if command -v trayer >/dev/null 2>&1; then
    tray_rounds 20
    stop_app "tray rounds"
    sed -i 's/^Maximize=No/Maximize=Yes/' "$place/POSITION.INI"
    start_app
    frame=$(frame_id)
    [[ $(frame_place "$frame") == *max=1 ]] || { echo "the frame did not reopen maximized"; exit 1; }
    tray_rounds 20
  fi
  stop_app "maximized tray rounds"

  # A saved size larger than the screen, at a place off it, comes back fitted onto it.
  printf '[Main]\nMaximize=No\nXPosit=5000\nYPosit=4000\nWidth=3000\nHeight=2000\n' >"$place/POSITION.INI"
  start_app
  read -r corner size _ <<<"$(frame_place "$(frame_id)")"
  screen=$(xdpyinfo | awk '/dimensions:/{print $2}')
  IFS=x read -r sw sh <<<"$screen"
  IFS=x read -r fw fh <<<"$size"
  IFS=, read -r fx fy <<<"$corner"
  ((fx >= 0 && fy >= 0 && fx + fw <= sw && fy + fh <= sh)) || { echo "the frame at $corner $size does not fit $screen"; exit 1; }
  import -window root "$artifacts/e2e_x11_fitted.png" || true
  stop_app "fitted frame"

  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  rm -rf "$place"
fi
echo "ok"
