#!/usr/bin/env bash
# torus run headless from input scripts: its ends, its first frame and flights with the keys, the
# mouse and the CyberMan, each picture compared byte for byte with its stored copy.
#   end_to_end.sh CASE PROGRAM MODELS
# With TALON_UPDATE_GOLDEN=1 the pictures are stored instead of compared.
set -euo pipefail
case_name="$1"
program="$2"
models="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../testing/end_to_end.sh"

# run SCRIPT-TEXT: runs the program with that script; sets $status.
run() {
  printf '%b' "$1" > script.txt
  set +e
  TALON_HOST=headless TALON_SCRIPT=script.txt "$program" > stdout.txt 2> stderr.txt
  status=$?
  set -e
}

case "$case_name" in
  first_frame)
    # The key at the banner is the first one Handle_key reads: a picture of the first frame.
    cp "$models/torus.3d" .
    run '0 keys p\n3 keys q\n'
    expect_status 0
    expect_last_log_line "Program terminated normally by user"
    expect_golden pic0.pcx first_frame.pcx
    ;;
  quit_at_banner)
    cp "$models/torus.3d" .
    run '0 keys q\n'
    expect_status 0
    expect_last_log_line "Program terminated normally by user"
    [ "$(wc -l < OUTPUT.LOG)" -eq 1 ] || fail "OUTPUT.LOG holds more than the one line"
    ;;
  missing_model)
    # The halt line repeats the log's last line, so a person at the terminal sees why.
    run '0 keys q\n'
    expect_status 2
    expect_last_log_line "Runtime error 2: file not found (torus.3d)"
    grep -q "^talon: exit code 2 (messages in .*OUTPUT.LOG): Runtime error 2: file not found (torus.3d)$" \
      stderr.txt || fail "the halt line does not say why: $(cat stderr.txt)"
    ;;
  bad_check_value)
    # The check line after the vertex list is not 0.
    awk 'NR == 1 { n = $1 } NR == n + 2 { print "5\r"; next } { print }' "$models/torus.3d" > torus.3d
    run '0 keys q\n'
    expect_status 1
    expect_last_log_line "Fatal file error - file check digit failure. (torus.3d)"
    grep -q "^talon: exit code 1 (messages in .*OUTPUT.LOG): Fatal file error - file check digit failure. (torus.3d)$" \
      stderr.txt || fail "the halt line does not name the file: $(cat stderr.txt)"
    ;;
  fly_keys)
    # A bigger step and in towards the tori; a smaller step, turn left and look up, back off;
    # then the saved view, which torus never sets: the start-up's at the centre of the tori with
    # step 1, from which thirteen steps of 16 lead back out.
    cp "$models/torus.3d" .
    run '0 keys x\n3 keys **+++++p\n15 keys /4p\n20 keys 8-p\n26 keys s**-------------p\n48 keys q\n'
    expect_status 0
    expect_golden pic0.pcx keys_flown.pcx
    expect_golden pic1.pcx keys_turned.pcx
    expect_golden pic2.pcx keys_tilted.pcx
    expect_golden pic3.pcx keys_saved.pcx
    ;;
  fly_mouse)
    # Turn right and look up, fly in on the left button, slide left and down with both, then
    # the middle button's pointer mode, where the cross-hair follows the mouse.
    cp "$models/torus.3d" .
    run '0 keys x\n3 move 20 -10\n5 keys p\n6 buttons 1\n36 buttons 0\n37 keys p\n38 buttons 3\n39 move -300 200\n41 buttons 0\n42 keys p\n44 buttons 4\n45 buttons 0\n46 move 60 40\n48 keys p\n49 shot pointer.png\n50 keys q\n'
    expect_status 0
    expect_golden pic0.pcx mouse_turned.pcx
    expect_golden pic1.pcx mouse_flown.pcx
    expect_golden pic2.pcx mouse_slid.pcx
    expect_golden pic3.pcx mouse_pointer.pcx
    [ -s pointer.png ] || fail "no shot pointer.png"
    ;;
  fly_cyberman)
    # With a CyberMan only it is polled: forward beyond the dead zone, tilt at the stop, then
    # slide right, rise and pan right together; the pan word short of its stop does nothing,
    # and neither does the mouse.
    cp "$models/torus.3d" .
    run 'devices cyberman\n0 keys x\n3 pad 0 -3400 0 0 0 0\n13 pad 0 0 0 8191 0 0\n14 pad 3600 0 8191 0 0 -8192\n15 pad 0 0 0 0 0 8190\n17 pad 0 0 0 0 0 0\n18 keys p\n20 move 300 0\n22 keys p\n24 keys q\n'
    expect_status 0
    expect_golden pic0.pcx pad_flown.pcx
    expect_golden pic1.pcx pad_mouse.pcx
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
