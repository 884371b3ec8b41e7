# Sourced by the programs' headless end-to-end scripts: a work folder of their own, removed at
# the end, and the checks they share. Set before sourcing:
#   case_name   the case being run, named in every failure
#   here        the script's folder, which holds golden/
# Then:
#   fail MESSAGE                  the test fails with the message
#   expect_status CODE            $status (the last run's exit code) is CODE
#   expect_last_log_line TEXT     OUTPUT.LOG ends with the line TEXT
#   expect_golden FILE GOLDEN     FILE is golden/GOLDEN byte for byte; with TALON_UPDATE_GOLDEN=1
#                                 FILE is stored as golden/GOLDEN instead
end_to_end_work="$(mktemp -d)"
trap 'rm -rf "$end_to_end_work"' EXIT
cd "$end_to_end_work"

fail() {
  echo "FAIL ($case_name): $*" >&2
  exit 1
}

expect_status() {
  [ "$status" -eq "$1" ] || fail "exit code $status, expected $1; stderr: $(cat stderr.txt)"
}

expect_last_log_line() {
  local last
  last="$(tail -n 1 OUTPUT.LOG | tr -d '\r')"
  [ "$last" = "$1" ] || fail "last line of OUTPUT.LOG is \"$last\", expected \"$1\""
}

expect_golden() {
  [ -f "$1" ] || fail "no $1"
  if [ "${TALON_UPDATE_GOLDEN:-0}" = 1 ]; then
    cp "$1" "$here/golden/$2"
  else
    cmp -s "$1" "$here/golden/$2" || fail "$1 differs from golden/$2"
  fi
}
