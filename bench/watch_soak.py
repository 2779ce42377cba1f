#!/usr/bin/env python3
"""Soak of zamo-batch --watch: writer threads drop COUNT pictures into the
watched folder with random pauses inside their writes (a partly written
picture stays visible under its final name for up to 3 s) and random renames
(written as NAME.part then renamed, or written beside the folder and moved in).
Checks that no partial picture was made (every output equals, byte for byte,
the output of a plain run over the complete files), that none was lost (every
original is in done/ or failed/), and measures the latency from a picture's
last write (or rename) to its JSON line. Standard library only."""

import argparse
import json
import os
import random
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import threading
import time
import zlib
from concurrent.futures import ThreadPoolExecutor


def png(width, height, seed):
    """A PNG of noisy colour bands: about width*height*3 bytes, so a write
    has parts to pause between."""
    rng = random.Random(seed)
    rows = []
    for y in range(height):
        base = (seed * 37 + y) % 256
        row = bytes((base + rng.randrange(40)) % 256 for _ in range(width * 3))
        rows.append(b"\x00" + row)
    raw = zlib.compress(b"".join(rows), 1)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def write_slowly(path, data, rng, max_pause):
    """Writes `data` in 2 to 5 parts with pauses adding up to at most max_pause seconds."""
    parts = rng.randint(2, 5)
    cuts = sorted(rng.sample(range(1, len(data)), parts - 1))
    pauses = [rng.random() for _ in range(parts - 1)]
    scale = rng.uniform(0, max_pause) / max(sum(pauses), 1e-9)
    with open(path, "wb") as f:
        start = 0
        for i, end in enumerate(cuts + [len(data)]):
            f.write(data[start:end])
            f.flush()
            os.fsync(f.fileno())
            start = end
            if i < len(pauses):
                time.sleep(pauses[i] * scale)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zamo-batch", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--settle", type=float, default=2.0)
    ap.add_argument("--writers", type=int, default=24)
    ap.add_argument("--max-pause", type=float, default=3.0)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    for d in ("corpus", "in", "staging", "done", "failed", "out", "ref"):
        os.makedirs(os.path.join(work, d))
    job = os.path.join(work, "job.ini")
    with open(job, "w") as f:
        f.write("[Job]\nsizeMode=0\nwidth=120\nheight=90\noutputFormat=JPG\n")

    names = [f"p{i:04d}.png" for i in range(args.count)]
    pictures = {}
    for i, name in enumerate(names):
        pictures[name] = png(160, 120, args.seed * 100003 + i)
        with open(os.path.join(work, "corpus", name), "wb") as f:
            f.write(pictures[name])

    # The reference: one plain run over the complete files.
    subprocess.run([args.zamo_batch, "--quiet", "--job", job, "--out", os.path.join(work, "ref"),
                    os.path.join(work, "corpus")], check=True)

    watch = subprocess.Popen([args.zamo_batch, "--watch", os.path.join(work, "in"),
                              "--done", os.path.join(work, "done"), "--failed", os.path.join(work, "failed"),
                              "--out", os.path.join(work, "out"), "--job", job,
                              "--settle", str(args.settle), "--json"],
                             stdout=subprocess.PIPE, stderr=open(os.path.join(work, "watch-stderr.txt"), "w"),
                             text=True)
    seen = {}  # name -> (time of its JSON line, record)
    lock = threading.Lock()

    def read_lines():
        for line in watch.stdout:
            record = json.loads(line)
            with lock:
                seen[os.path.basename(record["source"])] = (time.time(), record)

    reader = threading.Thread(target=read_lines, daemon=True)
    reader.start()
    time.sleep(1)

    last_write = {}
    modes = {"slow-in-place": 0, "part-then-rename": 0, "beside-then-move": 0}

    def drop(i):
        rng = random.Random(args.seed * 7919 + i)
        name = names[i]
        mode = rng.choice(list(modes))
        final = os.path.join(work, "in", name)
        if mode == "slow-in-place":
            write_slowly(final, pictures[name], rng, args.max_pause)
        elif mode == "part-then-rename":
            write_slowly(final + ".part", pictures[name], rng, args.max_pause)
            os.rename(final + ".part", final)
        else:
            beside = os.path.join(work, "staging", name)
            write_slowly(beside, pictures[name], rng, args.max_pause)
            os.rename(beside, final)
        with lock:
            last_write[name] = time.time()
            modes[mode] += 1

    started = time.time()
    with ThreadPoolExecutor(args.writers) as pool:
        list(pool.map(drop, range(args.count)))
    written = time.time()
    deadline = written + 120
    while time.time() < deadline:
        with lock:
            if len(seen) >= args.count:
                break
        time.sleep(0.2)
    watch.send_signal(signal.SIGTERM)
    code = watch.wait(timeout=120)
    reader.join(timeout=10)

    partial = []
    for name, (_, record) in seen.items():
        out = record["output"]
        ref = os.path.join(work, "ref", os.path.basename(out))
        if record["status"] != "saved" or not os.path.exists(out) or open(out, "rb").read() != open(ref, "rb").read():
            partial.append(name)
    kept = set(os.listdir(os.path.join(work, "done"))) | {
        n for n in os.listdir(os.path.join(work, "failed")) if not n.endswith(".error.txt")}
    lost = [n for n in names if n not in kept]
    changed = [n for n in names if n in kept and os.path.exists(os.path.join(work, "done", n))
               and open(os.path.join(work, "done", n), "rb").read() != pictures[n]]
    made_twice = len(seen) != len(set(seen))
    latencies = sorted(seen[n][0] - last_write[n] for n in seen if n in last_write)

    def q(p):
        return latencies[min(len(latencies) - 1, int(p * len(latencies)))] if latencies else float("nan")

    print(f"pictures dropped:         {args.count} by {args.writers} writers in {written - started:.1f} s "
          f"({', '.join(f'{k} {v}' for k, v in modes.items())})")
    print(f"settle window:            {args.settle} s; pauses inside a write up to {args.max_pause} s")
    print(f"JSON lines:               {len(seen)}; watch exit code {code}")
    print(f"partial pictures made:    {len(partial)} {partial[:5]}")
    print(f"originals lost:           {len(lost)} {lost[:5]}")
    print(f"originals changed:        {len(changed)}")
    print(f"latency last write -> output: median {statistics.median(latencies):.2f} s, "
          f"p95 {q(0.95):.2f} s, max {latencies[-1]:.2f} s" if latencies else "no latencies")
    ok = not partial and not lost and not changed and len(seen) == args.count and code == 0 and not made_twice
    ok = ok and statistics.median(latencies) < args.settle + 1
    print("verdict:                  " + ("PASS" if ok else "FAIL"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
