#!/usr/bin/env bash
# Object storage beside FTP: 100 pictures of about 200 KB made and uploaded by
# zamo-batch --upload with 2 workers, once to the tests' S3-compatible server
# (tests/s3server/serve.js, which checks every signature) and once to the tests'
# FTP server (tests/support/ftp_server.py), both on 127.0.0.1, taking turns for
# ROUNDS rounds; the same job without upload shows what the pictures alone cost.
# Writes the "s3-upload" section of bench/RESULTS.md.
#
#   ZAMO_BATCH  the zamo-batch to time (default build/bin/zamo-batch)
#   ROUNDS      rounds of the three commands (default 5)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
ZAMO_BATCH=${ZAMO_BATCH:-$repo/build/bin/zamo-batch}
ROUNDS=${ROUNDS:-5}
work=$repo/bench/out/s3-upload
count=100
[ -x "$ZAMO_BATCH" ] || { echo "no zamo-batch at $ZAMO_BATCH" >&2; exit 1; }
[ -d "$repo/tests/s3server/node_modules/s3rver" ] || { echo "run scripts/install-deps.sh first" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work/in" "$work/ftp/pics" "$work/s3"

# Grain keeps JPEG from shrinking the pictures: the 500x500 outputs at quality 97 are about 200 KB.
for ((i = 0; i < count; i++)); do
  vips gaussnoise "$work/in/p$i.jpg[Q=90]" 1000 650 --mean 128 --sigma $((20 + i % 10))
done
cat >"$work/job.ini" <<'JOB'
[Job]
sizeMode=2
width=500
height=500
cropToFit=1
outputFormat=JPG
jpegQuality=97
rename=0
saveErrorLog=1
JOB

pids=()
stop_servers() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; }
trap stop_servers EXIT
port=
start_server() {  # port-file command... -> sets port and adds the server to pids
  local portfile=$1 i
  shift
  "$@" >"$portfile" 2>"$portfile.err" &
  pids+=($!)
  for ((i = 0; i < 200; i++)); do
    port=$(head -1 "$portfile" 2>/dev/null || true)
    [[ $port =~ ^[0-9]+$ ]] && return 0
    sleep 0.1
  done
  cat "$portfile.err" >&2
  echo "a server did not start: $*" >&2
  exit 1
}
server_cpu() {  # pid -> user + system seconds so far
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$1/stat"
}
secret=bench-secret-key
start_server "$work/s3.port" node --openssl-legacy-provider "$repo/tests/s3server/serve.js" \
  --dir "$work/s3" --bucket pics --key "BENCHKEY:$secret"
s3_port=$port s3_pid=${pids[-1]}
start_server "$work/ftp.port" /usr/bin/python3 "$repo/tests/support/ftp_server.py" \
  --root "$work/ftp" --user "zamo:bench-pw"
ftp_port=$port ftp_pid=${pids[-1]}
{ cat "$work/job.ini"; printf '[Upload]\nFtpName=s3://pics\nEndpoint=http://127.0.0.1:%s\nPathStyle=1\nAccessKey=BENCHKEY\nSecretKey=%s\nPrefix=bench\n' "$s3_port" "$secret"; } >"$work/job-s3.ini"
{ cat "$work/job.ini"; printf '[Upload]\nFtpName=ftp://127.0.0.1:%s\nFtpUser=zamo\nFtpPSW=bench-pw\nFtpDir=pics\n' "$ftp_port"; } >"$work/job-ftp.ini"

# One run; checks that every picture arrived.
run() {  # kind round -> seconds
  local kind=$1 dest=$work/out-$1-$2 start end arrived upload=(--upload)
  [ "$kind" = none ] && upload=()
  rm -rf "$work/s3/pics/bench" "$work/ftp/pics"/*
  start=$(date +%s.%N)
  /usr/bin/time -f '%U %S' -a -o "$work/client-cpu-$kind" "$ZAMO_BATCH" --job "$work/job-$kind.ini" --out "$dest" --jobs 2 --quiet "${upload[@]}" "$work/in" >/dev/null 2>&1 ||
    { echo "zamo-batch failed ($kind): $(cat "$dest/ErrorLog.txt" 2>/dev/null)" >&2; exit 1; }
  end=$(date +%s.%N)
  case $kind in
    s3) arrived=$(find "$work/s3/pics/bench" -name '*._S3rver_object' | wc -l) ;;
    ftp) arrived=$(find "$work/ftp/pics" -type f | wc -l) ;;
    none) arrived=$count ;;
  esac
  [ "$arrived" -eq "$count" ] || { echo "$kind: $arrived of $count pictures arrived" >&2; exit 1; }
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }'
}
cp "$work/job.ini" "$work/job-none.ini"
declare -A times
# A first upload to each, untimed: Node.js compiles the server's code on its first requests.
run s3 0 >/dev/null
run ftp 0 >/dev/null
rm -f "$work"/client-cpu-*
s3_cpu0=$(server_cpu "$s3_pid") ftp_cpu0=$(server_cpu "$ftp_pid")
for ((r = 1; r <= ROUNDS; r++)); do
  for kind in none s3 ftp; do times[$kind]+="$(run "$kind" "$r") "; done
done
s3_cpu=$(awk -v a="$s3_cpu0" -v b="$(server_cpu "$s3_pid")" -v n="$ROUNDS" 'BEGIN { printf "%.2f", (b - a) / n }')
client_cpu() { awk -v n="$ROUNDS" '{ s += $1 + $2 } END { printf "%.2f", s / n }' "$work/client-cpu-$1"; }
ftp_cpu=$(awk -v a="$ftp_cpu0" -v b="$(server_cpu "$ftp_pid")" -v n="$ROUNDS" 'BEGIN { printf "%.2f", (b - a) / n }')
mean() { tr ' ' '\n' | awk 'NF { s += $1; n++ } END { printf "%.2f", s / n }'; }
s3=$(echo "${times[s3]}" | mean); ftp=$(echo "${times[ftp]}" | mean); none=$(echo "${times[none]}" | mean)
kb=$(find "$work/out-none-1" -name '*.JPG' -printf '%s\n' | awk '{ s += $1; n++ } END { printf "%.0f", s / n / 1024 }')
verdict=$(awk -v a="$s3" -v b="$ftp" 'BEGIN { print (a <= b * 1.05 ? "**met**" : "**not met**") }')

section=$(cat <<SECTION
<!-- section: s3-upload -->
## Upload: object storage beside FTP

Made by \`bench/s3-upload.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $count pictures of about $kb KB
(500x500 JPEG grain at quality 97) made and uploaded by zamo-batch --upload with 2 workers, to the
tests' S3-compatible server (s3rver behind the signature check of \`tests/s3server/serve.js\`, path
style) and to the tests' FTP server (pyftpdlib), both on 127.0.0.1; $ROUNDS rounds, the three
commands taking turns in each.

| command | wall time per round (s) | mean (s) | zamo-batch CPU per round (s) | server CPU per round (s) |
| --- | --- | --- | --- | --- |
| zamo-batch without upload (the pictures alone) | ${times[none]}| $none | $(client_cpu none) | |
| zamo-batch --upload to object storage (SigV4, one connection a picture) | ${times[s3]}| $s3 | $(client_cpu s3) | $s3_cpu |
| zamo-batch --upload by FTP (one connection and login a picture) | ${times[ftp]}| $ftp | $(client_cpu ftp) | $ftp_cpu |

Goal: object storage no slower than FTP (within 5 %, the noise of a shared 2-core machine):
$verdict ($s3 s against $ftp s). Both servers share the 2 cores with zamo-batch, so their CPU
time (last column, user + system) is taken from the pictures' work: the S3 server is Node.js,
buffers and hashes every payload to check it and writes three files an object, pyftpdlib writes
one file. On loopback this compares the servers' costs as much as zamo-batch's, whose own CPU
time (user + system, GNU time) is the column before. Load average at the end: $(cut -d' ' -f1-3 /proc/loadavg).
<!-- end of section: s3-upload -->
SECTION
)
results=$repo/bench/RESULTS.md
python3 - "$results" "$section" <<'PY'
import re, sys
path, section = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
pattern = re.compile(r"<!-- section: s3-upload -->.*?<!-- end of section: s3-upload -->", re.S)
text = pattern.sub(lambda _: section, text) if pattern.search(text) else text.rstrip("\n") + "\n" + section + "\n"
open(path, "w", encoding="utf-8").write(text)
PY
echo "$section"
