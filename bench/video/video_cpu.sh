#!/usr/bin/env bash
# CPU of the concert video in the real window under Xvfb, side by side with mpv alone playing the
# same file in a window of the same size on the same display (its GL output on the same software
# GL, and its X11 output). Usage: bench/video/video_cpu.sh [ORVANE_BINARY] [SECONDS]
# Run from the repository root; installs what it needs (Xvfb, xdotool, mpv, x11-utils).
source "$(dirname "$0")/../../scripts/lib.sh"
orvane_install_packages xdotool mpv x11-utils
binary=${1:-build/release/driver/orvane}
seconds=${2:-10}
video=assets/star_field_fly_v03.mp4
display=:$((90 + RANDOM % 9))
data=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$data"' EXIT

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Share of one core used by `pid` over `seconds`, from its user and system ticks.
cpu_share() {
  local pid=$1 ticks before after
  ticks=$(getconf CLK_TCK)
  before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  awk -v d=$((after - before)) -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.0f%%", 100 * d / t / s }'
}

# "name ticks" for every thread of `pid`.
thread_ticks() {
  for task in /proc/"$1"/task/*; do
    awk '{ sub(/^[0-9]+ \(/, ""); name = $0; sub(/\).*/, "", name); n = split($0, f, " "); print name "\t" f[n - 52 + 14] + f[n - 52 + 15] }' "$task/stat" 2>/dev/null
  done | awk -F'\t' '{ ticks[$1] += $2 } END { for (n in ticks) print n "\t" ticks[n] }' | sort
}

# Clicks the point (x, y) of the app's 1080x1920 stage in its window.
tap_stage() {
  local window=$1 x=$2 y=$3 width height
  eval "$(xdotool getwindowgeometry --shell "$window")"
  width=$WIDTH height=$HEIGHT
  xdotool mousemove --window "$window" $((x * width / 1080)) $((y * height / 1920)) click 1
}

# A launch now and then ignores its first clicks; it is started again until the video plays (the
# window turns landscape).
for attempt in 1 2 3 4 5 6; do
  "$binary" --data-dir "$data" >/dev/null 2>&1 &
  app=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$app" --onlyvisible 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "no window of $binary" >&2; exit 1; }
  sleep 2
  tap_stage "$window" 540 1380 # Home: Concert Experience
  sleep 2.5
  tap_stage "$window" 540 1230 # Play
  sleep 3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" -gt "$HEIGHT" ] && break
  echo "launch $attempt did not start the video; again" >&2
  kill "$app"; wait "$app" 2>/dev/null || true
done
eval "$(xdotool getwindowgeometry --shell "$window")"
size="${WIDTH}x${HEIGHT}"
threads_before=$(thread_ticks "$app")
app_cpu=$(cpu_share "$app")
threads_after=$(thread_ticks "$app")
kill "$app"; wait "$app" 2>/dev/null || true

mpv_cpu() {
  mpv --no-config --really-quiet --ao=null --loop-file=inf --geometry="$size" --vo="$1" --gpu-sw=yes "$video" >/dev/null 2>&1 &
  local player=$!
  sleep 3
  cpu_share "$player"
  kill "$player"; wait "$player" 2>/dev/null || true
}
gpu_cpu=$(mpv_cpu gpu)
x11_cpu=$(mpv_cpu x11)

echo "| concert video, ${seconds} s, window ${size} | CPU (share of one core) |"
echo "|---|---|"
echo "| orvane | $app_cpu |"
echo "| mpv --vo=gpu (software GL) | $gpu_cpu |"
echo "| mpv --vo=x11 | $x11_cpu |"
# The fairest floor is mpv's cheapest output on this display (X11: no GL, as the app's software
# renderer), not its GL output on llvmpipe.
echo "| orvane / mpv --vo=x11 | $(awk -v a="${app_cpu%\%}" -v b="${x11_cpu%\%}" 'BEGIN { if (b > 0) printf "%.2fx", a / b }') |"
echo
echo "orvane by thread (share of one core):"
join -t $'\t' <(echo "$threads_before") <(echo "$threads_after") |
  awk -F'\t' -v t="$(getconf CLK_TCK)" -v s="$seconds" '{ d = $3 - $2; if (d > 0) printf "  %-18s %.0f%%\n", $1, 100 * d / t / s }' | sort -k2 -t% -rn
