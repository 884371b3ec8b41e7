#!/usr/bin/env bash
# Runs recorded with TALON_RECORD, each file decoded through the libraries that wrote it: torus's
# frames against its shots, every third frame, the ends of a run that leave a complete file (and
# the one that leaves none: a second signal), the targets refused before the program starts, and
# plgconv, which never leaves text mode.
#   recording.sh CASE TORUS PLGCONV VIDEO_FRAMES PNG_COMPARE MODELS
set -euo pipefail
case_name="$1"
torus="$2"
plgconv="$3"
video_frames="$4"
png_compare="$5"
models="$6"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../testing/end_to_end.sh"
cp "$models/torus.3d" .

# run SCRIPT-TEXT [VARIABLE=VALUE...]: torus headless with that script; sets $status.
run() {
  printf '%b' "$1" > script.txt
  shift
  set +e
  env TALON_HOST=headless TALON_SCRIPT=script.txt "$@" "$torus" > stdout.txt 2> stderr.txt
  status=$?
  set -e
}

# recording_begun NAME: the encoder has written to the recording's temporary file (.NAME.XXXXXX).
recording_begun() {
  local file
  for file in ".$1".*; do [ -s "$file" ] && return 0; done
  return 1
}

# terminate COUNT [VARIABLE=VALUE...] [WRAPPER...]: torus headless in the background (started by
# WRAPPER, such as taskset, when given), past its banner; once its recording has begun, a TERM
# signal, and with COUNT 2 another one a tenth of a second after it, before the run has ended.
# Sets $status.
terminate() {
  local count="$1" record="" setting
  shift
  for setting in "$@"; do
    case "$setting" in TALON_RECORD=*) record="${setting#TALON_RECORD=}" ;; esac
  done
  printf '0 keys x\n100000 end\n' > script.txt
  env TALON_HOST=headless TALON_SCRIPT=script.txt "$@" "$torus" > stdout.txt 2> stderr.txt &
  local torus_pid=$!
  # However slow the machine, within a minute.
  local tenths=0
  until recording_begun "$record"; do
    kill -0 "$torus_pid" 2> /dev/null || fail "torus ended before its recording began"
    tenths=$((tenths + 1))
    [ "$tenths" -le 600 ] || { kill "$torus_pid"; fail "the recording did not begin"; }
    sleep 0.1
  done
  kill -TERM "$torus_pid"
  if [ "$count" -eq 2 ]; then
    sleep 0.1
    kill -TERM "$torus_pid" 2> /dev/null || fail "the run ended before the second TERM"
  fi
  set +e
  wait "$torus_pid"
  status=$?
  set -e
}

# expect_summary FILE TEXT: the file decodes whole, and its summary line is TEXT.
expect_summary() {
  local summary
  summary="$("$video_frames" "$1" | head -n 1)" || fail "$1 does not decode"
  [ "$summary" = "$2" ] || fail "$1: \"$summary\", expected \"$2\""
}

# expect_complete FILE: the frames the run said it recorded all decode.
expect_complete() {
  local said decoded
  said="$(sed -n "s|^talon: \([0-9]*\) frames recorded in $PWD/$1\$|\1|p" stderr.txt)"
  [ -n "$said" ] || fail "no line saying what was recorded; stderr: $(cat stderr.txt)"
  decoded="$("$video_frames" "$1" | cut -d' ' -f1)" || fail "$1 does not decode"
  [ "$decoded" = "$said" ] || fail "$1 decodes to $decoded frames, the run recorded $said"
  [ -z "$(ls -A | grep "^\.$1\.")" ] || fail "a temporary file was left behind"
}

# expect_refused TARGET WHY: the target is refused before the program starts.
expect_refused() {
  run '0 keys q\n' TALON_RECORD="$1"
  expect_status 2
  [ "$(cat stderr.txt)" = "talon: TALON_RECORD=$1 $2" ] || fail "stderr: $(cat stderr.txt)"
  [ ! -e OUTPUT.LOG ] || fail "the program started"
}

case "$case_name" in
  frames)
    # Frame 1 is the first retrace, so the frame a shot is taken at is frame number - 1; the
    # run ends at the second shot, whose frame is the last.
    script='0 keys x\n40 shot f40.png\n60 shot f60.png\n60 end\n'
    run "$script" TALON_RECORD=run.mkv TALON_SCALE=2
    expect_status 0
    expect_complete run.mkv
    expect_summary run.mkv "60 h264 frames of 640x480 at 60 per second, pixels 1:1"
    "$video_frames" run.mkv 39 frame40.png 2 > /dev/null || fail "frame 40 is not 2x2 squares"
    "$video_frames" run.mkv -1 frame60.png 2 > /dev/null || fail "frame 60 is not 2x2 squares"
    "$png_compare" f40.png frame40.png || fail "frame 40 is not its shot"
    "$png_compare" f60.png frame60.png || fail "frame 60 is not its shot"

    # Every third: frames 1, 4, ..., 58 of the first recording.
    run "$script" TALON_RECORD=every3.mkv TALON_SCALE=2 TALON_RECORD_EVERY=3
    expect_status 0
    expect_summary every3.mkv "20 h264 frames of 640x480 at 60 per second, pixels 1:1"
    "$video_frames" run.mkv sums | tail -n +2 | awk 'NR % 3 == 1' > all.txt
    "$video_frames" every3.mkv sums | tail -n +2 > every3.txt
    cmp -s all.txt every3.txt || fail "every third frame is not every third of the whole run"

    # For players and browsers: H.264 in MP4, the default scale.
    run "$script" TALON_RECORD=run.mp4
    expect_status 0
    expect_complete run.mp4
    expect_summary run.mp4 "60 h264 frames of 960x720 at 60 per second, pixels 1:1"
    "$video_frames" run.mp4 39 mp4_frame40.png > /dev/null
    "$png_compare" --near f40.png mp4_frame40.png || fail "frame 40 of the MP4 is not near its shot"
    ;;
  ends)
    # A fatal error after the banner: the check line after the vertex list is not 0.
    awk 'NR == 1 { n = $1 } NR == n + 2 { print "5\r"; next } { print }' "$models/torus.3d" \
      > torus.3d
    run '5 keys x\n' TALON_RECORD=fatal.mp4
    expect_status 1
    expect_complete fatal.mp4
    cp "$models/torus.3d" .

    run '0 keys x\n30 keys q\n' TALON_RECORD=quit.mkv
    expect_status 0
    expect_complete quit.mkv

    # TERM while the run goes on at 60 frames a second.
    terminate 1 TALON_RATE=60 TALON_RECORD=term.mp4
    expect_status 143
    grep -qx "talon: interrupted" stderr.txt || fail "stderr: $(cat stderr.txt)"
    expect_complete term.mp4

    # A second TERM while the recording is being completed ends the run at once: no temporary
    # file is left, an older file stays. On one core, at scale 8, the frames still queued when
    # the first TERM comes take seconds to encode.
    echo "an older recording" > twice.mkv
    terminate 2 TALON_SCALE=8 TALON_RECORD=twice.mkv taskset -c 0
    expect_status 143
    [ "$(cat stderr.txt)" = "talon: interrupted" ] || fail "stderr: $(cat stderr.txt)"
    [ "$(cat twice.mkv)" = "an older recording" ] || fail "the older recording was replaced"
    [ -z "$(ls -A | grep '^\.twice')" ] || fail "a temporary file was left behind"
    ;;
  refused)
    expect_refused missing/run.mkv "cannot be written: No such file or directory"
    mkdir folder.mkv
    expect_refused folder.mkv "cannot be written: Is a directory"
    expect_refused run.avi "is not a file name ending in .mp4 or .mkv"

    # An older recording stays when nothing is recorded and when the recording fails (here the
    # file size limit, its signal ignored, so that writes fail as on a full disk).
    echo "an older recording" > keep.mkv
    printf 'cube.plg\ncube.3d\n2\n' > answers.txt
    printf 'cube 3 1\n0 0 0\n1 0 0\n0 1 0\n0x0F00 3 0 1 2\n' > cube.plg
    set +e
    TALON_RECORD=keep.mkv "$plgconv" < answers.txt > stdout.txt 2> stderr.txt
    status=$?
    set -e
    expect_status 0
    nothing="talon: nothing was recorded, as the program never left text mode;"
    grep -qx "$nothing $PWD/keep.mkv was not written" stderr.txt || fail "stderr: $(cat stderr.txt)"
    [ "$(cat keep.mkv)" = "an older recording" ] || fail "the older recording was replaced"
    (
      trap '' XFSZ
      ulimit -f 200
      run '0 keys x\n300 end\n' TALON_RECORD=keep.mkv
      expect_status 4
      failed="talon: the recording $PWD/keep.mkv could not be written: File too large;"
      grep -qx "$failed an older file of that name is kept" stderr.txt ||
        fail "stderr: $(cat stderr.txt)"
    )
    [ "$(cat keep.mkv)" = "an older recording" ] || fail "the older recording was replaced"
    [ -z "$(ls -A | grep '^\.keep')" ] || fail "a temporary file was left behind"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
