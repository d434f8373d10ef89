#!/usr/bin/env bash
# Start-up, memory and resize figures of the showcase window against a bare SDL
# program that opens the same window with the same flags (bench/bare_window.cpp),
# on the video driver of the environment (run it under Xvfb, or with
# SDL_VIDEODRIVER=dummy for the dummy figure), pinned to one core.
#   cold start: wall time of `bathline --frames 1` (the game window: open, first
#               frame presented, close) and of `bathline showcase --frames 1`
#               against the bare program presenting once; median of 9 runs, taken
#               in turn with the bare program's so both meet the same machine load
#   memory:     peak resident set (/usr/bin/time -v) over 200 frames of the
#               showcase window, of the game window and of the bare program
#   resizes:    with a display and xdotool, 2,000 window resizes while the game
#               runs; resident set before and after the storm
# Prints the figures and, last, ratio=<game start-up / bare> memory_ratio=<showcase
# peak / bare> game_memory_ratio=<game peak / bare>.
# Usage: bench/startup_and_memory.sh [BUILD_DIR] (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
ours=$build/bathline
bare=$build/bench/bare_window
core=${BENCH_CORE:-0}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

wall() {  # seconds of one run of the command
  local t0 t1
  t0=$(date +%s.%N)
  taskset -c "$core" "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
peak_kb() { /usr/bin/time -v taskset -c "$core" "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {gsub(/ /,"",$2); print $2}'; }

"$ours" --frames 1 --data-dir "$data" >/dev/null 2>&1 || true  # a first start writes the store
# The showcase window wants a display: without one (the dummy driver) the game's
# figures stand in for it.
showcase=(showcase)
shown=showcase
[ "${SDL_VIDEODRIVER:-}" = dummy ] && showcase=() && shown="game again (the showcase needs a display)"
game_runs=() show_runs=() bare_runs=()
for i in 1 2 3 4 5 6 7 8 9; do
  game_runs+=("$(wall "$ours" --frames 1 --data-dir "$data")")
  bare_runs+=("$(wall "$bare" 1)")
  show_runs+=("$(wall "$ours" "${showcase[@]}" --frames 1 --data-dir "$data")")
done
ours_start=$(printf '%s\n' "${game_runs[@]}" | median)
show_start=$(printf '%s\n' "${show_runs[@]}" | median)
bare_start=$(printf '%s\n' "${bare_runs[@]}" | median)
show_kb=$(peak_kb "$ours" "${showcase[@]}" --frames 200 --data-dir "$data")
ours_kb=$(peak_kb "$ours" --frames 200 --data-dir "$data")
bare_kb=$(peak_kb "$bare" 200)
ms() { echo "$1*1000" | bc -l; }
printf 'video driver %s\n' "${SDL_VIDEODRIVER:-default (display ${DISPLAY:-none})}"
printf 'cold start to first frame: bathline %.0f ms (%s %.0f ms), bare SDL %.0f ms\n' "$(ms "$ours_start")" \
  "$shown" "$(ms "$show_start")" "$(ms "$bare_start")"
printf 'peak resident: %s %d kB, game %d kB, bare SDL %d kB\n' "$shown" "$show_kb" "$ours_kb" "$bare_kb"

if [ -n "${DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ] && command -v xdotool >/dev/null; then
  taskset -c "$core" "$ours" --frames 100000 --data-dir "$data" >/dev/null 2>&1 &
  pid=$!
  sleep 3
  win=$(xdotool search --sync --pid "$pid" 2>/dev/null | head -1 || true)
  rss() { awk '/VmRSS/ {print $2}' "/proc/$pid/status"; }
  if [ -n "$win" ]; then
    before=$(rss)
    for i in $(seq 1 2000); do xdotool windowsize "$win" $((360 + (i * 37) % 700)) $((640 + (i * 53) % 900)); done
    sleep 2
    xdotool windowsize "$win" 540 960
    sleep 2
    after=$(rss)
    printf 'resize storm (2000 resizes): resident %d kB before, %d kB after\n' "$before" "$after"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
fi
printf '%s start-up ratio %.2f\n' "$shown" "$(echo "$show_start/$bare_start" | bc -l)"
printf 'ratio=%.2f memory_ratio=%.2f game_memory_ratio=%.2f\n' "$(echo "$ours_start/$bare_start" | bc -l)" \
  "$(echo "$show_kb/$bare_kb" | bc -l)" "$(echo "$ours_kb/$bare_kb" | bc -l)"
