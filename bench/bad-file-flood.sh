#!/usr/bin/env bash
# The bad-file flood: 200 hostile or broken pictures of ten kinds (bombs that
# claim 16000 x 16000 pixels or more in a few bytes, truncated, empty,
# mislabelled) among 20 good photos, in one zamo-batch run with 2 workers
# and the memory budget at its default. Records peak memory, wall time,
# the exit code and the error lines per bad file in the "bad-files" section
# of bench/RESULTS.md.
#
#   ZAMO_BATCH     the zamo-batch to measure (default: build/bin/zamo-batch)
#   BENCH_RESULTS  the report (default: bench/RESULTS.md)
set -euo pipefail
cd "$(dirname "$0")/.."
zamo_batch=${ZAMO_BATCH:-build/bin/zamo-batch}
results=${BENCH_RESULTS:-bench/RESULTS.md}
work=bench/out/flood
rm -rf "$work"
mkdir -p "$work/in"

# Seeds for the forged files: a small progressive JPEG, a small GIF, a photo.
vips black "$work/seed.v" 64 64 --bands 3
vips jpegsave "$work/seed.v" "$work/seed.jpg" --interlace
vips gifsave "$work/seed.v" "$work/seed.gif"
vips gaussnoise "$work/noise.v" 2000 1500
vips bandjoin "$work/noise.v $work/noise.v $work/noise.v" "$work/photo3.v"
vips cast "$work/photo3.v" "$work/photo.v" uchar
vips jpegsave "$work/photo.v" "$work/photo.jpg" --Q 85

python3 - "$work" <<'PY'
import struct, sys, zlib, shutil
work = sys.argv[1]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png_bomb(w, h):
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))
def bmp(w, h, bpp, compression, palette, pixels):
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, compression, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels
def patched_jpeg(w, h):
    jpeg = bytearray(open(f"{work}/seed.jpg", "rb").read())
    sof = jpeg.find(b"\xff\xc2")
    jpeg[sof + 5:sof + 9] = struct.pack(">HH", h, w)
    return bytes(jpeg)
def patched_gif(w, h):
    gif = bytearray(open(f"{work}/seed.gif", "rb").read())
    gif[6:10] = struct.pack("<HH", w, h)
    image = gif.find(b"\x2c", 13)
    gif[image + 5:image + 9] = struct.pack("<HH", w, h)
    return bytes(gif)
photo = open(f"{work}/photo.jpg", "rb").read()
runs = bytes([255, 1] * 8 + [0, 0])  # a few runs and a line end, then the stream just stops
kinds = {
    "rle8-bomb.bmp": bmp(16383, 16383, 8, 1, b"\0\0\0\0" * 2, runs),
    "rle4-bomb.bmp": bmp(16383, 16383, 4, 2, b"\0\0\0\0" * 2, runs),
    "plain-bomb.bmp": bmp(16383, 16383, 24, 0, b"", b"\0" * 64),
    "progressive-bomb.jpg": patched_jpeg(16000, 16000),
    "bomb.png": png_bomb(16000, 16000),
    "bomb.gif": patched_gif(16000, 16000),
    "truncated.jpg": photo[: len(photo) // 3],
    "empty.jpg": b"",
    "text.png": b"this is not a picture\n" * 4,
    "too-large.png": png_bomb(40000, 40000),
}
n = 0
for i in range(20):
    for name, data in kinds.items():
        open(f"{work}/in/bad{i:02d}-{name}", "wb").write(data)
        n += 1
    shutil.copy(f"{work}/photo.jpg", f"{work}/in/good{i:02d}.jpg")
print(n, "bad files")
PY

printf '[Job]\nsizeMode=2\noutputFormat=JPG\n' > "$work/job.ini"
start=$(date +%s.%N)
set +e
/usr/bin/time -v -o "$work/time.txt" "$zamo_batch" --quiet --jobs 2 --job "$work/job.ini" --out "$work/out" \
  "$work/in" 2> "$work/stderr.txt"
code=$?
set -e
end=$(date +%s.%N)
wall=$(python3 -c "print(f'{$end - $start:.1f}')")
peak_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
peak_mb=$((peak_kb / 1024))
bad_lines=$(grep -c '^.*/bad[0-9][0-9]-.*发生错误' "$work/stderr.txt" || true)
saved=$(find "$work/out" -name 'good*' | wc -l)
signal=$(awk -F': ' '/Command terminated by signal/ {print $2}' "$work/time.txt")
crashed=${signal:+yes (signal $signal)}

section=$(cat <<MD
<!-- section: bad-files -->
# Benchmark: the bad-file flood

Made by \`bench/bad-file-flood.sh\` on $(date -u '+%Y-%m-%d %H:%M') UTC, commit $(git rev-parse --short HEAD),
on $(nproc) cores (load average $(cut -d' ' -f1-3 /proc/loadavg)).

200 bad files (20 each of: RLE8, RLE4 and uncompressed BMPs claiming 16383x16383 in a few
bytes, a progressive JPEG, a PNG and a GIF claiming 16000x16000, a PNG claiming 40000x40000,
a JPEG cut to a third, an empty file, text named .png) among 20 good 2000x1500 photos, one
run, \`--jobs 2\`, memory budget at its default, 500x500 JPEG output.

| target | measured | result |
| --- | --- | --- |
| peak memory under 1 GB | ${peak_mb} MB | $([ "$peak_mb" -lt 1024 ] && echo '**met**' || echo '**missed**') |
| no crash | ${crashed:-no crash, exit code $code} | $([ -z "$signal" ] && echo '**met**' || echo '**missed**') |
| one error line per bad file | ${bad_lines} lines for 200 files | $([ "$bad_lines" -eq 200 ] && echo '**met**' || echo '**missed**') |

Wall time ${wall} s; ${saved} of 20 good photos saved.
MD
)
python3 - "$results" "$section" <<'PY'
import re, sys
path, section = sys.argv[1], sys.argv[2] + "\n"
text = open(path).read() if __import__("os").path.exists(path) else ""
parts = re.split(r"(?=<!-- section: )", text)
parts = [p for p in parts if p and not p.startswith("<!-- section: bad-files -->")]
open(path, "w").write("".join(p if p.endswith("\n\n") else p.rstrip("\n") + "\n\n" for p in parts) + section)
PY
echo "peak ${peak_mb} MB, ${wall} s, exit ${code}, ${bad_lines} bad-file lines, ${saved} good saved"
