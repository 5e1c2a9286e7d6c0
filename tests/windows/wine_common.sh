# Sourced by the tests that run the Windows build under wine. CTest gives them WINEPREFIX and
# the other wine settings, BIN (the Windows programs), LINUX_BIN (can_sim and struttorc of the
# Linux build) and COM_LINKS (the folder whose links the prefix's COM ports lead to).
set -euo pipefail
: "${WINEPREFIX:?}" "${BIN:?}" "${LINUX_BIN:?}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then fail "$1: expected '$2', got '$3'"; else echo "ok: $1"; fi
}
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

need() {  # need FILE WHY
  if [ ! -e "$1" ]; then
    echo "FAIL: $1 is missing ($2)" >&2
    exit 1
  fi
}

# The Windows name of a Linux path, as wine's drive Z: shows it.
win_path() { printf 'Z:%s' "${1//\//\\}"; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/struttor-wine-XXXXXX")
sims=()
cleanup() {
  for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# start_sim COMn OPTIONS...: can_sim behind the COM port, its memory dumped into
# $scratch/COMn.dump when it is stopped. Sets sim_pid.
start_sim() {
  local com=$1
  shift
  local link="$COM_LINKS/$com"
  rm -f "$link"
  "$LINUX_BIN/can_sim" --link "$link" --dump "$scratch/$com.dump" "$@" >"$scratch/$com.sim.out" 2>&1 &
  sim_pid=$!
  sims+=("$sim_pid")
  for _ in $(seq 200); do [ -e "$link" ] && return 0; sleep 0.05; done
  echo "FAIL: can_sim did not make $link" >&2
  exit 1
}
stop_sim() {  # stop_sim PID: ends can_sim, which writes its dump
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# The bytes a transfer leaves in device memory: the file, then zeros up to its last whole block.
padded() {
  local size
  size=$(stat -c %s "$1")
  cat "$1"
  head -c $(((size / 64 + 1) * 64 - size)) /dev/zero
}

# close_window IMAGE PID: asks the program's windows to close until it ends (the first asks may
# come before its window is up); its exit code, or 124 when it did not end within a minute.
close_window() {
  local image=$1 pid=$2
  for _ in $(seq 60); do
    kill -0 "$pid" 2>/dev/null || break
    wine taskkill /im "$image" >/dev/null 2>&1 || true
    sleep 1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    return 124
  fi
  local status=0
  wait "$pid" || status=$?
  return "$status"
}
