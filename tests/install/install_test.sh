#!/usr/bin/env bash
# Installs the build into a temporary prefix made read-only, then checks the
# installed programs: zamo-batch runs a job from another folder, zamo starts
# on the offscreen platform with a temporary HOME and writes only into the
# per-user folders, and the desktop file and AppStream metadata validate.
# Nothing may appear or change under the prefix (listed before and after, as
# root ignores the read-only rights).
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

scratch=$(mktemp -d)
prefix=$scratch/prefix
home=$scratch/home
work=$scratch/work
mkdir -p "$home" "$work"
mkdir -m 700 "$scratch/run"
cleanup() {
  chmod -R u+w "$scratch" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null
for program in zamo zamo-batch zamo-update; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program not installed"
done
for data in bk sy web samples fonts/zamo-fonts.conf sys/hosted.ini conf.ocx; do
  [ -e "$prefix/share/zamo/$data" ] || fail "share/zamo/$data not installed"
done
[ -f "$prefix/share/icons/hicolor/256x256/apps/zamo.png" ] || fail "icon not installed"

listing() { (cd "$prefix" && find . -printf '%p %s %T@\n' | sort); }
listing > "$scratch/before"
chmod -R a-w "$prefix"

desktop-file-validate "$prefix/share/applications/zamo.desktop"
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml > /dev/null

# The hot folder's user unit names the installed zamo-batch, and systemd reads
# it without a complaint (an instance of the template, in user mode, offline).
unit=$prefix/lib/systemd/user/zamo-watch@.service
[ -f "$unit" ] || fail "zamo-watch@.service not installed"
grep -q "^ExecStart=$prefix/bin/zamo-batch --job %E/zamo/watch/%i.ini --watch " "$unit" ||
  fail "zamo-watch@.service does not start the installed zamo-batch: $(grep ExecStart "$unit")"
mkdir -p "$scratch/units" && cp "$unit" "$scratch/units/zamo-watch@shop.service"
complaints=$(HOME=$home XDG_RUNTIME_DIR=$scratch/run systemd-analyze --user verify \
  "$scratch/units/zamo-watch@shop.service" 2>&1) || fail "systemd-analyze verify: $complaints"
[ -z "$complaints" ] || fail "systemd-analyze verify: $complaints"

# The version the program prints is the one the updater compares (conf.ocx).
printed=$("$prefix/bin/zamo" --version)
[ "$printed" = "zamo $version" ] || fail "zamo --version printed '$printed'"
[ "$(head -n1 "$prefix/share/zamo/conf.ocx")" = "$version" ] || fail "conf.ocx does not hold $version"

# zamo-batch from another folder, on the installed samples.
printf '[Job]\nsizeMode=1\nrename=1\nrenamePrefix=p_\ndigits=2\noutputFormat=PNG\n' > "$work/job.ini"
(cd "$work" && HOME=$home "$prefix/bin/zamo-batch" --quiet --job job.ini --out out "$prefix/share/zamo/samples")
samples=$(find "$prefix/share/zamo/samples" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.png' \) | wc -l)
made=$(find "$work/out" -maxdepth 1 -name 'p_*.PNG' | wc -l)
[ "$samples" -gt 0 ] && [ "$made" -eq "$samples" ] || fail "zamo-batch made $made pictures of $samples samples"

# zamo on the offscreen platform with a temporary HOME: it is running once its
# working folders exist; then it is ended, with the updater it may have started.
run_env=(env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_PICTURES_DIR
         HOME="$home" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen)
"${run_env[@]}" "$prefix/bin/zamo" > "$scratch/zamo.log" 2>&1 &
zamo_pid=$!
user_data=$home/.local/share/Zamo/Zamo
for _ in $(seq 600); do
  [ -d "$user_data/sys" ] && [ -d "$home/Pictures/zp" ] && break
  kill -0 "$zamo_pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$zamo_pid" 2> /dev/null || { cat "$scratch/zamo.log" >&2; fail "zamo ended at start-up"; }
kill "$zamo_pid"; wait "$zamo_pid" || true
for updater in $(pgrep -f "^$prefix/bin/zamo-update" || true); do kill "$updater" || true; done
for folder in zp user sys; do
  [ -d "$user_data/$folder" ] || fail "no per-user working folder $folder"
done
[ -d "$home/Pictures/zp" ] || fail "no output folder zp/ under the pictures folder"

listing > "$scratch/after"
diff "$scratch/before" "$scratch/after" || fail "files changed under the prefix"
echo "installation checks passed"
