#!/usr/bin/env bash
# The bare 500x500 job with zamo-batch --upload, each picture sent by FTP from
# the worker that made it while the others keep working, beside the job without
# upload and beside the job followed by one upload command over the outputs
# (curl -T, lftp mput), and the upload alone; all to a pyftpdlib server on
# 127.0.0.1 (tests/support/ftp_server.py), taking turns.
#
#   FTP_PYTHON  the Python with pyftpdlib (default /usr/bin/python3, Debian's,
#               where python3-pyftpdlib goes)
section=upload
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"
FTP_PYTHON=${FTP_PYTHON:-/usr/bin/python3}
need curl lftp
"$FTP_PYTHON" -c 'import pyftpdlib' 2>/dev/null ||
  die "$FTP_PYTHON has no pyftpdlib: run bench/install-bench-deps.sh (or set FTP_PYTHON)"
[ -x "$ZAMO_BATCH" ] || die "no zamo-batch at $ZAMO_BATCH (build it, or set ZAMO_BATCH)"
clk_tck=$(getconf CLK_TCK)

FTP_USER=zamo
FTP_PASSWORD='bench-pw'

ftp_pid=
stop_ftp_server() {
  if [ -n "$ftp_pid" ]; then
    kill "$ftp_pid" 2>/dev/null || true
    wait "$ftp_pid" 2>/dev/null || true
    ftp_pid=
  fi
}

# Starts tests/support/ftp_server.py on the folder; sets ftp_pid and ftp_port.
start_ftp_server() {  # root-folder
  local portfile=$logs/ftp-server.port i
  rm -f "$portfile"
  "$FTP_PYTHON" "$repo/tests/support/ftp_server.py" --root "$1" --user "$FTP_USER:$FTP_PASSWORD" \
    >"$portfile" 2>"$logs/ftp-server.err" &
  ftp_pid=$!
  trap stop_ftp_server EXIT
  for ((i = 0; i < 100; i++)); do
    ftp_port=$(head -1 "$portfile" 2>/dev/null || true)
    [[ $ftp_port =~ ^[0-9]+$ ]] && return 0
    kill -0 "$ftp_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$logs/ftp-server.err" >&2
  die "the FTP server did not start"
}

ftp_server_cpu() {  # -> user + system seconds of the FTP server so far
  awk -v hz="$clk_tck" '{ sub(/^.*\) /, ""); printf "%.2f", ($12 + $13) / hz }' "/proc/$ftp_pid/stat"
}

# "sum name" lines of the files in a folder, sorted by name; with "stamped",
# the server's "YYMMDDHHMMSS_" prefix taken off each name (a file without one
# keeps its name, and does not match).
sums_of() {  # folder [stamped]
  (cd "$1" && find . -maxdepth 1 -type f ! -name PicURL.htm -printf '%f\0' | xargs -0 -r sha256sum) |
    if [ "${2:-}" = stamped ]; then sed -E 's/^([0-9a-f]+)  [0-9]{12}_/\1  /'; else cat; fi | sort -k2
}

# Every output picture is on the server, and nothing else, with the same bytes;
# for zamo-batch --upload also the name prefix and PicURL.htm with one address
# a picture, each naming a file on the server.
check_upload() {  # name output-folder expected-count
  local name=$1 dir=$2 expected=$3 remote stamped='' got problem=''
  case $name in
    zamo-batch-upload) remote=$ftp_root/wwwroot/pics stamped=stamped ;;
    zamo-batch-then-curl) remote=$ftp_root/curl ;;
    zamo-batch-then-lftp) remote=$ftp_root/lftp ;;
    curl-only | lftp-only) remote=$ftp_root/$name ;;
  esac
  got=$(find "$remote" -maxdepth 1 -type f | wc -l)
  if [ "$got" -ne "$expected" ]; then
    problem="$got of $expected pictures on the server"
  elif [ "$(sums_of "$dir")" != "$(sums_of "$remote" "$stamped")" ]; then
    problem="the server's files differ from the output folder's (names or bytes)"
  elif [ -n "$stamped" ] && [ "$(find "$remote" -maxdepth 1 -type f -regextype posix-extended \
      -regex '.*/[0-9]{12}_[^/]*' | wc -l)" -ne "$expected" ]; then
    problem="names on the server without the YYMMDDHHMMSS_ prefix"
  elif [ -n "$stamped" ]; then
    local page=$dir/PicURL.htm addresses expected_addresses
    if [ ! -f "$page" ]; then
      problem="no PicURL.htm"
    else
      addresses=$(grep -o '【图片地址】 <font color=blue>[^<]*' "$page" | sed 's/^.*>//' | sort)
      expected_addresses=$(find "$remote" -maxdepth 1 -type f -printf "http://127.0.0.1:$ftp_port/pics/%f\n" | sort)
      if [ "$(printf '%s\n' "$addresses" | grep -c .)" -ne "$expected" ]; then
        problem="PicURL.htm has $(printf '%s\n' "$addresses" | grep -c .) addresses for $expected pictures"
      elif [ "$addresses" != "$expected_addresses" ]; then
        problem="PicURL.htm's addresses are not the server's files"
      fi
    fi
  fi
  if [ -n "$problem" ]; then
    say "UPLOAD CHECK FAILED for $name: $problem ($dir, $remote)"
    mark_broken "$name"
    return 1
  fi
}

use_corpus
start_section
write_bare_job
n=${#files_all[@]}
ftp_root=$out/ftp-root
rm -rf "$ftp_root"
mkdir -p "$ftp_root"
start_ftp_server "$ftp_root"
ftp_url=ftp://127.0.0.1:$ftp_port
ftp_login=$FTP_USER:$FTP_PASSWORD
say "upload: FTP server (pyftpdlib) on 127.0.0.1:$ftp_port, root $ftp_root"

job_upload=$out/job-500-centre-q80-upload.ini
{
  cat "$job"
  echo
  echo "[Upload]"
  echo "FtpName=$ftp_url"
  echo "FtpUser=$FTP_USER"
  echo "FtpPSW=$FTP_PASSWORD"
  echo "FtpDir=wwwroot/pics"
} >"$job_upload"
fact job_upload "$job_upload"
fact ftp_login "$ftp_login"
fact ftp_python_version "$("$FTP_PYTHON" --version 2>&1)"
fact pyftpdlib_version "$("$FTP_PYTHON" -c 'import pyftpdlib; print(pyftpdlib.__ver__)')"

cmd_for() {  # name list-file folder -> the command
  local name=$1 list=$2 dest=$3
  case $name in
    zamo-batch-bare)
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$job")" "$(q "$dest")" "$N" ;;
    zamo-batch-upload)
      printf 'xargs -d %q -a %s %s --job %s --out %s --jobs %d --upload --quiet' '\n' "$(q "$list")" \
        "$(q "$ZAMO_BATCH")" "$(q "$job_upload")" "$(q "$dest")" "$N" ;;
    zamo-batch-then-curl)
      # shellcheck disable=SC2016  # the $(...) is run by hyperfine's shell, after the job
      printf '%s && cd %s && curl -sS --user %s -T "{$(ls | paste -sd, -)}" %s' \
        "$(cmd_for zamo-batch-bare "$list" "$dest")" "$(q "$dest")" "$(q "$ftp_login")" "$(q "$ftp_url/curl/")" ;;
    zamo-batch-then-lftp)
      printf '%s && cd %s && lftp -u %s -e %s %s' \
        "$(cmd_for zamo-batch-bare "$list" "$dest")" "$(q "$dest")" "$(q "${ftp_login/:/,}")" \
        "$(q 'mput -O lftp *; quit')" "$(q "$ftp_url")" ;;
    curl-only)  # the outputs are copied into the folder beforehand
      # shellcheck disable=SC2016
      printf 'cd %s && curl -sS --user %s -T "{$(ls | paste -sd, -)}" %s' \
        "$(q "$dest")" "$(q "$ftp_login")" "$(q "$ftp_url/curl-only/")" ;;
    lftp-only)
      printf 'cd %s && lftp -u %s -e %s %s' \
        "$(q "$dest")" "$(q "${ftp_login/:/,}")" "$(q 'mput -O lftp-only *; quit')" "$(q "$ftp_url")" ;;
  esac
}

# The outputs the upload-only commands send, made once.
made=$out/upload-outputs
rm -rf "$made"
xargs -d '\n' -a "$out/list-all.txt" "$ZAMO_BATCH" --job "$job" --out "$made" --jobs "$N" --quiet ||
  die "zamo-batch failed"
check_outputs "zamo-batch (outputs for the upload-only commands)" "$made" "$n" || true

# Each command's folder on the server is emptied before each of its runs.
prepare_more=(
  [zamo-batch-upload]="rm -rf $(q "$ftp_root/wwwroot") && mkdir -p $(q "$ftp_root/wwwroot/pics")"
  [zamo-batch-then-curl]="rm -rf $(q "$ftp_root/curl") && mkdir -p $(q "$ftp_root/curl")"
  [zamo-batch-then-lftp]="rm -rf $(q "$ftp_root/lftp") && mkdir -p $(q "$ftp_root/lftp")"
  [curl-only]="rm -rf $(q "$ftp_root/curl-only") && mkdir -p $(q "$ftp_root/curl-only") && cp $(q "$made")/* $(q "$out/time/curl-only")/"
  [lftp-only]="rm -rf $(q "$ftp_root/lftp-only") && mkdir -p $(q "$ftp_root/lftp-only") && cp $(q "$made")/* $(q "$out/time/lftp-only")/"
)
tools=(zamo-batch-bare zamo-batch-upload zamo-batch-then-curl zamo-batch-then-lftp curl-only lftp-only)
for name in "${tools[@]:1}"; do check_more[$name]=check_upload; done

cpu0=$(ftp_server_cpu)
cpu_mark
time_rounds "$out/list-all.txt" "$n" "${tools[@]}"
cpu_end
# The server is this script's child but still running, so "times" does not
# count it: the report takes its CPU time out of the other work.
fact server_cpu "$(awk -v a="$cpu0" -v b="$(ftp_server_cpu)" 'BEGIN { printf "%.2f", b - a }')"
fact out_mb "$(find "$out/time/zamo-batch-bare" -maxdepth 1 -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.1f", s / 1e6 }')"
stop_ftp_server
trap - EXIT

report
