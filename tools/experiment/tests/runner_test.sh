#!/usr/bin/env bash
# The experiment runner on the barber's shop, as a user starts it.
#   runner_test.sh CASE EXPERIMENT BARBERSHOP
# summary    20 replications on 4 jobs: 20 reports, the same as on 1 job; a summary whose means
#            and intervals match a computation from summary.csv
# failure    a replication made to fail by a bad setting is named, its folder kept, and the
#            summary leaves it out
# interrupt  Ctrl-C while replications run: they stop, and the summary has those that ended
set -euo pipefail
case_name="$1"
experiment="$2"
barbershop="$3"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../../testing/end_to_end.sh"
source "$here/stand_ins.sh"
python=/usr/bin/python3
[ -x "$python" ] || fail "Debian's python3 is not installed (apt-get install python3)"

# check_summary DIR ROWS: summary.csv has ROWS rows, and summary.json's figures of every measure
# are those of its column, worked out here with the t factors of the published tables.
check_summary() {
  "$python" - "$1" "$2" <<'PYTHON' || fail "the summary does not match summary.csv"
import csv, json, math, sys
folder, rows_wanted = sys.argv[1], int(sys.argv[2])
rows = list(csv.DictReader(open(folder + "/summary.csv")))
summary = json.load(open(folder + "/summary.json"))
assert len(rows) == rows_wanted, len(rows)
assert summary["succeeded"] == rows_wanted
t975 = {3: 3.182446305284263, 18: 2.10092204024096, 19: 2.093024054408263}
assert list(summary["measures"]) == list(rows[0])[1:]
for name, figures in summary["measures"].items():
    values = [float(row[name]) for row in rows]
    n = len(values)
    mean = sum(values) / n
    sd = math.sqrt(sum((v - mean) ** 2 for v in values) / (n - 1))
    close = lambda a, b: abs(a - b) <= 1e-9 * max(1.0, abs(b))
    assert figures["n"] == n, name
    assert close(figures["mean"], mean), (name, figures["mean"], mean)
    assert close(figures["sd"], sd), (name, figures["sd"], sd)
    assert close(figures["ci95"], t975[n - 1] * sd / math.sqrt(n)), name
    assert figures["min"] == min(values) and figures["max"] == max(values), name
assert any(figures["sd"] > 0 for figures in summary["measures"].values())
PYTHON
  [ -s "$1/summary.png" ] || fail "no summary.png"
  head -c 8 "$1/summary.png" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || fail "summary.png is no PNG"
}

# reports DIR: every replication's report without its wall time, one after the other.
reports() {
  for report in "$1"/runs/*/report.json; do
    echo "== $report" | sed "s|$1||"
    grep -v '"wall seconds"' "$report"
  done
}

case "$case_name" in
  summary)
    "$experiment" "$barbershop" --replications 20 --jobs 4 --out four > out.txt 2> errors.txt ||
      fail "exit code $?: $(cat errors.txt)"
    [ "$(ls four/runs/*/report.json | wc -l)" -eq 20 ] || fail "not 20 reports"
    [ "$(ls four/runs/1)" = "$(printf 'report.json\nstatus.json')" ] ||
      fail "a replication that succeeded kept $(ls four/runs/1)"
    grep -q '^20 replications: 20 succeeded' out.txt || fail "the runner says $(cat out.txt)"
    check_summary four 20
    "$experiment" "$barbershop" --replications 20 --jobs 1 --out one > /dev/null 2>&1 ||
      fail "one job: exit code $?"
    cmp -s <(reports four) <(reports one) || fail "4 jobs and 1 job gave different reports"
    cmp -s four/runs/1/report.json four/runs/2/report.json &&
      fail "replications 1 and 2 gave the same report"
    ;;
  failure)
    faulty_shop "$barbershop"
    status=0
    "$experiment" ./shop-with-a-fault --replications 20 --jobs 4 --out faulty > out.txt \
      2> errors.txt || status=$?
    [ "$status" -eq 1 ] || fail "exit code $status, expected 1"
    grep -q "^experiment: replication 7 failed with exit code 2 (talon: TALON_SCALE=0 is not a whole number from 1 to 16); its folder is kept: .*/faulty/runs/7$" errors.txt ||
      fail "the failure was told as: $(cat errors.txt)"
    grep -q '^20 replications: 19 succeeded, 1 failed (7)' out.txt || fail "the runner says $(cat out.txt)"
    [ -f faulty/runs/7/stderr.txt ] && [ -f faulty/runs/7/script.txt ] || fail "its folder is gone"
    "$python" -c '
import json, sys
failed = json.load(open("faulty/summary.json"))["failed"]
assert [(f["replication"], f["exit code"]) for f in failed] == [(7, 2)], failed
' || fail "summary.json does not name the failure"
    cut -d, -f1 faulty/summary.csv | grep -qx 7 && fail "the failed replication is in summary.csv"
    check_summary faulty 19
    ;;
  interrupt)
    slow_shop "$barbershop"
    "$experiment" ./slow-shop --replications 12 --jobs 4 --out stopped > out.txt 2> errors.txt &
    interrupt $! stopped 5 6 7 8
    [ "$status" -eq 130 ] || fail "exit code $status, expected 130; $(cat errors.txt)"
    grep -q '^12 replications: 4 succeeded, 4 stopped (5, 6, 7, 8), 4 not run' out.txt ||
      fail "the runner says $(cat out.txt)"
    check_summary stopped 4
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "ok ($case_name)"
