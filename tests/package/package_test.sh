#!/usr/bin/env bash
# Usage: package_test.sh BUILD_DIR
# Makes the .deb from BUILD_DIR, runs lintian on it, unpacks it with dpkg-deb -x into a
# scratch root, makes usr/bin read-only, and checks that every program answers --help and
# --version there without a display, and that Struttor keeps its workspace and settings in
# the XDG folders of a scratch HOME and writes nowhere else.
set -uo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
failures=0
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  chmod -R u+w "$scratch" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup installs it)"; exit 1; }; }
need dpkg-deb
need lintian

# The package.
if ! cpack --config "$build/CPackConfig.cmake" -B "$scratch/cpack" -G DEB >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$scratch"/cpack/struttor_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { cat "$scratch/cpack.log"; echo "FAIL: no struttor_*.deb"; exit 1; }
version=$(dpkg-deb -f "$deb" Version)
echo "package: $(basename "$deb")"
# Qt's own texts in the chosen language come with Qt's translations.
dpkg-deb -f "$deb" Recommends | grep -qw 'qt6-translations-l10n' \
  || fail "the package does not recommend qt6-translations-l10n"

# lintian: no errors (its other findings are printed for the record).
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 || fail "lintian reports errors"
grep -v '^running with root privileges' "$scratch/lintian.log"

root="$scratch/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
for f in usr/bin/Struttor usr/bin/CAN_20958_Update usr/bin/struttorc usr/bin/can_sim \
         usr/share/struttor/LANGUAGE/English.lng usr/share/struttor/LANGUAGE/Italiano.lng \
         usr/share/struttor/LANGUAGE/DefaultFlag.bmp \
         usr/share/applications/struttor.desktop usr/share/applications/struttor-update.desktop \
         usr/share/icons/hicolor/scalable/apps/struttor.svg usr/share/icons/hicolor/48x48/apps/struttor.png \
         usr/share/icons/hicolor/scalable/apps/struttor-update.svg \
         usr/share/icons/hicolor/256x256/apps/struttor-update.png \
         usr/share/man/man1/Struttor.1.gz usr/share/man/man1/CAN_20958_Update.1.gz \
         usr/share/man/man1/struttorc.1.gz usr/share/man/man1/can_sim.1.gz \
         usr/share/doc/struttor/README.md usr/share/doc/struttor/README.Debian \
         usr/share/doc/struttor/changelog.gz usr/share/doc/struttor/copyright \
         usr/lib/udev/rules.d/70-struttor-serial.rules; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
grep -qx 'Exec=CAN_20958_Update' "$root/usr/share/applications/struttor-update.desktop" \
  || fail "the update tool's menu entry does not open the manual window"
# Docks group a window under its menu entry by the window's class, which is the program's name.
for entry in struttor struttor-update; do
  desktop="$root/usr/share/applications/$entry.desktop"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  grep -qx "StartupWMClass=$program" "$desktop" || fail "$entry.desktop: StartupWMClass is not $program"
done

# The udev rule: every line a comment or a rule of KEY[{attribute}]OPERATOR"value" pairs, and a
# rule that tags USB serial adapters for the user at the desk, read before 73-seat-late.rules.
rule="$root/usr/lib/udev/rules.d/70-struttor-serial.rules"
if [ -f "$rule" ]; then
  pair='[A-Z_]+(\{[A-Za-z0-9_]+\})?(==|!=|=|\+=|-=|:=)"[^"]*"'
  bad=$(grep -vnE "^[[:space:]]*(#.*)?$|^${pair}(, *${pair})*[[:space:]]*$" "$rule")
  [ -z "$bad" ] || fail "the udev rule has lines that are not rules: $bad"
  grep -E '^[^#]*SUBSYSTEM=="tty"' "$rule" | grep -q 'TAG+="uaccess"' \
    || fail "the udev rule does not give tty devices the uaccess tag"
  [ "$(basename "$rule" | cut -d- -f1)" -lt 73 ] || fail "the udev rule is read after 73-seat-late.rules"
  if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
    udevadm verify "$rule" >/dev/null || fail "udevadm verify refuses the rule"
  fi
fi

# The installed guide is made for installed users from the pages of the source tree: no
# build-tree paths, nothing of the blocks left out for the package, and every page and picture
# it links to is in the package.
doc="$root/usr/share/doc/struttor"
for page in "$doc"/README.md "$doc"/docs/configurator.md "$doc"/docs/update-tool.md "$doc"/docs/deviations.md; do
  [ -f "$page" ] || { fail "the package lacks ${page#"$root"}"; continue; }
  ! grep -nE '(^|[^a-z_])build/|scripts/' "$page" || fail "${page#"$root"} names build-tree paths"
  ! grep -n 'not in the installed guide' "$page" || fail "${page#"$root"} keeps a block left out for the package"
  for target in $(grep -oE '\]\([^) ]+\)' "$page" | sed -E 's/^\]\((.*)\)$/\1/' | grep -vE '^(https?:|mailto:|#)'); do
    [ -e "$(dirname "$page")/${target%%#*}" ] || fail "${page#"$root"} links to $target, which the package lacks"
  done
done
if find "$root" -name 'test_*' -o -name 'bench_*' -o -name '*screenshots*' | grep -q .; then
  fail "tests, benchmarks or screenshot tools are in the package"
fi
chmod a-w "$root/usr/bin"
find "$root" -printf '%p %s %T@\n' | sort >"$scratch/root.before"

home="$scratch/home"
mkdir -p "$home" "$scratch/cwd" "$scratch/runtime" "$scratch/cache"
chmod 700 "$scratch/runtime"
# A user's session without a display; Qt's own caches and sockets go outside HOME.
session=(env -i -C "$scratch/cwd" PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime"
         XDG_CACHE_HOME="$scratch/cache")
run() { "${session[@]}" "$@"; }

for p in Struttor CAN_20958_Update struttorc can_sim; do
  out=$(run "$root/usr/bin/$p" --help 2>"$scratch/err"); code=$?
  [ $code -eq 0 ] || fail "$p --help ended with $code: $(cat "$scratch/err")"
  echo "$out" | grep -qi "usage" || fail "$p --help printed no usage"
  out=$(run "$root/usr/bin/$p" --version 2>"$scratch/err"); code=$?
  [ $code -eq 0 ] && [ "$out" = "$p $version" ] || fail "$p --version gave \"$out\" ($code), not \"$p $version\""
  run "$root/usr/bin/$p" --no-such-option >/dev/null 2>"$scratch/err"; code=$?
  [ $code -eq 2 ] && grep -q -- "--no-such-option" "$scratch/err" || fail "$p --no-such-option ended with $code"
done
run "$root/usr/bin/struttorc" help | grep -q "Usage" || fail "struttorc help"
run "$root/usr/bin/CAN_20958_Update" >/dev/null 2>"$scratch/err"; code=$?
[ $code -eq 2 ] && grep -q -- "--batch" "$scratch/err" \
  || fail "CAN_20958_Update without a display ended with $code: $(cat "$scratch/err")"

# struttorc tells the workspace it shares with the configurator.
out=$(run "$root/usr/bin/struttorc" workspace)
echo "$out" | grep -qx "workspace: $home/.local/share/struttor (installed)" || fail "struttorc workspace: $out"
echo "$out" | grep -qx "settings: $home/.config/struttor/Struttor.xml" || fail "struttorc workspace: $out"
echo "$out" | grep -q "then $root/usr/share/struttor/LANGUAGE" || fail "struttorc workspace: $out"

# Struttor on the offscreen platform: the workspace appears at start-up; SIGTERM closes the
# main window as its close box does, which writes the settings.
"${session[@]}" QT_QPA_PLATFORM=offscreen "$root/usr/bin/Struttor" >"$scratch/struttor.out" 2>&1 &
pid=$!
workspace="$home/.local/share/struttor"
for _ in $(seq 600); do
  [ -d "$workspace/MASTER" ] && [ -d "$workspace/PROJECTS" ] && [ -d "$workspace/LANGUAGE" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.1
done
[ -d "$workspace/LANGUAGE" ] || fail "Struttor made no workspace in $workspace"
kill -TERM $pid 2>/dev/null
for _ in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
if kill -0 $pid 2>/dev/null; then
  kill -KILL $pid
  fail "Struttor did not end within 60 s of SIGTERM"
fi
wait $pid; code=$?; pid=""
[ $code -eq 0 ] || fail "Struttor ended with $code: $(cat "$scratch/struttor.out")"
grep -q "<language>English</language>" "$home/.config/struttor/Struttor.xml" 2>/dev/null \
  || fail "no settings file in $home/.config/struttor"

# Nothing anywhere else: HOME holds only the two folders, the current folder and the
# installed files are untouched.
expected=$(printf '%s\n' .config .config/struttor .config/struttor/Struttor.xml .local .local/share \
  .local/share/struttor .local/share/struttor/LANGUAGE .local/share/struttor/MASTER \
  .local/share/struttor/PROJECTS | sort)
found=$(cd "$home" && find . -mindepth 1 | sed 's|^\./||' | sort)
[ "$found" = "$expected" ] || fail "HOME holds other files: $(diff <(echo "$expected") <(echo "$found"))"
[ -z "$(ls -A "$scratch/cwd")" ] || fail "files written into the current folder: $(ls -A "$scratch/cwd")"
find "$root" -printf '%p %s %T@\n' | sort | diff "$scratch/root.before" - >/dev/null \
  || fail "the installed files changed"

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package checks passed"
