#!/usr/bin/env bash
# The program's own figures, from the outside, as a player's machine sees
# them: the real desktop game in a real X window under Xvfb (a virtual X
# server without a GPU, where OpenGL is Mesa's software rasteriser and the
# game draws with its surface renderer).
#
#   bench/figures.sh [--program PATH] [--starts N] [--idle-seconds S] [--memory-seconds S]
#                    [--only start|menu|table|memory]
#
# Prints one JSON object per figure:
# - start: over N starts from a fresh data folder each, the time from the
#   process's start to the first frame shown at all (the loading picture) and
#   to the first frame of the main menu, in ms (median and worst), as the game
#   logs them ("first frame of ... shown N ms after the process started";
#   the start is the kernel's record of it, so exec and the libraries count).
# - menu, table: the share of one core used while the main menu, and a level-1
#   table waiting for the human's first choice, sit idle for S seconds after a
#   warm-up, with the resident memory.
# - memory: one process playing by autoplay for S seconds of wall time
#   (default 120; 3600 for the hour), level 1 again and again from the level
#   map (optional script steps, engine/backend/ScriptRunner.h), on the script runner's manual clock (xuezhan --script: no window, the
#   same surface renderer, many times faster than real time, so an hour of wall
#   time is many hours of play). The resident memory is sampled at the start of
#   every hand: first, last, peak, and the slope over the hands after the
#   first ten (kB per hand; flat means no growth from hand to hand).
# Frame times are Google Benchmark's: bench_table (busiest table) and
# bench_level_map (the level map scrolling), built in the normal tree.
# Not part of scripts/test: it needs Xvfb (scripts/deps installs it) and takes a while.
set -euo pipefail
cd "$(dirname "$0")/.."

program=build/host/desktop/xuezhan
cli=build/tools/cli/xuezhan-cli
starts=10
idle=20
memory=120
only=''
while (($#)); do
  case "$1" in
    --program) program=$2; shift 2 ;;
    --starts) starts=$2; shift 2 ;;
    --idle-seconds) idle=$2; shift 2 ;;
    --memory-seconds) memory=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) echo "bench/figures.sh: unknown option '$1'" >&2; exit 2 ;;
  esac
done
[[ -x $program ]] || { echo "bench/figures.sh: no program at $program (build first: cmake --build build)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "bench/figures.sh: Xvfb is missing (run ./scripts/deps)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=''
game_pid=''
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

want() { [[ -z $only || $only == "$1" ]]; }

start_xvfb() {
  local number
  display=''
  for number in $(seq 90 140); do
    if [[ ! -e /tmp/.X11-unix/X$number && ! -e /tmp/.X$number-lock ]]; then display=:$number; break; fi
  done
  [[ -n $display ]] || { echo "bench/figures.sh: no free X display" >&2; exit 1; }
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
}

# launch DATA_DIR ARGS...: the game in a window, in the background (game_pid).
launch() {
  local data=$1
  shift
  mkdir -p "$data"
  DISPLAY=$display SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" --data-dir "$data" "$@" \
    >"$data/out.log" 2>&1 &
  game_pid=$!
}

stop_game() {
  [[ -n $game_pid ]] || return 0
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=''
}

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
hertz=$(getconf CLK_TCK)

# idle_figure NAME DATA_DIR ARGS...
idle_figure() {
  local name=$1 data=$2
  shift 2
  launch "$data" "$@"
  sleep 5
  kill -0 "$game_pid" 2>/dev/null || { echo "bench/figures.sh: the game ended early:" >&2; cat "$data/out.log" >&2; exit 1; }
  local t0 t1 s0 s1 scene
  t0=$(ticks "$game_pid"); s0=$(date +%s.%N)
  sleep "$idle"
  t1=$(ticks "$game_pid"); s1=$(date +%s.%N)
  local rss peak
  rss=$(rss_kb "$game_pid"); peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status")
  scene=$(grep -o 'first frame of [A-Za-z]*' "$data/xuezhan.log" | tail -n 1 | awk '{print $4}')
  stop_game
  awk -v name="$name" -v t0="$t0" -v t1="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hertz" -v rss="$rss" -v peak="$peak" \
      -v scene="$scene" 'BEGIN {
    printf "{\"figure\": \"%s\", \"screen\": \"%s\", \"seconds\": %.1f, \"cpu_percent_of_one_core\": %.2f, \"rss_mb\": %.1f, \"peak_rss_mb\": %.1f}\n",
           name, scene, s1 - s0, 100 * (t1 - t0) / hz / (s1 - s0), rss / 1024, peak / 1024
  }'
}

if want start || want menu || want table; then start_xvfb; fi

if want start; then
  : >"$work/starts.txt"
  renderer=''
  for run in $(seq "$starts"); do
    data=$work/start-$run
    launch "$data"
    for _ in $(seq 100); do
      grep -q 'first frame of MenuScene' "$data/xuezhan.log" 2>/dev/null && break
      sleep 0.1
    done
    stop_game
    first=$(grep -o 'first frame of [A-Za-z]* shown [0-9.]* ms' "$data/xuezhan.log" | head -n 1 | awk '{print $6}')
    menu=$(grep -o 'first frame of MenuScene shown [0-9.]* ms' "$data/xuezhan.log" | awk '{print $6}')
    [[ -n $first && -n $menu ]] || { echo "bench/figures.sh: start $run logged no main menu frame:" >&2; cat "$data/xuezhan.log" >&2; exit 1; }
    echo "$first $menu" >>"$work/starts.txt"
    renderer=$(grep -ho 'SDL backend: [^;]*' "$data/xuezhan.log" | head -n 1)
  done
  median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  worst() { sort -n | tail -n 1; }
  awk -v n="$starts" -v renderer="$renderer" \
      -v firstMedian="$(cut -d' ' -f1 "$work/starts.txt" | median)" -v firstWorst="$(cut -d' ' -f1 "$work/starts.txt" | worst)" \
      -v menuMedian="$(cut -d' ' -f2 "$work/starts.txt" | median)" -v menuWorst="$(cut -d' ' -f2 "$work/starts.txt" | worst)" 'BEGIN {
    gsub(/"/, "\\\"", renderer)
    printf "{\"figure\": \"start\", \"starts\": %d, \"first_frame_ms_median\": %.1f, \"first_frame_ms_worst\": %.1f, \"main_menu_ms_median\": %.1f, \"main_menu_ms_worst\": %.1f, \"renderer\": \"%s\"}\n",
           n, firstMedian, firstWorst, menuMedian, menuWorst, renderer
  }'
fi

if want menu; then
  # A second start of the same day: the daily gift was given on the first, so the menu shows no dialog.
  launch "$work/menu"; sleep 3; stop_game
  idle_figure menu "$work/menu"
fi

if want table; then
  idle_figure table "$work/table" --level 1
fi

if want memory; then
  [[ -x $cli ]] || { echo "bench/figures.sh: no $cli (build first)" >&2; exit 2; }
  data=$work/memory
  mkdir -p "$data"
  "$cli" save --data-dir "$data" --set isFirstRun=false --set single_game_coin=99999 >/dev/null
  # Level 1 from the level map; every 600 s of game time, if play came back to
  # the map (the level passed), level 1 again. A level not passed plays on,
  # hand after hand, and the steps that find no map are skipped.
  {
    echo '[{"until": {"class": "MenuScene"}}, {"frames": 2}, {"tap": {"frame": "confirm.png"}, "optional": true},'
    echo ' {"frames": 2}, {"tap": {"frame": "djcg1_x.png"}}, {"autoplay": 4}'
    for _ in $(seq 3000); do
      echo ',{"until": {"scene": "GuanKaScene"}, "timeout": 600, "optional": true}, {"frames": 2},'
      echo ' {"tap": {"class": "GuanKaSprite", "index": 0}, "optional": true}, {"frames": 2}'
    done
    echo ']'
  } >"$work/memory.json"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --script "$work/memory.json" --data-dir "$data" \
    --record "$data/hands" --seed 7 >"$data/out.log" 2>&1 &
  game_pid=$!
  : >"$work/rss.txt"
  hands=-1
  began=$(date +%s)
  t0=$(ticks "$game_pid")
  while kill -0 "$game_pid" 2>/dev/null && (($(date +%s) - began < memory)); do
    count=$( (find "$data/hands" -name 'hand-*.json' 2>/dev/null || true) | wc -l)
    if ((count != hands)); then
      hands=$count
      echo "$count $(rss_kb "$game_pid" 2>/dev/null || echo 0)" >>"$work/rss.txt"
    fi
    sleep 0.2
  done
  ended=$(date +%s)
  if kill -0 "$game_pid" 2>/dev/null; then
    alive=true
    final=$(rss_kb "$game_pid")
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status")
  else
    alive=false
    final=0
    peak=0
    echo "bench/figures.sh: the memory run ended early:" >&2
    tail -n 5 "$data/out.log" "$data/xuezhan.log" >&2
  fi
  stop_game
  awk -v seconds=$((ended - began)) -v alive="$alive" -v endRss="$final" -v peak="$peak" '
    $2 > 0 { n++; hand[n] = $1; rss[n] = $2 }
    END {
      # Least squares of resident memory against the hand number, after the first ten hands.
      for (i = 1; i <= n; i++) if (hand[i] > 10) { m++; sx += hand[i]; sy += rss[i]; sxx += hand[i] * hand[i]; sxy += hand[i] * rss[i] }
      slope = (m > 1 && m * sxx - sx * sx != 0) ? (m * sxy - sx * sy) / (m * sxx - sx * sx) : 0
      printf "{\"figure\": \"memory\", \"seconds\": %d, \"still_playing\": %s, \"hands\": %d, \"rss_mb_first_hand\": %.1f, \"rss_mb_hand_10\": %.1f, \"rss_mb_last_hand\": %.1f, \"rss_mb_end\": %.1f, \"peak_rss_mb\": %.1f, \"slope_kb_per_hand_after_10\": %.2f}\n",
             seconds, alive, (n ? hand[n] : 0), (n ? rss[1] / 1024 : 0), (n >= 11 ? rss[11] / 1024 : 0), (n ? rss[n] / 1024 : 0), endRss / 1024, peak / 1024, slope
    }' "$work/rss.txt"
  if [[ -n ${XUEZHAN_FIGURES_KEEP:-} ]]; then cp "$work/rss.txt" "$XUEZHAN_FIGURES_KEEP"; fi
fi
