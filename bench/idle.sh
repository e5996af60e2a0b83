#!/usr/bin/env bash
# Idle cost of the real desktop game in a real X window: processor time and
# resident memory of the program under Xvfb (a virtual X server without a
# GPU, where OpenGL is Mesa's software rasteriser), after a warm-up.
#
#   bench/idle.sh [--program PATH] [--warmup S] [--seconds S] [-- GAME OPTIONS...]
#
# Prints one JSON object: the share of one core used over the measured
# seconds, the resident memory at the end and its peak, and the renderer the
# game chose (from its log). Not part of scripts/test: it needs Xvfb
# (scripts/deps installs it) and takes a while.
set -euo pipefail
cd "$(dirname "$0")/.."

program=build/host/desktop/xuezhan
warmup=5
seconds=20
while (($#)); do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "bench/idle.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done
if [[ ! -x $program ]]; then
  echo "bench/idle.sh: no program at $program (build first: cmake --build build)" >&2
  exit 2
fi
command -v Xvfb >/dev/null || { echo "bench/idle.sh: Xvfb is missing (run ./scripts/deps)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=''
game_pid=''
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=''
for number in $(seq 90 140); do
  if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then display=:$number; break; fi
done
[[ -n $display ]] || { echo "bench/idle.sh: no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done

DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XUEZHAN_DATA_DIR=$work/data \
  "$program" "$@" >"$work/out.log" 2>&1 &
game_pid=$!
sleep "$warmup"
kill -0 "$game_pid" 2>/dev/null || { echo "bench/idle.sh: the game ended early:" >&2; cat "$work/out.log" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hertz=$(getconf CLK_TCK)
start_ticks=$(ticks)
start_time=$(date +%s.%N)
sleep "$seconds"
end_ticks=$(ticks)
end_time=$(date +%s.%N)
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status")
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status")
renderer=$(grep -ho 'SDL backend: [^;]*' "$work/data/xuezhan.log" "$work/out.log" 2>/dev/null | head -n 3 | paste -sd '|' - || true)

awk -v t0="$start_ticks" -v t1="$end_ticks" -v s0="$start_time" -v s1="$end_time" -v hz="$hertz" \
    -v rss="$rss_kb" -v peak="$peak_kb" -v renderer="$renderer" -v program="$program" 'BEGIN {
  gsub(/"/, "\\\"", renderer)
  printf "{\"program\": \"%s\", \"seconds\": %.1f, \"cpu_percent_of_one_core\": %.1f, \"rss_mb\": %.1f, \"peak_rss_mb\": %.1f, \"renderer\": \"%s\"}\n",
         program, s1 - s0, 100 * (t1 - t0) / hz / (s1 - s0), rss / 1024, peak / 1024, renderer
}'
