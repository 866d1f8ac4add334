#!/usr/bin/env bash
# The built program in a private X server (depth 24, no TCP), driven with
# xdotool as a user would and checked through screenshots and the clipboard.
# Each scenario gets its own server; everything started here is ended on
# exit, failed or not.
#
# usage: run.sh PROGRAM PROBE
#   PROGRAM  the lenssim binary, the one scripts/run starts
#   PROBE    e2e_probe, which compares screenshots with the expected pictures
# Set LENSSIM_E2E_KEEP=1 to keep the screenshots and logs of a passing run.
set -uo pipefail

program=${1:?usage: run.sh PROGRAM PROBE}
probe=${2:?usage: run.sh PROGRAM PROBE}
work=$(mktemp -d "${TMPDIR:-/tmp}/lenssim-e2e.XXXXXX")
scenario=setup
step=setup
xvfb_pid='' wm_pid='' app_pid='' wid=''
origin=(0 0)          # the window's client area in screenshots
shot="$work/shot.png"

# Waits for graphics and the clipboard, generous so that a slow machine
# only takes longer; they never decide a check by themselves.
readonly WINDOW_WAIT=30 RUN_WAIT=90 EXIT_WAIT=30

# ---------------------------------------------------------------- plumbing

# Continued too, in case a failure came while it was held (while_busy).
stop_process() {  # pid
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null && kill -CONT "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

cleanup() {
    local status=$?
    stop_process "$app_pid"
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    if [ "$status" -ne 0 ] || [ -n "${LENSSIM_E2E_KEEP:-}" ]; then
        echo "Screenshots and logs kept in $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL [$scenario] $step: $*" >&2
    [ -f "$shot" ] && cp "$shot" "$work/failed-$scenario.png"
    [ -f "$work/$scenario.log" ] && sed 's/^/  program: /' "$work/$scenario.log" >&2
    exit 1
}

begin() {
    step=$1
    echo "  - $step"
}

# Runs the command until it succeeds; its last output explains a timeout.
wait_until() {  # seconds command...
    local seconds=$1 deadline=$((SECONDS + $1)) output
    shift
    until output=$("$@" 2>&1); do
        ((SECONDS < deadline)) || fail "not so after ${seconds} s: ${output:-$*}"
        sleep 0.2
    done
}

start_x() {  # [X resources]
    local fifo="$work/displayfd"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >"$work/xvfb-$scenario.log" 2>&1 &
    xvfb_pid=$!
    local display
    read -r -t "$WINDOW_WAIT" display <"$fifo" || fail "Xvfb reported no display number"
    export DISPLAY=":$display"
    wait_until "$WINDOW_WAIT" xdpyinfo
    [ -z "${1:-}" ] || echo "$1" | xrdb -merge || fail "xrdb refused '$1'"
}

start_wm() {
    openbox >"$work/wm-$scenario.log" 2>&1 &
    wm_pid=$!
    wait_until "$WINDOW_WAIT" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

stop_x() {
    stop_process "$app_pid"
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    app_pid='' wm_pid='' xvfb_pid=''
}

# Starts the program with extra environment and, after --, arguments; the
# tests' offscreen platform is no business of a program started in a real
# X server.
start_program() {  # [NAME=VALUE...] [-- ARGUMENT...]
    local variables=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        variables+=("$1")
        shift
    done
    [ $# -eq 0 ] || shift
    env -u QT_QPA_PLATFORM "${variables[@]}" "$program" "$@" >"$work/$scenario.log" 2>&1 &
    app_pid=$!
}

find_window() {  # title
    local found
    found=$(timeout "$WINDOW_WAIT" xdotool search --sync --onlyvisible --name "^$1\$" | head -1)
    [ -n "$found" ] || fail "no window '$1' appeared"
    echo "$found"
}

# A window manager puts the client area below its frame.
open_main_window() {
    wid=$(find_window Form1)
    local info
    info=$(xwininfo -id "$wid")
    origin=("$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
            "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")")
}

window_size() {
    xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' | paste -sd x
}

# ------------------------------------------------------------------- input

click() {  # x y  (client coordinates)
    xdotool mousemove --window "$wid" "$1" "$2" click 1
}

# Press at (x1, y1), move to (x2, y2) in some steps, release.
drag() {  # x1 y1 x2 y2 [steps]
    local x=$1 y=$2 n=${5:-5} k moves=()
    for ((k = 1; k <= n; k++)); do
        moves+=(mousemove --window "$wid" $((x + ($3 - x) * k / n)) $((y + ($4 - y) * k / n)) sleep 0.02)
    done
    xdotool mousemove --window "$wid" "$x" "$y" mousedown 1 "${moves[@]}" mouseup 1
}

# Selects a field's text and copies it, then reads the clipboard. A marker
# put there first tells a copy that never happened from a stale one; the
# xclip that holds it ends when the program takes the clipboard over, or
# with the X server.
read_field() {  # x y
    printf 'nothing copied' | xclip -selection clipboard -i 2>/dev/null
    click "$1" "$2"
    xdotool windowfocus --sync "$wid" key ctrl+a ctrl+c
    wait_until 10 bash -c '[ "$(timeout 5 xclip -o -selection clipboard)" != "nothing copied" ]'
    timeout 5 xclip -o -selection clipboard
}

# Client coordinates of the controls: Panel1 at (8, 8), Panel2 at (8, 464).
start() { click 76 500; }
clear_display() { click 180 500; }
ende() { click 708 500; }
info2() { click 604 516; }
program_from_info1() { click 428 676; }
program_from_info2() { click 388 492; }
read_brightness() { read_field 500 498; }
read_x_readout() { read_field 684 437; }
# ScrollBar1 spans x 84..660 at y 433..444; its arrows are 12 px long.
hscroll_add_arrow() { click 655 439; }

# Thumb centres, from the style's geometry: 12 px arrows, 12 px thumb.
hthumb_x() { echo $((84 + 12 + ($1 + 340) * (577 - 36) / 680 + 6)); }
vthumb_y() { echo $((74 + 12 + ($1 + 120) * (297 - 36) / 240 + 6)); }

# A run takes a few milliseconds, less than the gap between two of xdotool's
# events. As on a busy machine, the program is held while the input queues
# up; its first event then starts a run whose first event pump takes the
# rest, which so arrives during the run.
while_busy() {  # command...
    kill -STOP "$app_pid"
    "$@"
    sleep 0.3   # for the X server to pass on what xdotool sent
    kill -CONT "$app_pid"
}

start_twice() { xdotool mousemove --window "$wid" 76 500 click --repeat 2 --delay 0 1; }
start_and_end() { start; ende; }
start_and_minimise() {
    start
    timeout "$WINDOW_WAIT" xdotool windowminimize --sync "$wid"
    timeout "$WINDOW_WAIT" xdotool windowactivate --sync "$wid" 2>>"$work/wm-$scenario.log"
}

# One move, so that the lens changes once, during the run or after it.
start_and_drag() {  # thumb x, to x
    start
    xdotool mousemove --window "$wid" "$1" 439 mousedown 1 mousemove --window "$wid" "$2" 439 mouseup 1
}

# Through the window manager; --sync waits until the window is unmapped and
# mapped again.
minimise_and_restore() {
    timeout "$WINDOW_WAIT" xdotool windowminimize --sync "$wid" || fail "could not minimise"
    timeout "$WINDOW_WAIT" xdotool windowactivate --sync "$wid" 2>>"$work/wm-$scenario.log" || fail "could not restore"
}

# ------------------------------------------------------------------ checks

screenshot() {
    import -window root "PNG24:$shot" || fail "no screenshot"
}

# The probe draws in the X server too (the command bar), as the program does.
looks() {  # probe command and arguments after the screenshot
    screenshot
    env -u QT_QPA_PLATFORM "$probe" "$1" "$shot" "${origin[@]}" "${@:2}"
}

expect_look() {  # probe command and arguments
    wait_until "$RUN_WAIT" looks "$@"
}

expect_field() {  # expected text, reader
    local got
    got=$("$2") || fail "could not copy the field"
    echo "    read '$got'"
    [ "$got" = "$1" ] || fail "the field reads '$got', expected '$1'"
}

# "-0.69" -> -69
hundredths() { awk -v t="$1" 'BEGIN { gsub(",", ".", t); printf "%d\n", (t < 0 ? t * 100 - 0.5 : t * 100 + 0.5) }'; }

# The reading once the run in progress has ended: no longer "wait".
settled_reading() {
    local deadline=$((SECONDS + RUN_WAIT)) reading
    while reading=$(read_brightness) || fail "could not copy the brightness field"; [ "$reading" = wait ]; do
        ((SECONDS < deadline)) || fail "still tracing after ${RUN_WAIT} s"
        sleep 0.2
    done
    echo "$reading"
}

# The wiped display or the finished picture, both at this position.
looks_settled() {  # x y
    screenshot
    "$probe" reference "$shot" "${origin[@]}" "$1" "$2" || "$probe" lensed "$shot" "${origin[@]}" "$1" "$2" gray
}

expect_exit() {
    local deadline=$((SECONDS + EXIT_WAIT)) status
    while kill -0 "$app_pid" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program is still running ${EXIT_WAIT} s after Ende"
        sleep 0.2
    done
    wait "$app_pid"
    status=$?
    app_pid=''
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# --------------------------------------------------------------- scenarios

# The way through the program without a window manager.
scenario_main() {
    start_x
    start_program LC_ALL=C.UTF-8
    open_main_window

    begin "the first information page is on top"
    expect_look picture 40 16 info1

    begin "zum Programm shows the reference picture and the marker"
    program_from_info1
    expect_look reference -70 -20
    expect_field "-0.70" read_x_readout

    begin "the command bar reads in German"
    expect_look bar de
    looks bar en >/dev/null && fail "the command bar looks as it does in English"

    begin "Start shows the lensed picture, a silver ring, the disc and the axes"
    start
    expect_look lensed -70 -20 silver
    expect_field "1.67" read_brightness

    begin "the arrow of the horizontal bar wipes the display and moves the marker"
    hscroll_add_arrow
    expect_look reference -69 -20
    expect_field "-0.69" read_x_readout

    begin "dragging the horizontal thumb moves the lens about 150 steps"
    drag "$(hthumb_x -69)" 439 $(($(hthumb_x -69) + 120)) 441
    local x
    x=$(hundredths "$(read_x_readout)")
    ((x > 60 && x < 100)) || fail "the readout says $x after the drag"
    expect_look reference "$x" -20

    begin "dragging the vertical thumb past its end puts the lens at the bottom"
    drag 739 "$(vthumb_y -20)" 740 420
    expect_look reference "$x" 120

    begin "Start again: the picture for the new position, the ring now gray"
    start
    expect_look lensed "$x" 120 gray
    expect_field "$("$probe" reading "$x" 120)" read_brightness

    begin "a second Start while the first one runs"
    click 380 439   # the track: a page step back towards the middle
    x=$(hundredths "$(read_x_readout)")
    while_busy start_twice
    expect_look lensed "$x" 120 gray
    expect_field "$("$probe" reading "$x" 120)" read_brightness

    begin "dragging the thumb while the program traces"
    local before=$x
    while_busy start_and_drag "$(hthumb_x "$x")" 30
    x=$(hundredths "$(read_x_readout)")
    ((x == -340)) || fail "the readout says $x after dragging to the left end"
    expect_settled_on "$before" 120 "$x" 120

    begin "Info 2 covers the display, zum Programm wipes it"
    info2
    expect_look picture 40 48 info2
    program_from_info2
    expect_look reference "$x" 120

    begin "Ende ends the program with status 0"
    ende
    expect_exit
    stop_x
}

# A run the user interrupted: once it has settled, display and reading
# belong together, either the finished picture at the final position or the
# wiped display with the reading of the position the run started at.
expect_settled_on() {  # run's x y, final x y
    local reading
    reading=$(settled_reading) || exit 1
    if looks lensed "$3" "$4" gray >/dev/null; then
        echo "    the move came during the run, which started over"
        [ "$reading" = "$("$probe" reading "$3" "$4")" ] || fail "reading $reading under the picture at $3,$4"
    else
        echo "    the move came after the run"
        expect_look reference "$3" "$4"
        [ "$reading" = "$("$probe" reading "$1" "$2")" ] || fail "reading $reading after the run at $1,$2"
    fi
}

# A window manager maximises and frames the window and can minimise it.
scenario_window_manager() {
    start_x
    start_wm
    start_program LC_ALL=C.UTF-8
    open_main_window

    begin "maximised and framed, the window still works"
    expect_look picture 40 16 info1
    program_from_info1
    expect_look reference -70 -20
    start
    expect_look lensed -70 -20 silver

    begin "minimise and restore wipe the display"
    minimise_and_restore
    expect_look reference -70 -20
    expect_field "1.67" read_brightness

    begin "minimised while it traces, restored"
    while_busy start_and_minimise
    local reading
    reading=$(settled_reading) || exit 1
    [ "$reading" = "1.67" ] || fail "the reading is $reading after the interrupted run"
    wait_until "$RUN_WAIT" looks_settled -70 -20
    if "$probe" lensed "$shot" "${origin[@]}" -70 -20 gray >/dev/null; then
        echo "    restored before the run ended: its picture shows"
    else
        echo "    the run ended while minimised; restoring wiped the display"
    fi

    begin "Ende ends the program with status 0"
    ende
    expect_exit
    stop_x
}

# An unknown style is reported; the program then goes on with the default look.
scenario_missing_style() {
    start_x
    start_program LC_ALL=C.UTF-8 LENSSIM_STYLE=Gibt-Es-Nicht

    begin "the error box appears before the window"
    local box
    box=$(find_window Fehler)
    [ -z "$(xdotool search --onlyvisible --name '^Form1$')" ] || fail "the window opened before the box was closed"

    # The button is "S&chließen"; its shortcut closes the box.
    begin "closed with its button's shortcut, the window opens in the default look"
    xdotool windowfocus --sync "$box" key alt+c
    open_main_window
    program_from_info1
    expect_look reference -70 -20
    [ "$(looks pixel 13 534)" = "65,65,65" ] || fail "the command bar is $(looks pixel 13 534), not the default 65,65,65"

    begin "and works"
    start
    expect_look lensed -70 -20 silver
    expect_field "1.67" read_brightness
    ende
    expect_exit
    stop_x
}

# A locale with a decimal comma and its own minus sign.
scenario_swedish() {
    start_x
    start_program LC_ALL=sv_SE.UTF-8
    open_main_window
    program_from_info1

    begin "the readouts keep the hyphen-minus and take the decimal comma"
    expect_field "-0,70" read_x_readout
    start
    expect_look lensed -70 -20 silver
    expect_field "1,67" read_brightness

    begin "Ende while a run traces ends the program with status 0"
    while_busy start_and_end
    expect_exit
    stop_x
}

# A screen scale in the environment and in the X resources changes nothing.
scenario_scaled() {
    start_x "Xft.dpi: 192"
    start_program LC_ALL=C.UTF-8 QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=2
    open_main_window

    begin "the window and the display keep their sizes in device pixels"
    [ "$(window_size)" = "894x896" ] || fail "the window is $(window_size)"
    program_from_info1
    expect_look reference -70 -20
    # Just right of and below the display lies the panel again.
    local panel
    panel=$(looks pixel 20 224)
    [ "$(looks pixel 724 224)" = "$panel" ] && [ "$(looks pixel 374 424)" = "$panel" ] ||
        fail "the display reaches beyond 700 x 400"
    start
    expect_look lensed -70 -20 silver

    begin "Löschen wipes the display"
    clear_display
    expect_look reference -70 -20
    ende
    expect_exit
    stop_x
}

# English, asked for on the command line: the pages and the captions in
# English, the same pictures in the display and the same reading.
scenario_english() {
    start_x
    start_program LC_ALL=C.UTF-8 -- --lang en
    open_main_window

    begin "the first information page is the English one"
    expect_look picture 40 16 info1_en

    begin "the display shows what it shows in German; the command bar reads in English"
    program_from_info1
    expect_look reference -70 -20
    expect_look bar en
    looks bar de >/dev/null && fail "the command bar looks as it does in German"
    expect_field "-0.70" read_x_readout
    start
    expect_look lensed -70 -20 silver
    expect_field "1.67" read_brightness

    begin "the second information page is the English one"
    info2
    expect_look picture 40 48 info2_en
    program_from_info2
    expect_look reference -70 -20
    ende
    expect_exit

    begin "a missing style is reported in English"
    start_program LC_ALL=C.UTF-8 LENSSIM_STYLE=Gibt-Es-Nicht -- --lang en
    local box
    box=$(find_window Error)
    xdotool windowfocus --sync "$box" key alt+c
    open_main_window
    program_from_info1
    expect_look reference -70 -20
    ende
    expect_exit

    begin "an unknown language: one German line and status 2, before any window (no display needed)"
    local said status
    said=$(env -u QT_QPA_PLATFORM -u DISPLAY "$program" --lang fr 2>&1)
    status=$?
    [ "$status" -eq 2 ] || fail "the program ended with status $status"
    [ "$said" = "lenssim: unbekannte Sprache „fr“ (vorhanden: de, en)" ] || fail "it said '$said'"
    stop_x
}

run_scenario() {
    scenario=$1
    echo "scenario $scenario"
    "scenario_$1"
}

started=$SECONDS
for name in ${LENSSIM_E2E_SCENARIOS:-main missing_style swedish scaled window_manager english}; do
    run_scenario "$name"
done
echo "all scenarios passed in $((SECONDS - started)) s"
