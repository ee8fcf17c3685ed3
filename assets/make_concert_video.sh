#!/usr/bin/env bash
# Makes the concert video shipped with the app: a star field flying past the viewer over a slowly
# drifting nebula, with a soft chord pad and a bell arpeggio as its sound track.
#
# Everything is computed by ffmpeg filters from formulas (no random sources, no outside files), so
# running the script again gives the same picture and sound. Needs Debian's ffmpeg (with libx264).
#
#   assets/make_concert_video.sh [OUTPUT]     (default: assets/star_field_fly_v03.mp4)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
output="${1:-$here/star_field_fly_v03.mp4}"

WIDTH=1280
HEIGHT=720
FPS=30
SECONDS_LONG=30
CHORD_SECONDS=7.5          # four chords, one bar each
FADE_SECONDS=1.5

# --- Picture --------------------------------------------------------------------------------------
# Stars sit on the wall of a tunnel around the viewer's line of flight. In polar screen coordinates
# (r, angle) a star at depth z shows at r = K / z, so a pixel at radius r looks at depth K / r. The
# tunnel is cut into SECTORS wedges and unit depth cells; a hash of (wedge, cell) decides whether the
# cell holds a star and where in the cell it sits. Each wedge gets its own depth phase so that the
# stars of one depth do not line up in rings. Stars brighten as they come near, and stretch along
# their path by the distance they travel in one frame (the motion blur of a flight).
K=500                      # tunnel radius times focal length, in pixels
SPEED=0.7                  # depth cells per second
SECTORS=360
DENSITY=0.3                # share of cells that hold a star

phase="mod(sin(floor(ld(3))*3.7311)*9631.77,1)"
stars="st(0,X-W/2);st(1,Y-H/2);st(2,hypot(ld(0),ld(1))+0.5);\
st(3,(atan2(ld(1),ld(0))+PI)/(2*PI)*$SECTORS);\
st(4,$K/ld(2)+$SPEED*T+$phase);\
st(5,mod(sin(floor(ld(3))*12.9898+floor(ld(4))*78.233)*43758.5453,1));\
if(lt(ld(5),$DENSITY),\
st(6,0.2+0.6*mod(ld(5)*17.17,1));\
st(7,floor(ld(4))+0.3+0.4*mod(ld(5)*31.7,1)-$SPEED*T-$phase);\
st(8,$K/max(ld(7),0.001));\
st(9,0.5+ld(2)/400);\
(120+135*mod(ld(5)*7.77,1))\
*exp(-pow(abs(mod(ld(3),1)-ld(6))*2*PI*ld(2)/$SECTORS/ld(9),2))\
*exp(-pow((ld(2)-ld(8))/(ld(9)+$SPEED*ld(8)*ld(8)/$K/$FPS),2))\
*min(1,pow(ld(2)/220,2)),0)"

# The nebula is smooth, so it is computed at an eighth of the size and scaled up.
nebula_w=$((WIDTH / 8))
nebula_h=$((HEIGHT / 8))
cloud="(0.5+0.5*sin(X/11+T*0.11)*sin(Y/7-T*0.07))*(0.5+0.5*sin((X+Y)/17-T*0.05))"
nebula="geq=r='34*$cloud':g='8+10*sin(X/23+Y/19+T*0.03)*$cloud':b='26+30*$cloud*(0.6+0.4*sin(Y/13+T*0.09))'"

fade_out_start=$(awk "BEGIN { print $SECONDS_LONG - $FADE_SECONDS }")
video_graph="\
nullsrc=s=${WIDTH}x${HEIGHT}:r=$FPS:d=$SECONDS_LONG,format=gray,geq=lum='$stars',format=gbrp[stars];\
nullsrc=s=${nebula_w}x${nebula_h}:r=$FPS:d=$SECONDS_LONG,format=gbrp,$nebula,\
scale=${WIDTH}:${HEIGHT}:flags=bicubic,format=gbrp[nebula];\
[nebula][stars]blend=all_mode=screen,\
fade=t=in:st=0:d=$FADE_SECONDS,fade=t=out:st=$fade_out_start:d=$FADE_SECONDS,format=yuv420p[v]"

# --- Sound ----------------------------------------------------------------------------------------
# A pad of four chords (A minor, F, C, G), each tone a pair of slightly detuned sines for a chorus,
# cross-faded over a second from one bar to the next; above it a bell plays the chord's tones in
# turn, an octave up, each note dying away. A two-tap echo gives the room.
chords=(
  "110.00 220.00 261.63 329.63"
  "87.31 174.61 220.00 261.63"
  "130.81 261.63 329.63 392.00"
  "98.00 196.00 246.94 293.66"
)

# Weight of bar k at time t: rises over 1 s around the bar's start, falls around its end.
bar_weight() {
  local k=$1
  local start end
  start=$(awk "BEGIN { print $k * $CHORD_SECONDS }")
  end=$(awk "BEGIN { print ($k + 1) * $CHORD_SECONDS }")
  if [ "$k" -eq 0 ]; then
    echo "clip(($end+0.5-t),0,1)"
  elif [ "$k" -eq $((${#chords[@]} - 1)) ]; then
    echo "clip((t-$start+0.5),0,1)"
  else
    echo "clip((t-$start+0.5),0,1)*clip(($end+0.5-t),0,1)"
  fi
}

pad=""
for k in "${!chords[@]}"; do
  tones=""
  for f in ${chords[$k]}; do
    tones+="+sin(2*PI*$f*t)+sin(2*PI*$f*1.004*t+1)"
  done
  pad+="+$(bar_weight "$k")*(${tones#+})"
done
pad="0.11*(${pad#+})*(0.85+0.15*sin(2*PI*0.25*t))"

# The bell: four notes a bar, one every CHORD_SECONDS / 4, nested as a table over the note index.
note_seconds=$(awk "BEGIN { print $CHORD_SECONDS / 4 }")
bell_freq="0"
for ((k = ${#chords[@]} - 1; k >= 0; k--)); do
  read -r -a tones <<< "${chords[$k]}"
  for ((n = 3; n >= 0; n--)); do
    index=$((k * 4 + n))
    freq=$(awk "BEGIN { print ${tones[$(((n + 1) % 4))]} * 2 }")
    bell_freq="if(lt(floor(t/$note_seconds),$((index + 1))),$freq,$bell_freq)"
  done
done
bell="0.25*sin(2*PI*($bell_freq)*t)*exp(-2.2*mod(t,$note_seconds))*(1-exp(-60*mod(t,$note_seconds)))"
# Alternate the bell between the left and the right side, note by note.
bell_left="$bell*(0.35+0.3*mod(floor(t/$note_seconds),2))"
bell_right="$bell*(0.65-0.3*mod(floor(t/$note_seconds),2))"

audio_graph="\
aevalsrc=exprs='$pad+$bell_left|$pad+$bell_right':s=44100:d=$SECONDS_LONG:c=stereo,\
aecho=0.8:0.6:110|230:0.3|0.18,\
afade=t=in:st=0:d=$FADE_SECONDS,afade=t=out:st=$fade_out_start:d=$FADE_SECONDS,\
alimiter=limit=0.9[a]"

# --- Encode ---------------------------------------------------------------------------------------
# H.264 and AAC in MP4 with the index at the front; the bit rate cap keeps the file under 4 MB.
ffmpeg -hide_banner -loglevel error -y -filter_threads "${FFMPEG_THREADS:-$(nproc)}" -threads "${FFMPEG_THREADS:-0}" \
  -filter_complex "$video_graph;$audio_graph" -map "[v]" -map "[a]" \
  -c:v libx264 -preset slow -crf 27 -maxrate 900k -bufsize 1800k -profile:v high -pix_fmt yuv420p \
  -g $((FPS * 2)) \
  -c:a aac -b:a 128k \
  -t "$SECONDS_LONG" -movflags +faststart -map_metadata -1 -fflags +bitexact \
  -flags:v +bitexact -flags:a +bitexact \
  "$output"

echo "wrote $output ($(stat -c %s "$output") bytes)"
