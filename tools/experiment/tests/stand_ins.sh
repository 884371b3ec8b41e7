# Sourced by the runner's tests, after the file that defines `fail`: stand-ins for the barber's
# shop, and the Ctrl-C that stops an experiment of them.
#   faulty_shop BARBERSHOP [R]   ./shop-with-a-fault, whose replication R (default 7) gets a
#                                setting its program refuses (exit code 2)
#   slow_shop BARBERSHOP         ./slow-shop, whose replications from 5 on last a minute unless
#                                they are stopped; each writes its pid into its run folder
#   late_first BARBERSHOP        late/barbershop, the shop under its own name, whose replication 1
#                                ends only once replication 2 has ended (after a minute at most)
#   slow_first BARBERSHOP        ./slow-first, whose replication 1 lasts a minute unless it is
#                                stopped; it writes its pid into its run folder
#   interrupt RUNNER DIR R...    Ctrl-C to the runner's pid once 4 replications of DIR have ended
#                                and replications R... have started; its exit code in $status,
#                                and none of R... may still run
faulty_shop() {
  cat >shop-with-a-fault <<SCRIPT
#!/bin/sh
[ "\$TALON_REPLICATION" = ${2:-7} ] && export TALON_SCALE=0
exec "$1"
SCRIPT
  chmod +x shop-with-a-fault
}

slow_shop() {
  cat >slow-shop <<SCRIPT
#!/bin/sh
echo \$\$ > pid
[ "\$TALON_REPLICATION" -ge 5 ] && sleep 60
exec "$1"
SCRIPT
  chmod +x slow-shop
}

late_first() {
  mkdir -p late
  cat >late/barbershop <<SCRIPT
#!/bin/sh
if [ "\$TALON_REPLICATION" = 1 ]; then
  i=0
  while [ ! -e ../2/status.json ] && [ \$i -lt 600 ]; do sleep 0.1; i=\$((i + 1)); done
fi
exec "$1"
SCRIPT
  chmod +x late/barbershop
}

slow_first() {
  cat >slow-first <<SCRIPT
#!/bin/sh
echo \$\$ > pid
[ "\$TALON_REPLICATION" = 1 ] && sleep 60
exec "$1"
SCRIPT
  chmod +x slow-first
}

interrupt() {
  local runner="$1" folder="$2" i r started
  shift 2
  for ((i = 0; i < 600; ++i)); do
    started=0
    for r in "$@"; do [ -f "$folder/runs/$r/pid" ] && started=$((started + 1)); done
    [ "$(ls "$folder"/runs/*/status.json 2>/dev/null | wc -l)" -ge 4 ] && [ "$started" -eq $# ] && break
    sleep 0.1
  done
  kill -INT "$runner"
  status=0
  wait "$runner" || status=$?
  for r in "$@"; do
    kill -0 "$(cat "$folder/runs/$r/pid")" 2>/dev/null && fail "replication $r still runs"
  done
  return 0
}
