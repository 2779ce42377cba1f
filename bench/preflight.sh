#!/usr/bin/env bash
# zamo-batch --check over the photo corpus (make-photo-corpus.sh), 2 workers:
# header-only checks (ebay: size, format, file size, colour profile), the
# product fill alone (shopee-cover: a JPEG decoded at a fraction of its size,
# then the product mask), the pixel checks of a white-background profile
# (amazon-main: the exact-white edge needs every picture at full size), and
# job A (the bare 500x500 job) on the same pictures for scale. Figures go to
# bench/RESULTS.md by hand.
# Usage: bench/preflight.sh [ROUNDS]
section=preflight
# shellcheck source=bench/common.sh
. "$(dirname "$0")/common.sh"

rounds=${1:-3}
mapfile -t photos < <("$here/make-photo-corpus.sh")
write_bare_job
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zamo-preflight-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
list=$scratch/list.txt
printf '%s\n' "${photos[@]}" >"$list"
b=$(q "$ZAMO_BATCH")
uptime
# --check exits 1 when a picture fails a rule (the corpus is no main-picture
# set): hyperfine is told to take that as a finished run.
hyperfine --runs "$rounds" --warmup 1 -i --export-markdown "$scratch/times.md" \
  -n "check ebay (header only)" "$b --jobs 2 --check ebay --files-from $(q "$list") >/dev/null" \
  -n "check shopee-cover (fill, no white edge)" "$b --jobs 2 --check shopee-cover --files-from $(q "$list") >/dev/null" \
  -n "check amazon-main (white edge + fill)" "$b --jobs 2 --check amazon-main --files-from $(q "$list") >/dev/null" \
  -n "job A" "rm -rf $(q "$scratch/out") && $b --jobs 2 --quiet --job $(q "$job") --out $(q "$scratch/out") --files-from $(q "$list")"
# Header-only checks take a few milliseconds a picture: over 24 pictures the
# program's start dominates. 480 hard links to the corpus (distinct files to
# the list, the same bytes) give the rate a picture.
links=$out/preflight-links
rm -rf "$links" && mkdir -p "$links"
n=0
for ((r = 0; r < 20; r++)); do
  for f in "${photos[@]}"; do n=$((n + 1)); ln "$f" "$links/p$n.jpg"; done
done
hyperfine --runs "$rounds" --warmup 1 -i --export-markdown "$scratch/links.md" \
  -n "check ebay (header only), $n listings" "$b --jobs 2 --check ebay $(q "$links") >/dev/null"
rm -rf "$links"
uptime
cat "$scratch/times.md" "$scratch/links.md"
printf '%s pictures; %s listings\n' "${#photos[@]}" "$n"
