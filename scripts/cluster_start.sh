#!/usr/bin/env bash
# Starts a one-machine Slurm cluster, for the tests and for trying `experiment --slurm`:
#   scripts/cluster_start.sh [--ports CTLD,NODE] [--cores N]
# Installs Debian's slurm-wlm and munge when missing, then starts munged, slurmctld and slurmd
# directly (no service manager), each with its pid file and log in one new temporary folder, on
# 127.0.0.1 only. The node has this machine's cores, or N of them (for a benchmark beside a run
# on N cores: started under taskset, the daemons and the jobs keep its cores). Without --ports the
# first two free ports from 6817 on are taken; a port given that is in use fails at once with the
# daemon's log line.
# On success the last line on standard output is `export SLURM_CONF=DIR/slurm.conf`, so
#   eval "$(scripts/cluster_start.sh)"
# points the Slurm commands at it; scripts/cluster_stop.sh stops it again. The daemons run as
# root (through sudo for a normal user); the jobs run as the user who submits them.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

usage() { echo "usage: scripts/cluster_start.sh [--ports CTLD,NODE] [--cores N]" >&2; exit 2; }
ports=""
cores=""
while [ $# -gt 0 ]; do
  case "$1" in
    --ports) [ $# -ge 2 ] || usage; ports="$2"; shift 2 ;;
    --cores) [ $# -ge 2 ] && [[ "$2" =~ ^[1-9][0-9]{0,3}$ ]] || usage; cores="$2"; shift 2 ;;
    *) usage ;;
  esac
done
if [ -n "$ports" ]; then
  [[ "$ports" =~ ^([0-9]{1,5}),([0-9]{1,5})$ ]] &&
    [ "${BASH_REMATCH[1]}" -ge 1 ] && [ "${BASH_REMATCH[1]}" -le 65535 ] &&
    [ "${BASH_REMATCH[2]}" -ge 1 ] && [ "${BASH_REMATCH[2]}" -le 65535 ] ||
    { echo "cluster_start.sh: --ports wants two port numbers, CTLD,NODE (got \"$ports\")" >&2; exit 2; }
  ctld_port="${BASH_REMATCH[1]}"
  node_port="${BASH_REMATCH[2]}"
fi

bash "$top/scripts/deps.sh" cluster >&2 ||
  { echo "cluster_start.sh: the cluster cannot start: slurm-wlm and munge could not be installed" >&2; exit 1; }

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null ||
    { echo "cluster_start.sh: the cluster's daemons run as root; run this as root or install sudo" >&2; exit 1; }
  exec sudo -- bash "$0" ${ports:+--ports "$ports"} ${cores:+--cores "$cores"}
fi

fail() {
  echo "cluster_start.sh: the cluster cannot start: $*" >&2
  exit 1
}

# listening PORT [PID]: whether something (with PID: that process) listens on PORT, any address.
listening() {
  local hex inodes inode
  hex="$(printf '%04X' "$1")"
  inodes="$(awk -v port=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == port { print $10 }' \
              /proc/net/tcp /proc/net/tcp6 2>/dev/null)"
  [ -n "$inodes" ] || return 1
  [ $# -ge 2 ] || return 0
  for inode in $inodes; do
    [ -n "$(find "/proc/$2/fd" -lname "socket:\[$inode\]" -print -quit 2>/dev/null)" ] && return 0
  done
  return 1
}

# next_ports: without --ports, the next two ports from 6817 on that nothing listens on.
node_port="${node_port:-6816}"
next_ports() {
  ctld_port=$((node_port + 1))
  while listening "$ctld_port" || listening $((ctld_port + 1)); do
    ctld_port=$((ctld_port + 2))
  done
  [ "$ctld_port" -lt 7817 ] || fail "no two free ports from 6817 to 7817"
  node_port=$((ctld_port + 1))
}

dir="$(mktemp -d "${TMPDIR:-/tmp}/talon-cluster.XXXXXX")"
chmod 755 "$dir"
mkdir -m 700 "$dir/munge-key"
mkdir -m 755 "$dir/munge-run" "$dir/state" "$dir/spool"
conf="$dir/slurm.conf"
export SLURM_CONF="$conf"

# On a failure (or an interrupt) everything started so far is stopped and its folder removed.
up=0
trap '[ "$up" = 1 ] || bash "$top/scripts/cluster_stop.sh" "$dir" >/dev/null 2>&1 || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The node as slurmd sees this machine: its CPUs, sockets, cores and threads; or N cores.
hardware="$(slurmd -C 2>/dev/null | head -n 1 | tr ' ' '\n' |
            grep -E '^(CPUs|Boards|SocketsPerBoard|CoresPerSocket|ThreadsPerCore)=' | tr '\n' ' ')" ||
  fail "slurmd -C did not describe this machine"
if [ -n "$cores" ]; then
  hardware="CPUs=$cores Boards=1 SocketsPerBoard=1 CoresPerSocket=$cores ThreadsPerCore=1 "
fi

write_conf() {
  cat >"$conf" <<END
ClusterName=talon
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge-run/munge.socket.2
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdPidFile=$dir/slurmd.pid
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerParameters=batch_sched_delay=0
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
NodeName=talon NodeAddr=127.0.0.1 NodeHostname=localhost ${hardware}State=UNKNOWN
PartitionName=talon Nodes=talon Default=YES MaxTime=INFINITE State=UP
END
  chmod 644 "$conf"
}

# log_line LOG PATTERN: the last line of LOG that matches, without its time stamp.
log_line() {
  { grep -E -- "$2" "$1" 2>/dev/null || true; } | tail -n 1 | sed 's/^\[[^]]*\] *//'
}

# up NAME PORT: waits until the daemon of pid file DIR/NAME.pid listens on PORT. A daemon that
# cannot bind its port (slurmd would retry for ever) or that ends fails with its log line; a
# taken port answers 2 instead where the ports were chosen here, so that the next ones are tried.
up() {
  local name="$1" port="$2" log="$dir/$1.log" pid="" i why
  for ((i = 0; i < 300; i++)); do
    [ -n "$pid" ] || pid="$(cat "$dir/$name.pid" 2>/dev/null || true)"
    [ -n "$pid" ] && listening "$port" "$pid" && return 0
    why="$(log_line "$log" 'Address already in use|fatal')"
    if [ -n "$why" ]; then
      [[ -z "$ports" && "$why" == *"Address already in use"* ]] && return 2
      fail "$name: $why"
    fi
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "$name ended: $(log_line "$log" .)"
    sleep 0.1
  done
  fail "$name did not listen on 127.0.0.1:$port within 30 seconds (its log's last line: $(log_line "$log" .))"
}

# start NAME PORT ARGS...: starts a Slurm daemon on the configuration and waits until it is up.
start() {
  local name="$1" port="$2"
  shift 2
  "$name" -f "$conf" "$@" 2>>"$dir/$name.log" || fail "$name: $(log_line "$dir/$name.log" .)"
  up "$name" "$port"
}

# stop_slurm: ends the Slurm daemons of a try whose port was taken, before the next try.
stop_slurm() {
  local name pid
  for name in slurmd slurmctld; do
    pid="$(cat "$dir/$name.pid" 2>/dev/null || true)"
    if [ -n "$pid" ]; then
      kill -TERM "$pid" 2>/dev/null || true
      while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
    fi
    rm -f "$dir/$name.pid" "$dir/$name.log"
  done
  rm -rf "$dir/state" "$dir/spool"
  mkdir -m 755 "$dir/state" "$dir/spool"
}

key_error="$(mungekey --create --keyfile="$dir/munge-key/munge.key" 2>&1)" || fail "mungekey: $key_error"
munged --key-file="$dir/munge-key/munge.key" --socket="$dir/munge-run/munge.socket.2" \
       --pid-file="$dir/munged.pid" --log-file="$dir/munged.log" --seed-file="$dir/munged.seed" \
       2>"$dir/munged.err" || fail "munged: $(tail -n 1 "$dir/munged.err")"

while :; do
  [ -n "$ports" ] || next_ports
  write_conf
  status=0
  start slurmctld "$ctld_port" || status=$?
  [ "$status" -ne 0 ] || start slurmd "$node_port" -N talon || status=$?
  [ "$status" -ne 0 ] || break
  stop_slurm
done

# The node takes jobs once it has registered with the controller.
for ((i = 0; i < 300; i++)); do
  state="$(sinfo -h -N -o %t 2>/dev/null || true)"
  [ "$state" = idle ] && break
  sleep 0.1
done
[ "$state" = idle ] || fail "the node did not become idle within 30 seconds (state \"$state\")"

up=1
node_cores="$(sinfo -h -o %C | awk -F/ '{ print $4 }')"
echo "cluster_start.sh: up in $dir: one node of $node_cores cores, slurmctld on 127.0.0.1:$ctld_port, slurmd on 127.0.0.1:$node_port; scripts/cluster_stop.sh $dir stops it" >&2
echo "export SLURM_CONF=$conf"
