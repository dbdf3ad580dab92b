#!/usr/bin/env bash
# The desktop program beside a monitor without windows (the user service's "run") on one data
# folder: it starts in standby instead of refusing, fires nothing while the other monitor runs,
# takes the folder over when that one ends, and then fires. Every task fires exactly once.
# Usage: standby_x11_test.sh CHRONOMATE CHRONOMATE_CLI ARTIFACT_DIR
set -euo pipefail
app=$1 cli=$2 artifacts=$3
[[ -n ${DISPLAY:-} ]] || { echo "no X display"; exit 1; }
mkdir -p "$artifacts"
data=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$data"
}
trap cleanup EXIT

at() { date -d "$1 sec" +%H:%M:%S; }
add() {
  "$cli" --data-dir "$data" add "TaskType=Display Message" "Description=$1" ScheduleType=Once \
    "Date=$(date +%F)" "Time=$2" "Message=$1" >/dev/null
}
"$cli" --data-dir "$data" config set LogEvents 1 >/dev/null
"$cli" --data-dir "$data" config set UseModalMessage 1 >/dev/null
# The one-time notice would hold the frame's monitor while it is open.
printf '[Desktop]\nStandbyNoticeShown=1\n' >"$data/cm98.INI"
add "Standby early" "$(at 3)"
add "Standby late" "$(at 16)"

"$cli" --data-dir "$data" run --seconds 6 >"$data/run.out" 2>&1 &
run_pid=$!
pids+=($run_pid)
for _ in $(seq 1 50); do "$cli" --data-dir "$data" service status | grep -q "process $run_pid monitors" && break; sleep 0.1; done

"$app" --data-dir "$data" &
app_pid=$!
pids+=($app_pid)
sleep 2
kill -0 "$app_pid" || { echo "the desktop program refused the folder"; exit 1; }

wait "$run_pid" || { echo "the terminal monitor failed"; cat "$data/run.out"; exit 1; }
grep -q "Message: Standby early" "$data/run.out" || { echo "the terminal monitor did not fire"; cat "$data/run.out"; exit 1; }
# Message windows are captioned "Message"; their text names the task.
messages() { xdotool search --onlyvisible --name "^Message$" 2>/dev/null | wc -l; }
[[ $(messages) == 0 ]] || { echo "the desktop fired in standby"; exit 1; }

found=""
for _ in $(seq 1 150); do
  if [[ $(messages) != 0 ]]; then found=yes; break; fi
  sleep 0.2
done
import -window root "$artifacts/standby_x11.png" || true
[[ -n $found ]] || { echo "the desktop program did not take over"; exit 1; }
sleep 1
[[ $(messages) == 1 ]] || { echo "$(messages) message windows: a task fired twice"; exit 1; }
"$cli" --data-dir "$data" service status | grep -q "process $app_pid monitors" || { echo "the lock is not the desktop's"; exit 1; }

kill -TERM "$app_pid"
wait "$app_pid" || { echo "chronomate exited with $?"; exit 1; }
echo "standby and takeover hold"
