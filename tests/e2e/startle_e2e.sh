#!/usr/bin/env bash
# The sleeping cat is startled at the tick after the pointer moves farther
# than its travel distance, also where the pointer's moves raise no input
# event: on Xvfb, absolute XTest moves (xdotool mousemove) raise no raw
# motion. With 300 ms ticks and a travel distance of 40, the pointer jumps
# 300 pixels inside the cat window eight times so, then four times by
# relative XTest moves, which raise raw motion as a mouse's do, each time
# once the cat has run there and fallen asleep again. The window's pixels
# are read every 50 ms (cat_watch): the first change after each move must
# be the startled cat, within two ticks. Once a move was heard the sleeping
# cat's ticks are slept through again: before each of the last three moves
# the program wakes less than half as often as while no move was heard.
#   startle_e2e.sh PURRL_BINARY ARTIFACT_DIR CAT_WATCH_BINARY
# Exit codes: 0 passed, 1 failed, 77 skipped (tools of the X desktop missing).
set -uo pipefail

usage="usage: startle_e2e.sh PURRL_BINARY ARTIFACT_DIR CAT_WATCH_BINARY"
purrl=${1:?$usage}
art=${2:?$usage}
watch=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_common.sh"
e2e_need_tools Xvfb openbox xdotool xwininfo import convert
[ -x "$watch" ] || { echo "FAIL: no cat_watch helper at $watch"; exit 1; }
watch=$(realpath "$watch")
e2e_fresh_run
watch_pid=
trap 'e2e_cleanup watch_pid' EXIT

tick_ms=300
moves=8
mouse_moves=4
# The first change after a move comes at the next tick: within two ticks,
# with a sample's period and the move's own time to spare.
most_ms=$((2 * tick_ms + 100))
reg=$XDG_CONFIG_HOME/purrl/user.reg
mkdir -p "$(dirname "$reg")"
# No background picture: the cat is what differs from the field's grey.
printf '%s\r\n' REGEDIT4 '' '[HKEY_CURRENT_USER\Software\Brindlewood\Whisk!]' \
  '"TravelDistance"=dword:00000028' '"UpdateFrequency"=dword:0000012c' \
  '"BackgroundImage"=dword:00000000' '"EnableSound"=dword:00000000' \
  '"WindowPos"="0,1,-1,-1,-1,-1,100,60,900,660"' >"$reg"

e2e_start_desktop --size 1280x800 --no-panel
xdotool mousemove 250 380
"$purrl" >>"$art/purrl.log" 2>&1 &
purrl_pid=$!
main=$(timeout 15 xdotool search --sync --onlyvisible --name '^Purrl!$' 2>/dev/null | head -n1)
[ -n "$main" ] || die "the window \"Purrl!\" did not appear"
# The cat window: the tallest child of the main window (the other is the
# menu bar).
view=$(xwininfo -id "$main" -children |
  awk '/^ +0x/ && match($0, /[0-9]+x[0-9]+\+/) {split(substr($0, RSTART, RLENGTH), s, /[x+]/);
       if (s[2] > h) {h = s[2]; w = $1}} END {print w}')
[ -n "$view" ] || die "no cat window in the main window"
read -r vx vy vw vh <<<"$(geom "$view")"
echo "cat window ${vw}x$vh+$vx+$vy"
# Two places 300 pixels apart in the cat window.
ax=$((vx + vw / 2 - 150)) bx=$((vx + vw / 2 + 150)) py=$((vy + vh / 2))
import -window "$view" "$art/field.png"
field=$(pixel "$art/field.png" 1 1)
[ -n "$field" ] || die "no field colour"
samples=$art/samples.txt
"$watch" "$view" "0x${field#\#}" 50 >"$samples" 2>>"$art/watch.log" &
watch_pid=$!
xdotool mousemove "$ax" "$py"

# The cat's look in a sample: its pixel count and its box's size.
looks_since() { awk -v t="$1" '$1 >= t {print $2 "/" $3 "x" $4}' "$samples"; }
now_ms() { date +%s%3N; }
# asleep SECONDS: for the last SECONDS every sample showed a sleeping cat
# (one of the looks in $sleeping) in one place.
asleep() {
  local since
  since=$(($(now_ms) - $1 * 1000))
  awk -v t="$since" -v ok="$sleeping" '
    BEGIN {n = split(ok, s, " "); for (i = 1; i <= n; i++) want[s[i]] = 1}
    $1 >= t {k++; if (!(($2 "/" $3 "x" $4) in want)) bad = 1; at[$5 "," $6] = 1}
    END {c = 0; for (p in at) c++; exit !(k >= 10 * 1 && !bad && c == 1)}' "$samples"
}

# The sleeping cat's looks, learnt at its first sleep: its breaths (two
# looks) in one place for 3 s.
sleeping=
for _ in $(seq 40); do
  sleep 0.5
  since=$(($(now_ms) - 3000))
  cand=$(awk -v t="$since" '$1 >= t {print $2 "/" $3 "x" $4, $5 "," $6}' "$samples" | sort -u)
  [ "$(cut -d' ' -f2 <<<"$cand" | sort -u | wc -l)" = 1 ] || continue
  [ "$(wc -l <<<"$cand")" -le 2 ] || continue
  # Asleep, not seated: seated and washing alternate within a second.
  sleeping=$(cut -d' ' -f1 <<<"$cand" | tr '\n' ' ')
  break
done
[ -n "$sleeping" ] || die "the cat did not fall asleep by the pointer"
echo "the sleeping cat looks: $sleeping"
shot 00-asleep

# The program's main thread's wake-ups so far.
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$purrl_pid/task/$purrl_pid/status"; }

delays=() firsts=() rates=()
for k in $(seq 1 $((moves + mouse_moves))); do
  if [ $((k % 2)) = 1 ]; then x=$bx; else x=$ax; fi
  # Asleep for long enough that the ticks may be slept through.
  poll 200 asleep 3 || { shot "$k-not-asleep"; die "move $k: the cat did not sleep again"; }
  # Eight ticks of the sleeping cat: how often the program woke.
  w0=$(wakeups)
  sleep $((8 * tick_ms / 1000)).$((8 * tick_ms % 1000))
  rates+=("$(awk -v n=$(($(wakeups) - w0)) 'BEGIN {printf "%.2f", n / 8}')")
  t0=$(now_ms)
  if [ "$k" -le "$moves" ]; then
    xdotool mousemove "$x" "$py"
  else
    # As a mouse moves it: a relative XTest move raises raw motion.
    xdotool mousemove_relative -- $((x - (x == ax ? bx : ax))) 0
  fi
  first=
  for _ in $(seq 15); do
    sleep 0.1
    first=$(awk -v t="$t0" -v ok="$sleeping" '
      BEGIN {n = split(ok, s, " "); for (i = 1; i <= n; i++) want[s[i]] = 1}
      $1 >= t && !(($2 "/" $3 "x" $4) in want) {print $1, $2 "/" $3 "x" $4; exit}' "$samples")
    [ -n "$first" ] && break
  done
  [ -n "$first" ] || { fail "move $k: the cat was not startled within 1.5 s"; delays+=(none); continue; }
  shot "$(printf '%02d' "$k")-startled"
  read -r t1 look <<<"$first"
  delays+=($((t1 - t0)))
  firsts+=("$look")
  echo "move $k to $x: first change after $((t1 - t0)) ms ($look)"
  [ $((t1 - t0)) -le "$most_ms" ] ||
    fail "move $k: the cat was startled $((t1 - t0)) ms after the move (at most $most_ms: two ticks)"
done
echo "delays (ms): ${delays[*]}"
echo "wake-ups a tick while asleep, before each move: ${rates[*]}"
unheard=$(printf '%s\n' "${rates[@]:1:$((moves - 1))}" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
for k in $(seq $((moves + 2)) $((moves + mouse_moves))); do
  awk -v r="${rates[$((k - 1))]}" -v u="$unheard" 'BEGIN {exit !(r < u / 2)}' ||
    fail "before move $k the program woke ${rates[$((k - 1))]} times a tick, not less than half the $unheard while no move was heard: the ticks must be slept through once, and only once, a move was heard"
done
# Every first change was the same picture: the startled cat, not a yawn.
[ "$(printf '%s\n' "${firsts[@]}" | sort -u | wc -l)" -le 1 ] ||
  fail "the first changes after the moves differ: ${firsts[*]}"
finish
