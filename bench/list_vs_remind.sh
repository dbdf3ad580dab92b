#!/usr/bin/env bash
# `chronomate-cli list` over 10,000 tasks beside `remind -n` over 10,000 reminders of the same
# kinds (weekly, once, monthly, daily), each timed over the same number of runs in this one
# run. Usage: bench/list_vs_remind.sh [BUILD_DIR] [RUNS]
set -euo pipefail

build=${1:-build}
runs=${2:-20}
count=10000
cli="$build/src/chronomate-cli"
maker="$build/bench/make_task_store"
for program in "$cli" "$maker"; do
    [ -x "$program" ] || { echo "missing $program: build the targets chronomate-cli and make_task_store" >&2; exit 2; }
done
if ! command -v remind >/dev/null; then
    echo "installing remind for the comparison" >&2
    apt-get install -y remind >/dev/null || { echo "remind is missing and could not be installed" >&2; exit 2; }
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"

# The tasks: one through the program itself, so the store is made as users get it; the rest
# written straight into its Schedule table.
"$cli" --data-dir "$work/data" add "Description=Task 1" TaskType="Display Message" ScheduleType="Once" \
    Date=2026-01-01 Time=10:00 >/dev/null
"$maker" "$work/data" 2 $((count - 1))

# The reminders, the same mix of kinds.
awk -v n=$count 'BEGIN {
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", m, " ");
    split("Mon Tue Wed Thu Fri Sat Sun", d, " ");
    srand(1);
    for (i = 1; i <= n; ++i) {
        at = sprintf("AT %02d:00", int(rand() * 24));
        kind = i % 4;
        if (kind == 0) printf "REM %s %s MSG Task %d\n", d[1 + int(rand() * 7)], at, i;
        else if (kind == 1) printf "REM %d %s %d %s MSG Task %d\n", 1 + int(rand() * 28), m[1 + int(rand() * 12)], 2026 + int(rand() * 2), at, i;
        else if (kind == 2) printf "REM %d %s MSG Task %d\n", 1 + int(rand() * 28), at, i;
        else printf "REM %s MSG Task %d\n", at, i;
    }
}' >"$work/reminders.rem"

[ "$("$cli" --data-dir "$work/data" list | wc -l)" -eq $count ] || { echo "the store does not hold $count tasks" >&2; exit 1; }

# Mean wall time in milliseconds of runs of a command, output discarded, after one warm-up.
time_runs() {
    "$@" >/dev/null 2>&1
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < runs; ++i)); do "$@" >/dev/null 2>&1; done
    end=$(date +%s%N)
    echo $(((end - start) / runs / 1000))
}

list_us=$(time_runs "$cli" --data-dir "$work/data" list)
remind_us=$(time_runs remind -n "$work/reminders.rem")
awk -v n=$count -v l="$list_us" -v r="$remind_us" 'BEGIN {
    printf "chronomate-cli list (%d tasks):    %8.2f ms\n", n, l / 1000;
    printf "remind -n (%d reminders):          %8.2f ms\n", n, r / 1000;
    printf "ratio list / remind:                 %8.2f  (goal <= 1)\n", l / r;
}'
