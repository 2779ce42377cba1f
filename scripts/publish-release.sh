#!/usr/bin/env bash
# Makes the files of a release for the hosted space's wwwroot/Kelda/ folder:
#   Zamo_Exe.zip        the program folder, to unpack over an installed copy
#   ver.ini             the version (first line), the archive's size and SHA-256
#   ver.ini.minisig     ver.ini signed with minisign, "version:<version>" in the trusted comment
#
# Usage: scripts/publish-release.sh [--program-dir DIR] [--key SECRET_KEY] [--pub PUBLIC_KEY] [--out DIR]
#   --program-dir  the program folder to pack (default: build the project and pack build/bin)
#   --key          minisign secret key (default: ~/.minisign/zamo-release.key)
#   --pub          the public key zamo-update trusts (default: src/updater/release_key.pub);
#                  the signature is checked against it before anything is written out
#   --out          where the three files go (default: build/release)
# The version is the first line of the program folder's conf.ocx, which the
# build writes from the project's version.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

program_dir=""
key="${HOME}/.minisign/zamo-release.key"
pub="$root/src/updater/release_key.pub"
out="$root/build/release"
while [ $# -gt 0 ]; do
  case "$1" in
    --program-dir) program_dir="$2"; shift 2 ;;
    --key) key="$2"; shift 2 ;;
    --pub) pub="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

if [ -z "$program_dir" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$root/build"
  program_dir="$root/build/bin"
fi
for f in "$program_dir/conf.ocx" "$key" "$pub"; do
  [ -f "$f" ] || { echo "missing: $f" >&2; exit 1; }
done
version="$(head -n 1 "$program_dir/conf.ocx" | tr -d ' \t\r')"
[[ "$version" =~ ^[0-9]+(\.[0-9]+)*$ ]] || { echo "conf.ocx holds no version: '$version'" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Everything the build put in the program folder, without what a run leaves
# there: the working folders, downloads, copies of hosted files, pages.
python3 - "$program_dir" "$work/Zamo_Exe.zip" <<'PY'
import os, sys, zipfile
folder, target = sys.argv[1], sys.argv[2]
skip_dirs = {"zp", "user"}
skip_files = {"Zamo_Update.zip", "Temp.htm", "PicURL.htm", "ErrorLog.txt",
              "sys/ver.ini", "sys/ver.ini.minisig", "sys/cap.txt", "sys/update.pub"}
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as archive:
    for base, dirs, files in os.walk(folder):
        rel = os.path.relpath(base, folder)
        dirs[:] = sorted(d for d in dirs if not (rel == "." and d in skip_dirs))
        for name in sorted(files):
            path = os.path.normpath(os.path.join(rel, name))
            if path in skip_files or ".part-" in name or name.startswith(".Zamo_Update.zip-"):
                continue
            archive.write(os.path.join(base, name), path)
PY

size="$(stat -c %s "$work/Zamo_Exe.zip")"
sha="$(sha256sum "$work/Zamo_Exe.zip" | cut -d ' ' -f 1)"
printf '%s\nsize=%s\nsha256=%s\n' "$version" "$size" "$sha" > "$work/ver.ini"
minisign -S -s "$key" -m "$work/ver.ini" -x "$work/ver.ini.minisig" -t "version:$version file:ver.ini" >/dev/null
if ! minisign -V -q -p "$pub" -m "$work/ver.ini" -x "$work/ver.ini.minisig"; then
  echo "the signature does not match $pub: zamo-update would refuse this release" >&2
  exit 1
fi

mkdir -p "$out"
cp "$work/Zamo_Exe.zip" "$work/ver.ini" "$work/ver.ini.minisig" "$out/"
echo "Release $version ($size bytes) in $out."
echo "Upload Zamo_Exe.zip first, then ver.ini.minisig and ver.ini, to wwwroot/Kelda/ on the hosted space."
