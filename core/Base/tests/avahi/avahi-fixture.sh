#!/usr/bin/env bash
# The daemons behind the service-discovery tests: a system D-Bus and an avahi daemon that
# serves the loopback interface only (avahi-daemon.conf beside this script). Each test
# process runs `up` with its own pid; the first one starts what is missing, later ones find
# it running. What the fixture started is stopped by a watcher once no registered test
# process has lived for a few seconds, so parallel and successive test processes share one
# pair of daemons and none is left behind. A bus or daemon that was already running is
# used as it is and never stopped.
#
# Avahi treats the loopback interface as usable without its MULTICAST flag, so the flag
# is left as it is.
#
#   avahi-fixture.sh up <client pid>   register the client and make sure both daemons run
#   avahi-fixture.sh down              stop what the fixture started, unless a client lives
#   avahi-fixture.sh watch             (started by `up`) stop it once no client lives
#
# Exit status: 0 ready; 77 cannot run here (not root, a program missing); 1 failed, with
# the reason on standard error. Everything runs under one lock (flock), machine-wide.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
state=${ZR_AVAHI_FIXTURE_STATE:-/run/zr-avahi-test}
lock="$state/lock"
conf="$here/avahi-daemon.conf"
idle_seconds=5     # how long the watcher keeps unused daemons for the next test process

# Descriptors inherited from the test process must not reach the daemons (a test runner
# waits for its pipes to close), so everything above standard error is closed.
for fd in /proc/$$/fd/*; do
  fd=${fd##*/}
  [ "$fd" -gt 2 ] 2>/dev/null && [ "$fd" -ne 255 ] && eval "exec $fd>&-" 2>/dev/null
done

fail() { echo "avahi-fixture: $*" >&2; exit 1; }
cannot() { echo "avahi-fixture: $*" >&2; exit 77; }

# True when the pid names a live (not zombie) process whose command is $2.
alive() {
  local pid=$1 comm=$2 stat
  [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || return 1
  stat=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null) || return 1
  [ "${stat%% *}" != Z ] || return 1
  [ -z "$comm" ] || [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$comm" ]
}

start_time() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f20; }

# Every program started while the lock is held gets "9>&-": one that kept the descriptor
# would hold the lock for as long as it runs.
take_lock() {
  mkdir -p "$state/clients" || fail "cannot create $state"
  exec 9>"$lock" || fail "cannot open $lock"
  flock -w 120 9 || fail "timed out waiting for $lock"
}
drop_lock() { exec 9>&-; }

# Forgets clients that have ended (a reused pid has another start time).
prune_clients() {
  local file pid
  for file in "$state"/clients/*; do
    [ -e "$file" ] || continue
    pid=${file##*/}
    if ! alive "$pid" "" || [ "$(start_time "$pid")" != "$(cat "$file" 2>/dev/null)" ]; then rm -f "$file"; fi
  done
}
have_clients() { compgen -G "$state/clients/*" >/dev/null; }

bus_up() {
  dbus-send --system --print-reply --reply-timeout=2000 --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetId >/dev/null 2>&1
}
# The avahi server answers on the bus and has finished starting (state 2, running).
avahi_up() {
  dbus-send --system --print-reply --reply-timeout=2000 --dest=org.freedesktop.Avahi / \
    org.freedesktop.Avahi.Server.GetState 2>/dev/null | grep -q 'int32 2$'
}

wait_until() {  # wait_until <tenths of a second> <command...>
  local tries=$1; shift
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

ensure_bus() {
  bus_up && return 0
  mkdir -p /run/dbus || fail "cannot create /run/dbus"
  # A pid file of a bus that has gone would stop a new one from starting.
  if [ -f /run/dbus/pid ]; then
    local old; old=$(cat /run/dbus/pid 2>/dev/null)
    alive "$old" dbus-daemon && fail "a system bus (pid $old) runs but does not answer"
    rm -f /run/dbus/pid
  fi
  dbus-daemon --system --fork </dev/null >"$state/dbus.log" 2>&1 9>&- || fail "dbus-daemon did not start (see $state/dbus.log)"
  cat /run/dbus/pid >"$state/dbus.pid" 2>/dev/null
  wait_until 100 bus_up || fail "the system bus did not answer"
}

ensure_avahi() {
  avahi_up && return 0
  if ! avahi-daemon --check 2>/dev/null; then
    setsid avahi-daemon --no-drop-root --no-chroot --no-rlimits --no-proc-title -f "$conf" \
      </dev/null >"$state/avahi.log" 2>&1 9>&- &
    echo $! >"$state/avahi.pid"
  fi
  # An avahi daemon that was already starting is waited for in the same way.
  wait_until 200 avahi_up && return 0
  tail -n 20 "$state/avahi.log" >&2 2>/dev/null
  fail "the avahi daemon did not come up"
}

# Starts the watcher unless one runs; it must not hold the lock's descriptor.
ensure_watcher() {
  alive "$(cat "$state/watcher.pid" 2>/dev/null)" "" && return 0
  setsid bash "$here/avahi-fixture.sh" watch </dev/null >/dev/null 2>&1 9>&- &
  echo $! >"$state/watcher.pid"
}

stop_one() {  # stop_one <name> <command>: the daemon that the fixture started, if alive
  local file="$state/$1.pid" pid
  pid=$(cat "$file" 2>/dev/null)
  if alive "$pid" "$2"; then
    kill -TERM "$pid" 2>/dev/null
    wait_until 50 eval "! alive $pid $2" || kill -KILL "$pid" 2>/dev/null
  fi
  rm -f "$file"
}
stop_started() {
  stop_one avahi avahi-daemon  # first: it is a client of the bus
  local had_bus=0; [ -f "$state/dbus.pid" ] && had_bus=1
  stop_one dbus dbus-daemon
  # The bus leaves its pid file behind; the next start would refuse it.
  [ "$had_bus" = 1 ] && rm -f /run/dbus/pid
}

case "${1:-}" in
  up)
    client=${2:-}
    [ -n "$client" ] && alive "$client" "" || fail "usage: $0 up <pid of a live test process>"
    [ "$(id -u)" -eq 0 ] || cannot "needs root to start the system bus and avahi-daemon"
    for program in dbus-daemon dbus-send avahi-daemon flock setsid; do
      command -v "$program" >/dev/null || cannot "$program is not installed (scripts/deps installs it)"
    done
    take_lock
    prune_clients
    start_time "$client" >"$state/clients/$client"
    ensure_bus
    ensure_avahi
    ensure_watcher
    ;;
  down)
    take_lock
    prune_clients
    have_clients && { echo "avahi-fixture: test processes still use the daemons" >&2; exit 0; }
    stop_started
    ;;
  watch)
    idle=0
    while sleep 1; do
      take_lock
      prune_clients
      if have_clients; then
        idle=0
      else
        idle=$((idle + 1))
        if [ "$idle" -ge "$idle_seconds" ]; then
          stop_started
          rm -f "$state/watcher.pid"
          exit 0
        fi
      fi
      drop_lock
    done
    ;;
  *)
    fail "usage: $0 up <client pid> | down"
    ;;
esac
