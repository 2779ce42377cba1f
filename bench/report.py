#!/usr/bin/env python3
"""Writes one section's part of bench/RESULTS.md from what its script left.

    report.py bench/out/logs/SECTION

The folder holds facts.txt (key=value lines: the settings and names the
script used), cpu.txt (the machine's busy time at the start and end), broken.txt
(commands whose outputs failed a check), and the measurements: hyperfine's
--export-json files (round-N.json), GNU time reports, Google Benchmark's JSON,
preview_bench's JSON. The report keeps one part a section between marker
lines, in a fixed order; the part of this section is replaced and the others
are kept as they were. The notes part is written by hand.
"""

import datetime
import glob
import json
import os
import re
import statistics
import subprocess
import sys

SECTION_ORDER = ["compare", "blur", "full-job", "window", "upload", "preview", "viewer", "floor", "targets", "stress", "framing", "watch-soak", "s3-upload", "preflight", "notes"]

# Targets.
TARGETS_VS_RUNS = 2.5    # four targets in one pass at least 2.5x faster than four runs
SPEED_VS_VIPS = 1.0     # zamo-batch at least as fast as vipsthumbnail
SPEED_VS_IM = 5.0       # zamo-batch at least 5x faster than ImageMagick
MEMORY_LIMIT_MB = 300   # peak RSS, 2 workers, 24 MP pictures (MB = 10^6 bytes)
BLUR_SAME = 1.25        # slowest radius at most 1.25x the fastest: "about the same cost"
FULL_VS_IM = 3.0        # full job: zamo-batch at least 3x faster than ImageMagick
FULL_VS_BARE = 1.5      # full job at most 1.5x the time of the bare 500x500 job
WINDOW_ADDED = 5        # the window's run at most 5 % slower than zamo-batch's
PREVIEW_MS = 100        # setting change to preview painted, median, on 2 cores
VIEWER_NEXT_MS = 150    # next picture painted when it was decoded ahead, median
VIEWER_FIRST_MS = 400   # first picture (24 MP JPEG) painted after opening
FLOOR_BARE = 1.3        # bare 500x500 job at most 1.3x the floor (djpeg at the smallest scale + cjpeg)
FLOOR_FULL = 1.3        # full job at most 1.3x the bare job
FLOOR_MEMORY_MB = 150   # full job, 2 workers, progressive photos of 12-20 MP


# ---------------------------------------------------------------------------
# What the script left.
# ---------------------------------------------------------------------------
class Section:
    def __init__(self, folder):
        self.dir = folder
        self.facts = {}
        with open(os.path.join(folder, "facts.txt"), encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                self.facts[key] = value
        self.name = self.facts["section"]
        self.count = int(self.facts["count"])
        self.threads = int(self.facts["threads"])
        self.runs = int(self.facts["runs"])
        self.warmup = int(self.facts["warmup"])
        self.broken = read_lines(os.path.join(folder, "broken.txt"))
        self.cpu = {}
        for line in read_lines(os.path.join(folder, "cpu.txt")):
            label, *pairs = line.split()
            self.cpu[label] = dict(p.split("=", 1) for p in pairs)
        self.rounds = load_rounds(folder)  # per round: name -> (wall, cpu) seconds

    def fact(self, key, default=""):
        return self.facts.get(key, default)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def is_broken(self, name):
        return any(b.startswith(name) for b in self.broken)

    def load(self, label):
        return self.cpu[label]["load"].replace(",", " ")

    def others(self, extra_cpu=0.0):
        """Cores other work kept busy on average between start and end."""
        a, b = self.cpu["start"], self.cpu["end"]
        wall = float(b["wall"]) - float(a["wall"])
        x = ((float(b["busy"]) - float(a["busy"])) - (float(b["own"]) - float(a["own"])) - extra_cpu) / wall
        return max(x, 0.0)

    def stats(self, name):
        """Wall mean, standard deviation, fastest, slowest; CPU mean, over the rounds."""
        walls = [r[name][0] for r in self.rounds]
        cpus = [r[name][1] for r in self.rounds]
        sd = statistics.stdev(walls) if len(walls) > 1 else 0.0
        return {"mean": statistics.mean(walls), "sd": sd, "min": min(walls), "max": max(walls),
                "cpu": statistics.mean(cpus)}

    def rounds_won(self, a, b):
        won = sum(1 for r in self.rounds if r[a][0] < r[b][0])
        return f"{won} of {len(self.rounds)} rounds"


def load_rounds(folder):
    rounds = []
    for path in sorted(glob.glob(os.path.join(folder, "round-*.json")), key=round_number):
        with open(path, encoding="utf-8") as f:
            results = json.load(f)["results"]
        rounds.append({r["command"]: (r["times"][0] if r.get("times") else r["mean"],
                                      r["user"] + r["system"]) for r in results})
    return rounds


def round_number(path):
    return int(re.search(r"round-(\d+)\.json$", path).group(1))


def read_lines(path):
    try:
        with open(path, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f if line.strip()]
    except FileNotFoundError:
        return []


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def peak_kb(paths):
    """The largest maximum RSS (KiB) in GNU time -v reports."""
    peak = 0
    for p in paths:
        m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", read_text(p))
        if m:
            peak = max(peak, int(m.group(1)))
    return peak


# ---------------------------------------------------------------------------
# The machine and the tools.
# ---------------------------------------------------------------------------
def wall_of(path):
    """The elapsed time (s) in a GNU time -v report."""
    m = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (?:(\d+):)?(\d+):([\d.]+)", read_text(path))
    return int(m.group(1) or 0) * 3600 + int(m.group(2)) * 60 + float(m.group(3)) if m else float("nan")


def run(*cmd):
    try:
        return subprocess.run(cmd, capture_output=True, text=True, check=False).stdout.strip()
    except OSError:
        return ""


def first_line(*cmd):
    lines = run(*cmd).splitlines()
    return lines[0] if lines else "unknown"


def cpu_model():
    for line in read_lines("/proc/cpuinfo"):
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return "unknown"


def ram():
    for line in read_lines("/proc/meminfo"):
        if line.startswith("MemTotal"):
            return f"{int(line.split()[1]) / 1048576:.1f} GiB"
    return "unknown"


def os_name():
    for line in read_lines("/etc/os-release"):
        if line.startswith("PRETTY_NAME="):
            return line.split("=", 1)[1].strip('"')
    return "unknown"


def deb_version(package):
    return run("dpkg-query", "-W", "-f=${Version}", package) or "unknown"


def zamo_rev(repo):
    rev = run("git", "-C", repo, "rev-parse", "--short", "HEAD") or "unknown"
    if run("git", "-C", repo, "status", "--porcelain", "--", "src"):
        rev += " (src/ with local changes)"
    return rev


def build_type(build_dir):
    try:
        for line in read_lines(os.path.join(build_dir, "CMakeCache.txt")):
            if line.startswith("CMAKE_BUILD_TYPE:"):
                return line.split("=", 1)[1] or "unknown"
    except OSError:
        pass
    return "unknown"


REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CORES = os.cpu_count()


def machine_line(s):
    """The machine in one line, for the sections after the first."""
    return (f"{cpu_model()}, {CORES} cores, {ram()} RAM; {os_name()}, kernel {os.uname().release}; "
            f"load average (1, 5, 15 min) {s.load('start')} before, {s.load('end')} after; "
            f"zamo commit {zamo_rev(REPO)}, build type {build_type(s.fact('build_dir'))}; "
            f"{first_line('vips', '--version')}")


def busy_note(others, spread):
    lines = ["",
             f"Other work on the machine kept {others:.2f} of its {CORES} cores busy on average during this section",
             "(the machine's busy CPU time from `/proc/stat` minus the benchmark's own, over the wall time)."]
    if others > 0.1 * CORES:
        lines += [f"**The machine was busy**: wall times are noisy. {spread} Re-run on a quiet machine before",
                  "quoting these numbers."]
    return lines


def made_by(flag):
    when = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    return f"Made by `bench/run-bench.sh{' ' + flag if flag else ''}` on {when}"


# ---------------------------------------------------------------------------
# Numbers as the report writes them.
# ---------------------------------------------------------------------------
def ratio(a, b):
    return f"{a / b:.2f}"


def secs(x):
    return f"{x:.2f}"


def mb(kib):
    return f"{kib * 1024 / 1e6:.0f}"


def mean_mb(files):
    return f"{sum(os.path.getsize(f) for f in files) / len(files) / 1e6:.1f}"


def at_least(value, target):
    return "met" if value >= target else "not met"


def rel(text):
    """Paths in the repository as the report shows them (bench/out/..., bench/corpus/...)."""
    return text.replace(REPO + "/", "")


def time_row(s, name, n, base):
    t, b = s.stats(name), s.stats(base)
    ok = "**no**" if s.is_broken(name) else "yes"
    return (f"| {name} | {secs(t['mean'])} ± {secs(t['sd'])} | {secs(t['min'])}–{secs(t['max'])} | "
            f"{n / t['mean']:.1f} | {ratio(t['mean'], b['mean'])}x | {secs(t['cpu'])} | "
            f"{ratio(t['cpu'], b['cpu'])}x | {ok} |")


def code(lang, text):
    return ["```" + lang, text.rstrip("\n"), "```"]


def command_table(s, tools):
    return ["| name | command |", "| --- | --- |"] + [f"| {n} | `{s.fact('shown.' + n)}` |" for n in tools]


# ---------------------------------------------------------------------------
# The sections.
# ---------------------------------------------------------------------------
def corpus_lists(s):
    files = read_lines(os.path.join(REPO, "bench", "out", "list-all.txt"))
    return files[: s.count], files[s.count:]


def section_compare(s):
    tools = s.fact("tools").split()
    n_all = 2 * s.count
    N = s.threads
    st = {t: s.stats(t) for t in tools}
    peak = {t: peak_kb(glob.glob(s.path(f"memory-{t}", "*.txt"))) for t in tools}
    vips_best = ("vipsthumbnail-single" if st["vipsthumbnail-single"]["mean"] < st["vipsthumbnail-xargs"]["mean"]
                 else "vipsthumbnail-xargs")
    r_vips = st[vips_best]["mean"] / st["zamo-batch"]["mean"]
    r_im = st["imagemagick"]["mean"] / st["zamo-batch"]["mean"]
    r_gm = st["graphicsmagick"]["mean"] / st["zamo-batch"]["mean"]
    zamo_mb = peak["zamo-batch"] * 1024 / 1e6
    v_vips, v_im = at_least(round(r_vips, 2), SPEED_VS_VIPS), at_least(round(r_im, 2), SPEED_VS_IM)
    v_mem = "met" if zamo_mb < MEMORY_LIMIT_MB else "not met"
    if s.is_broken("zamo-batch"):
        v_vips = v_im = v_mem = "not met (broken output)"
    others = s.others()
    files12, files24 = corpus_lists(s)
    im = s.fact("im_convert")
    corpus_mb = sum(os.path.getsize(f) for f in files12 + files24) / 1e6

    out = ["# Benchmark: zamo-batch beside vipsthumbnail, ImageMagick and GraphicsMagick", "",
           made_by("") + ".", "", "## Verdict", "",
           "| target | measured | result |", "| --- | --- | --- |",
           f"| zamo-batch at least as fast as vipsthumbnail (baseline: {vips_best}, the faster of its two ways) | {r_vips:.2f}x | **{v_vips}** |",
           f"| zamo-batch at least {SPEED_VS_IM:.0f}x faster than ImageMagick | {r_im:.2f}x | **{v_im}** |",
           f"| zamo-batch peak memory, {N} workers, 24 MP pictures, under {MEMORY_LIMIT_MB} MB | {mb(peak['zamo-batch'])} MB | **{v_mem}** |",
           "",
           "Speed ratios: the other tool's mean wall time over the whole corpus divided by zamo-batch's",
           f"(above 1: zamo-batch is faster). zamo-batch was faster in {s.rounds_won('zamo-batch', vips_best)} against",
           f"{vips_best} and in {s.rounds_won('zamo-batch', 'imagemagick')} against ImageMagick. GraphicsMagick, for",
           f"information: {r_gm:.2f}x."]
    if s.broken:
        out += ["", f"**Output check failed for: {'; '.join(s.broken)}.** Their numbers do not count."]
    out += ["",
            f"Other work on the machine kept {others:.2f} of its {CORES} cores busy on average during the timed",
            "runs (the machine's busy CPU time from `/proc/stat` minus the benchmark's own, over the wall time)."]
    if others > 0.1 * CORES:
        out += ["",
                f"**The machine was busy** (load average {s.load('start')} at the start, {s.load('end')} at the end, on",
                f"{CORES} cores): wall times are noisy. The commands took turns (see Results), so each met",
                "about the same load, and the CPU times below are less affected; still, re-run on a quiet",
                "machine before quoting these numbers."]
    out += ["", "## Machine", "",
            f"- CPU: {cpu_model()}, {CORES} cores",
            f"- RAM: {ram()}",
            f"- OS: {os_name()}, kernel {os.uname().release}",
            f"- load average (1, 5, 15 min): {s.load('start')} before the timed runs, {s.load('end')} after",
            f"- zamo-batch: `{s.fact('zamo_batch')}`, commit {zamo_rev(REPO)}, build type {build_type(s.fact('build_dir'))}",
            f"- libvips / vipsthumbnail: {first_line('vips', '--version')}",
            f"- ImageMagick: {first_line(im, '-version').replace('Version: ', '', 1)}",
            f"- GraphicsMagick: {first_line('gm', '-version')}",
            f"- hyperfine {first_line('hyperfine', '--version').split()[-1]}, GNU time {deb_version('time')}",
            "", "## Corpus", "",
            f"{n_all} JPEGs at quality 90 in `bench/corpus/` ({corpus_mb:.0f} MB), made by `bench/make-corpus.sh` from fractal",
            "colour fields, hard-edged shapes, texture and per-pixel grain (photo-like, not flat colour):",
            "",
            f"- {s.count} of 12 MP: 4000x3000, {s.count // 5} of them (every fifth) 3000x4000 portrait; mean {mean_mb(files12)} MB a file",
            f"- {s.count} of 24 MP: 6000x4000, {s.count // 5} of them (every fifth) 4000x6000 portrait; mean {mean_mb(files24)} MB a file",
            "", "## Job and commands", "",
            "500x500 centre crop (fill the square, cut the overhang equally on both sides), JPEG quality 80.",
            f"Every tool gets {N} threads: zamo-batch as `--jobs {N}`; the one-picture-per-process tools as",
            f"{N} processes at once (`xargs -P {N}`) with their own threading at 1; vipsthumbnail also as one",
            f"process over all pictures with `VIPS_CONCURRENCY={N}`. Job file:", ""]
    out += code("ini", read_text(s.fact("job")))
    out += [""] + command_table(s, tools)
    out += ["",
            "The commands exactly as timed are in `bench/out/logs/compare/round-*.json`. The ImageMagick and",
            "GraphicsMagick ones run each picture through `sh -c` to name its output (about a millisecond",
            "a picture, far below their time a picture).",
            "", "## Results", "",
            f"Time: all {n_all} pictures, {s.runs} rounds; each round runs every command once under hyperfine,",
            f"starting with a different command each round ({s.warmup} warm-up run of each before the first).",
            "Wall time: mean ± standard deviation over the rounds, and the fastest and slowest round.",
            "CPU: user + system time of the command and its children, mean. Peak memory: the largest",
            f"maximum RSS of any one process (GNU `time -v`) over the {s.count} pictures of 24 MP; for zamo-batch",
            "and vipsthumbnail-single that one process is the whole run.",
            "",
            "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs zamo-batch | CPU (s) | CPU vs zamo-batch | peak memory (MB) | outputs all 500x500 |",
            "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    for t in tools:
        row = time_row(s, t, n_all, "zamo-batch")
        cells = row.split(" | ")
        out.append(" | ".join(cells[:-1] + [mb(peak[t]), cells[-1]]))
    out += ["", "\"vs zamo-batch\": that tool's time divided by zamo-batch's. MB = 10^6 bytes."]
    summary = [f"vipsthumbnail ({vips_best}) / zamo-batch {r_vips:.2f}x: {v_vips}",
               f"ImageMagick / zamo-batch {r_im:.2f}x: {v_im}",
               f"zamo-batch peak memory {mb(peak['zamo-batch'])} MB: {v_mem}"]
    return out, summary


BLUR_KINDS = {"BM_FastBlur32": "32-bit", "BM_FastBlurGrey": "8-bit grey"}


def section_blur(s):
    with open(s.path("blur.json"), encoding="utf-8") as f:
        data = json.load(f)
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    rows = {}  # (kind, radius) -> {"wall", "cpu", "sd"}
    for b in data["benchmarks"]:
        kind, radius = b["run_name"].split("/")[:2]
        row = rows.setdefault((kind, int(radius)), {"runs": []})
        unit = to_ms[b.get("time_unit", "ns")]
        if b.get("run_type") != "aggregate":
            row["runs"].append((b["real_time"] * unit, b["cpu_time"] * unit))
        elif b["aggregate_name"] == "median":
            row["wall"], row["cpu"] = b["real_time"] * unit, b["cpu_time"] * unit
        elif b["aggregate_name"] == "stddev":
            row["sd"] = b["cpu_time"] * unit
    for row in rows.values():  # one repetition: no aggregates
        if "cpu" not in row and row["runs"]:
            row["wall"] = statistics.median(w for w, _ in row["runs"])
            row["cpu"] = statistics.median(c for _, c in row["runs"])
    rows = {k: v for k, v in rows.items() if "cpu" in v}
    if not rows:
        sys.exit(f"report.py: no blur results in {s.path('blur.json')}")
    kinds = sorted({k for k, _ in rows})

    def spread(kind, column):
        values = [v[column] for (k, _), v in rows.items() if k == kind]
        return max(values) / min(values)

    # The verdict goes by the CPU time: the code runs on one thread, so its CPU
    # time is its work, whatever else the machine does.
    worst = max(spread(k, "cpu") for k in kinds)
    v_blur = ("met: about the same cost at every radius" if round(worst, 2) <= BLUR_SAME
              else "not met: the cost changes with the radius")
    reps = s.fact("blur_reps")
    out = ["## FastBlur: cost by radius", "",
           made_by("--blur") + ". `blur_bench`",
           "(`bench/blur_bench.cpp`, Google Benchmark) blurs a 4000x3000 (12 MP) noise picture in",
           "memory with `Cimage::FastBlur` at radius 1, 20 and 500 (the largest the engine takes),",
           "32-bit and 8-bit grey, each blur blurring the previous result again.",
           "", "### Verdict", "",
           "| target | measured | result |", "| --- | --- | --- |",
           f"| the same cost at every radius (slowest radius at most {BLUR_SAME}x the fastest, median CPU time) | {worst:.2f}x | **{v_blur}** |"]
    out += busy_note(s.others(), "The repetitions of all radii ran interleaved, so each met about the\n"
                                 "same load, and the CPU time of this one-thread code is less affected.")
    out += ["", "### Machine and command", "",
            f"- {machine_line(s)}",
            f"- Google Benchmark {deb_version('libbenchmark-dev')}", ""]
    out += code("sh", f"blur_bench --benchmark_repetitions={reps} --benchmark_enable_random_interleaving=true")
    if "Library was built as DEBUG" in read_text(s.path("blur.txt")):
        out += ["",
                "Google Benchmark warns \"Library was built as DEBUG\": that is Debian's build of the benchmark",
                f"library itself, not of Zamo (built {build_type(s.fact('build_dir'))}); the blur runs outside its timing code."]
    out += ["", "### Results", "",
            f"Median of {reps} repetitions (each the mean of as many blurs as fit in Google Benchmark's",
            "minimum time), wall and CPU time of one blur; the repetitions of all rows ran interleaved in",
            "random order. Megapixels/s by CPU time.",
            "",
            "| picture | radius | wall (ms) | CPU (ms) | CPU std. dev. (ms) | megapixels/s | CPU vs radius 1 |",
            "| --- | --- | --- | --- | --- | --- | --- |"]
    for (kind, radius), v in sorted(rows.items()):
        base = rows.get((kind, 1))
        vs = f"{v['cpu'] / base['cpu']:.2f}x" if base else "–"
        out.append(f"| {BLUR_KINDS.get(kind, kind)} | {radius} | {v['wall']:.1f} | {v['cpu']:.1f} | "
                   f"{v.get('sd', 0):.1f} | {12 / (v['cpu'] / 1000):.0f} | {vs} |")
    out.append("")
    for kind in kinds:
        out.append(f"- {BLUR_KINDS.get(kind, kind)}: slowest radius {spread(kind, 'cpu'):.2f}x the fastest by CPU "
                   f"time, {spread(kind, 'wall'):.2f}x by wall time.")
    out += ["", "The full output is in `bench/out/logs/blur/blur.txt` and `blur.json`."]
    return out, [f"slowest radius {worst:.2f}x the fastest (CPU time): {v_blur}"]


def section_full_job(s):
    tools = s.fact("tools").split()
    n = 2 * s.count
    N = s.threads
    st = {t: s.stats(t) for t in tools}
    r_im = st["imagemagick-full"]["mean"] / st["zamo-batch-full"]["mean"]
    r_vips = st["vips-cli-full"]["mean"] / st["zamo-batch-full"]["mean"]
    r_bare = st["zamo-batch-full"]["mean"] / st["zamo-batch-bare"]["mean"]
    c_im = st["imagemagick-full"]["cpu"] / st["zamo-batch-full"]["cpu"]
    c_bare = st["zamo-batch-full"]["cpu"] / st["zamo-batch-bare"]["cpu"]
    v_im = at_least(round(r_im, 2), FULL_VS_IM)
    v_bare = "met" if round(r_bare, 2) <= FULL_VS_BARE else "not met"
    if s.is_broken("zamo-batch-full") or s.is_broken("zamo-batch-bare"):
        v_im = v_bare = "not met (broken output)"
    per_round = " ".join(f"{r['zamo-batch-full'][0] / r['zamo-batch-bare'][0]:.2f}x" for r in s.rounds)
    f = s.facts
    text_px = float(f["text_pt"]) * 96 / 72
    out = ["## Full job: zamo-batch beside the vips command-line tools and ImageMagick", "",
           made_by("--full-job") + ", on the corpus above",
           f"(all {n} pictures, 12 and 24 MP).",
           "", "### Verdict", "",
           "| target | measured | result |", "| --- | --- | --- |",
           f"| full job: zamo-batch at least {FULL_VS_IM:.0f}x faster than ImageMagick | {r_im:.2f}x | **{v_im}** |",
           f"| zamo-batch: full job within {FULL_VS_BARE}x the time of the bare 500x500 job | {r_bare:.2f}x | **{v_bare}** |",
           "",
           f"Wall time over the whole corpus, mean over the rounds ({s.runs}). zamo-batch was faster than ImageMagick in",
           f"{s.rounds_won('zamo-batch-full', 'imagemagick-full')} and faster than the vips pipeline in",
           f"{s.rounds_won('zamo-batch-full', 'vips-cli-full')} (the vips pipeline: {r_vips:.2f}x zamo-batch's time).",
           f"Full job over bare job in each round: {per_round}. By CPU time: ImageMagick {c_im:.2f}x",
           f"zamo-batch, full job {c_bare:.2f}x the bare job."]
    out += busy_note(s.others(), "The commands took turns, so each met about the same load, and the\n"
                                 "CPU times are less affected.")
    out += ["", "### Machine", "",
            f"- {machine_line(s)}",
            f"- ImageMagick: {first_line(f['im_convert'], '-version').replace('Version: ', '', 1)}",
            f"- zamo-batch: `{s.fact('zamo_batch')}`",
            "", "### Job and commands", "",
            f"Every tool gets {N} threads, as in the first section: zamo-batch as `--jobs {N}`, the others",
            f"as {N} pictures at once (`xargs -P {N}`) with their own threading at 1. Layers: border frame",
            f"{f['frame_size']} ({f['frame_from']}), logo {f['logo_size']} ({f['logo_from']}) at {f['logo_opacity']} % 5 pixels from the",
            f"bottom-right corner, text \"{f['text']}\" at {f['text_pt']} pt (96 dpi: {text_px:.1f} px) in {f['font']} ({os.path.basename(f['font_file'])}),",
            f"colour {f['text_colour']}, 5 pixels from the bottom-left corner. Copies of the two layers are kept in",
            "`bench/out/layers/`. The first picture as each tool made it, side by side:",
            "`bench/out/full-job-side-by-side.jpg` (zamo-batch, vips, ImageMagick).",
            "", "zamo-batch's job file (`bench/out/job-500-full-q80.ini`):", ""]
    out += code("ini", rel(read_text(f["job_full"])))
    out += [""] + command_table(s, tools)
    out += ["",
            "zamo-batch-bare is the 500x500 job of the first section. The vips pipeline, one shell script a",
            "picture (`bench/out/full-job-vips.sh`, 8 commands, each a process):", ""]
    out += code("sh", rel("".join(read_text(f["full_vips"]).splitlines(True)[4:])))
    out += ["", "ImageMagick, one command a picture (`bench/out/full-job-imagemagick.sh`):", ""]
    out += code("sh", rel("".join(read_text(f["full_im"]).splitlines(True)[4:])))
    out += ["", "### Results", "",
            f"All {n} pictures, {s.runs} rounds under hyperfine, each command once a round, starting with",
            f"a different one each round ({s.warmup} warm-up run of each before the first). CPU: user + system",
            "time of the command and its children, mean.",
            "",
            "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs zamo-batch-full | CPU (s) | CPU vs zamo-batch-full | outputs all 500x500 |",
            "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    out += [time_row(s, t, n, "zamo-batch-full") for t in tools]
    out += ["",
            f"Peak memory of zamo-batch on the full job, {N} workers, the {s.count} pictures of 24 MP: "
            f"{mb(peak_kb([s.path('memory-zamo-batch-full.txt')]))} MB",
            "(GNU `time -v`, one run). The commands exactly as timed are in `bench/out/logs/full-job/round-*.json`."]
    return out, [f"ImageMagick / zamo-batch {r_im:.2f}x ({v_im}); full / bare {r_bare:.2f}x ({v_bare})"]


def section_window(s):
    runs = int(s.fact("window_runs"))
    count = int(s.fact("window_count"))
    threads = int(s.fact("window_threads"))
    n_all = 2 * s.count

    def secs_of(who, r):
        return float(read_text(s.path(f"window-{who}-{r}.secs")).split()[0])

    def time_of(who):  # GNU time's "wall user system" of each run
        return [list(map(float, read_text(s.path(f"window-{who}-{r}.time")).split()[-3:]))
                for r in range(1, runs + 1)]

    st = {}
    for who in ("window", "zamo-batch"):
        t = [secs_of(who, r) for r in range(1, runs + 1)]
        st[who] = {"mean": statistics.mean(t), "sd": statistics.stdev(t) if len(t) > 1 else 0.0,
                   "min": min(t), "max": max(t),
                   "proc": statistics.mean(x[0] for x in time_of(who)),
                   "cpu": statistics.mean(x[1] + x[2] for x in time_of(who))}
    added = (st["window"]["mean"] / st["zamo-batch"]["mean"] - 1) * 100
    v_window = "met" if round(added, 1) < WINDOW_ADDED else "not met"
    if s.is_broken("window") or s.is_broken("zamo-batch"):
        v_window = "not met (broken output)"
    per_round = " ".join(f"{(secs_of('window', r) / secs_of('zamo-batch', r) - 1) * 100:+.1f} %"
                         for r in range(1, runs + 1))
    questions = sorted({m for p in glob.glob(s.path("window-window-*.err"))
                        for m in re.findall(r" (\d+) question\(s\) answered", read_text(p))})
    qt = run("qtpaths6", "--qt-version") or "6"
    out = ["## Run from the window beside zamo-batch", "",
           made_by("--window") + ".",
           "", "### Verdict", "",
           "| target | measured | result |", "| --- | --- | --- |",
           f"| the window's run at most {WINDOW_ADDED} % slower than zamo-batch's ({count} pictures, {threads} workers) | {added:+.1f} % | **{v_window}** |",
           "",
           "Added time: the window's mean run time over zamo-batch's, minus 1. In each round (the two",
           f"ran one after the other): {per_round}."]
    out += busy_note(s.others(), "The two took turns, so each met about the same load; the added time of\n"
                                 "single rounds swings with it, the mean over the rounds less.")
    out += ["", "### Machine", "",
            f"- {machine_line(s)}",
            f"- zamo-batch: `{s.fact('zamo_batch')}`; window: `{s.fact('window_bench')}`, Qt {qt}, platform offscreen",
            "", "### Pictures, job and commands", "",
            f"{count} pictures: `bench/out/window-pictures/w001.jpg` … `w{count:03d}.jpg`, links to the",
            f"{n_all} corpus pictures in turn (12 and 24 MP; each read about {(count + n_all // 2) // n_all} times a run, from",
            "the page cache). The job: the bare 500x500 job of the first section.", ""]
    out += code("sh", "QT_QPA_PLATFORM=offscreen window_run_bench --job job.ini --out out/ --list list.txt\n"
                      f"zamo-batch --job job.ini --out out/ --jobs {threads} --quiet FILES...")
    out += ["",
            "`window_run_bench` (`bench/window_run_bench.cpp`) makes the main window as the program does",
            "(engine started as the window program starts it, font aliases loaded), on a",
            "fresh settings file (no file manager at the end, no error log, no update check), loads the job",
            "file through the window, sets the output folder, puts the pictures in the list, waits for the",
            "live preview of the selected picture, then times from `StartRun()` to `runFinished`. The",
            "question whether to minimise (over 100 pictures) is answered No by a 5 ms poll, inside the",
            f"timed span (questions answered in each run: {'/'.join(questions) or 'none'}). The window uses `QThread::idealThreadCount()` = {threads}",
            f"workers; zamo-batch gets `--jobs {threads}`. zamo-batch's time is its whole process (start-up included).",
            "Odd rounds ran the window first, even rounds zamo-batch first.",
            "", "### Results", "",
            f"{runs} rounds. Run time: mean ± standard deviation, fastest–slowest. Whole process:",
            "GNU `time`, mean wall and user + system time (for the window this includes making the window,",
            "loading the job and the preview of the selected picture).",
            "",
            "| name | run (s) | fastest–slowest (s) | pictures/s | whole process wall (s) | whole process CPU (s) | outputs all 500x500 |",
            "| --- | --- | --- | --- | --- | --- | --- |"]
    for who in ("window", "zamo-batch"):
        t = st[who]
        ok = "**no**" if s.is_broken(who) else "yes"
        out.append(f"| {who} | {secs(t['mean'])} ± {secs(t['sd'])} | {secs(t['min'])}–{secs(t['max'])} | "
                   f"{count / t['mean']:.1f} | {secs(t['proc'])} | {secs(t['cpu'])} | {ok} |")
    out += ["", "Each run's numbers are in `bench/out/logs/window/`."]
    return out, [f"{added:+.1f} % beside zamo-batch ({v_window})"]


def section_upload(s):
    tools = s.fact("tools").split()
    n = 2 * s.count
    N = s.threads
    f = s.facts
    st = {t: s.stats(t) for t in tools}
    server_cpu = float(f["server_cpu"])
    others = s.others(server_cpu)
    r_cost = st["zamo-batch-upload"]["mean"] / st["zamo-batch-bare"]["mean"]
    r_curl = st["zamo-batch-upload"]["mean"] / st["zamo-batch-then-curl"]["mean"]
    r_lftp = st["zamo-batch-upload"]["mean"] / st["zamo-batch-then-lftp"]["mean"]

    def hidden(baseline):
        """Of the time the separate upload adds after the job, the part zamo-batch --upload does not add."""
        a, b, c = st["zamo-batch-bare"]["mean"], st["zamo-batch-upload"]["mean"], st[baseline]["mean"]
        return f"{(1 - (b - a) / (c - a)) * 100:.0f} %" if c > a else "n/a (it added none)"

    def change(r):
        return f"{(r - 1) * 100:+.0f} %"

    per_round = "; ".join(
        f"{r['zamo-batch-upload'][0] / r['zamo-batch-bare'][0]:.2f}/"
        f"{r['zamo-batch-upload'][0] / r['zamo-batch-then-curl'][0]:.2f}/"
        f"{r['zamo-batch-upload'][0] / r['zamo-batch-then-lftp'][0]:.2f}" for r in s.rounds)
    login, lftp_login = f["ftp_login"], f["ftp_login"].replace(":", ",", 1)
    out_mb = float(f["out_mb"])
    out = ["## Upload: zamo-batch --upload beside the job then an FTP client", "",
           made_by("--upload") + ", on the corpus above",
           f"({n} pictures, 12 and 24 MP), to an FTP server on 127.0.0.1.",
           "", "### Verdict", "",
           "| comparison | ratio of mean wall times | in words |", "| --- | --- | --- |",
           f"| cost of uploading: (b) zamo-batch --upload over (a) zamo-batch without upload | {r_cost:.2f}x | time {change(r_cost)} |",
           f"| (b) zamo-batch --upload over (c) the job then `curl -T` | {r_curl:.2f}x | time {change(r_curl)} |",
           f"| (b) zamo-batch --upload over (d) the job then `lftp` mput | {r_lftp:.2f}x | time {change(r_lftp)} |",
           "",
           "Below 1: zamo-batch --upload took less time. zamo-batch --upload was faster than the job then",
           f"curl in {s.rounds_won('zamo-batch-upload', 'zamo-batch-then-curl')} and than the job then lftp in",
           f"{s.rounds_won('zamo-batch-upload', 'zamo-batch-then-lftp')}. Each round's ratios (b/a, b/c, b/d): {per_round}.",
           f"The upload alone of the {n} outputs ({out_mb:.1f} MB) took {secs(st['curl-only']['mean'])} s with curl (fastest",
           f"{secs(st['curl-only']['min'])} s) and {secs(st['lftp-only']['mean'])} s with lftp (fastest {secs(st['lftp-only']['min'])} s), mean of (e) and (f) below, against a",
           f"job of {secs(st['zamo-batch-bare']['mean'])} s ± {secs(st['zamo-batch-bare']['sd'])} s: differences of that spread or less are noise, not gains."]
    if st["curl-only"]["min"] > st["zamo-batch-bare"]["sd"]:
        out += [f"Of the time the upload after the job adds, zamo-batch --upload does not add {hidden('zamo-batch-then-curl')} (against curl)",
                f"and {hidden('zamo-batch-then-lftp')} (against lftp): ((c or d) − b) / ((c or d) − a), from the means."]
    out += ["",
            "**Loopback only.** The server is on the same machine: no network latency and no bandwidth",
            "limit, so the outputs of this job go up in a fraction of a second and there is little to",
            f"overlap; what zamo-batch --upload costs here is mostly CPU on the same {CORES} cores as the",
            "pictures (its connection and login a picture, and the Python server's work). On a real link",
            "the transfers take seconds to minutes and mostly wait on the network: zamo-batch --upload",
            "overlaps that wait with the other workers' processing, while the job-then-upload way adds all",
            "of it after the job, so the gain on a real link is larger than measured here (not measured:",
            "no link with latency here). Against it on such a link: zamo-batch opens one FTP connection a",
            "picture, curl and lftp one for all, so zamo-batch pays a login's round trips a picture."]
    out += busy_note(others, "The commands took turns, so each met about the same load.")
    lftp_version = re.sub(r" Copyright.*", "", re.sub(r" *\| *", " ", first_line("lftp", "--version")))
    out += ["", "### Machine", "",
            f"- {machine_line(s)}",
            f"- zamo-batch: `{s.fact('zamo_batch')}`",
            f"- FTP server: `tests/support/ftp_server.py` under {f['ftp_python_version']}, pyftpdlib {f['pyftpdlib_version']}, plain FTP,",
            f"  passive mode, on 127.0.0.1; it used {server_cpu:.2f} s of CPU over the section (not in the CPU column below)",
            f"- {' '.join(first_line('curl', '--version').split()[:2])}; {lftp_version}",
            "", "### Job and commands", "",
            f"The bare 500x500 job of the first section, {N} workers (`--jobs {N}`), over all {n} pictures",
            f"({out_mb:.1f} MB of outputs). zamo-batch --upload reads the job file with an `[Upload]` section",
            "(`bench/out/job-500-centre-q80-upload.ini`, the port as in the last run):", ""]
    out += code("ini", read_text(f["job_upload"]))
    out += [""]
    out += code("sh", "\n".join([
        "# (a) zamo-batch-bare",
        f"zamo-batch --job job.ini --out out/ --jobs {N} --quiet FILES...",
        "# (b) zamo-batch-upload",
        f"zamo-batch --job job-upload.ini --out out/ --jobs {N} --upload --quiet FILES...",
        "# (c) zamo-batch-then-curl: one connection, the files one after the other",
        f"zamo-batch --job job.ini --out out/ --jobs {N} --quiet FILES... &&",
        f"  cd out/ && curl -sS --user {login} -T \"{{$(ls | paste -sd, -)}}\" ftp://127.0.0.1:PORT/curl/",
        "# (d) zamo-batch-then-lftp: one connection, mput with its default settings",
        f"zamo-batch --job job.ini --out out/ --jobs {N} --quiet FILES... &&",
        f"  cd out/ && lftp -u {lftp_login} -e 'mput -O lftp *; quit' ftp://127.0.0.1:PORT",
        "# (e) curl-only, (f) lftp-only: the upload alone, of outputs made once before the timing",
        f"cd out/ && curl -sS --user {login} -T \"{{$(ls | paste -sd, -)}}\" ftp://127.0.0.1:PORT/curl-only/",
        f"cd out/ && lftp -u {lftp_login} -e 'mput -O lftp-only *; quit' ftp://127.0.0.1:PORT"]))
    out += ["",
            "Each command's folder on the server is emptied before each of its runs (untimed). After each",
            "round the outputs are checked: every output 500x500, and for (b) to (f) the server's folder",
            "holds exactly the output pictures with the same bytes (SHA-256, names compared after taking",
            "off the \"YYMMDDHHMMSS_\" prefix that zamo-batch gives names under `wwwroot/pics`); for (b)",
            "`PicURL.htm` is in the output folder with one address a picture, each",
            "`http://127.0.0.1:PORT/pics/` and a file on the server.",
            "", "### Results", "",
            f"All {n} pictures, {s.runs} rounds under hyperfine, each command once a round, starting with a",
            f"different one each round ({s.warmup} warm-up run of each before the first). CPU: user + system time",
            "of the command and its children, mean (the FTP server's is not in it).",
            "",
            "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs zamo-batch-upload | CPU (s) | CPU vs zamo-batch-upload | outputs checked |",
            "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    out += [time_row(s, t, n, "zamo-batch-upload") for t in tools]
    out += ["", "The commands exactly as timed are in `bench/out/logs/upload/round-*.json`."]
    return out, [f"--upload / without {r_cost:.2f}x; --upload / then curl {r_curl:.2f}x; --upload / then lftp {r_lftp:.2f}x"]


def section_preview(s):
    pictures = s.fact("pictures").split()
    results = []
    for name in pictures:
        with open(s.path(f"preview-{name}.json"), encoding="utf-8") as f:
            data = json.load(f)
        ms = [c["ms"] for c in data["changes"]]
        rendered = [c["rendered_ms"] for c in data["changes"]]
        results.append({"name": name, "data": data, "description": s.fact("description." + name), "median": statistics.median(ms), "min": min(ms),
                        "max": max(ms), "rendered": statistics.median(rendered),
                        "peak": peak_kb([s.path(f"memory-{name}.txt")])})
    changes = len(results[0]["data"]["changes"])
    cores_note = "" if CORES == 2 else f" (this machine has {CORES} cores, not 2)"
    out = ["## Live preview: from a setting change to the preview painted", "",
           made_by("--preview") + ". `preview_bench`",
           "(`bench/preview_bench.cpp`) renders a picture through the job with the window's preview",
           "renderer (`PreviewRenderer`: `Request(job, path)`, then its `rendered` signal), shows the",
           "result as the preview panel does (fitted into the preview box, smoothly scaled, set on a",
           "label) and paints the label at once, offscreen. Each change is timed from the request to the",
           "end of the label's paint; the next follows when it has been painted.",
           "", "### Verdict", "",
           "| target | measured (median) | result |", "| --- | --- | --- |"]
    for r in results:
        v = "met" if r["median"] < PREVIEW_MS else "not met"
        out.append(f"| {r['description']}: setting change to preview painted under {PREVIEW_MS} ms, "
                   f"median of {changes} changes, {CORES} cores{cores_note} | {r['median']:.0f} ms | **{v}** |")
    out += busy_note(s.others(), "Each picture's changes ran one after the other, in one process;\n"
                                 "a change that met a burst of other work shows as a slow one in the range.")
    out += ["", "### Machine", "",
            f"- {machine_line(s)}",
            f"- preview_bench: `{s.fact('preview_bench')}`, Qt {run('qtpaths6', '--qt-version') or '6'}, platform offscreen",
            "", "### Pictures, job and changes", "",
            "The job (`bench/out/job-preview.ini`): the full job's layers on a picture limited to a width,",
            "so that each change alters what is drawn:", ""]
    out += code("ini", rel(read_text(s.fact("job"))))
    out += ["",
            f"{changes} changes, one setting each, in turn: the image watermark's opacity (50 %, 53 %, …), the",
            "text size (one point larger) and the width (8 pixels more), each to a value not asked for",
            "before, so no two requests are the same job. Before them, one render of the job as loaded",
            "(the first look at the picture, timed but not counted). The engine is started as the window",
            f"program starts it (libvips threads: one per core). Preview box {results[0]['data']['box']} pixels.",
            ""]
    out += code("sh", "\n".join(f"QT_QPA_PLATFORM=offscreen preview_bench --job job-preview.ini --changes {changes} "
                                 f"{rel(r['data']['picture'])}" for r in results))
    out += ["", "### Results", "",
            "Milliseconds from the request to the end of the paint: median, fastest and slowest of the",
            f"{changes} changes; \"rendered\": the median to the `rendered` signal (render and delivery, without",
            "scaling and painting); the first render; peak memory of the process (GNU `time -v`).",
            "",
            "| picture | file | median (ms) | fastest–slowest (ms) | rendered (ms) | first render (ms) | shown | peak memory (MB) |",
            "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    for r in results:
        d = r["data"]
        out.append(f"| {r['description']} | `{rel(d['picture'])}` | {r['median']:.0f} | {r['min']:.0f}–{r['max']:.0f} | "
                   f"{r['rendered']:.0f} | {d['first_ms']:.0f} | {d['changes'][0]['shown']} | {mb(r['peak'])} |")
    out += ["", "Every change's time is in `bench/out/logs/preview/preview-*.json`."]
    return out, [f"{r['name']}: median {r['median']:.0f} ms" for r in results]


def section_viewer(s):
    with open(s.path("viewer.json"), encoding="utf-8") as f:
        data = json.load(f)
    ahead = [step["ms"] for step in data["steps_decoded_ahead"]]
    median = statistics.median(ahead)
    first = data["first_ms"]
    v_first = "met" if first < VIEWER_FIRST_MS else "not met"
    v_next = "met" if median < VIEWER_NEXT_MS else "not met"
    out = ["## Viewer: opening a picture and stepping to the next one", "",
           made_by("--viewer") + ". `viewer_bench`",
           "(`bench/viewer_bench.cpp`) opens the full-screen viewer (`ViewerWindow`) on a list of the",
           "corpus's pictures, 24 MP first, on a virtual screen (xvfb-run), and times from the opening, or",
           "from the Right key, to the end of the viewer's paint of the picture. Before each timed step",
           "the bench waits until the viewer has decoded the next picture ahead (not timed). Last, the",
           "viewer is opened again and Right pressed at once: a step the decode ahead could not serve.",
           "", "### Verdict", "",
           "| target | measured | result |", "| --- | --- | --- |",
           f"| first picture ({s.fact('description')}) painted after opening, under {VIEWER_FIRST_MS} ms "
           f"| {first:.0f} ms | **{v_first}** |",
           f"| next picture painted when decoded ahead, under {VIEWER_NEXT_MS} ms, median of {len(ahead)} steps "
           f"| {median:.0f} ms | **{v_next}** |"]
    out += busy_note(s.others(), "The steps ran one after the other, in one process.")
    out += ["", "### Machine", "",
            f"- {machine_line(s)}",
            f"- viewer_bench: `{s.fact('viewer_bench')}`, Qt {run('qtpaths6', '--qt-version') or '6'}, "
            f"platform {data['platform']}, screen {data['screen']}",
            "", "### Results", "",
            "| measure | ms |", "| --- | --- |",
            f"| opening to the first picture painted | {first:.0f} |",
            f"| Right to the next picture painted, decoded ahead: median | {median:.0f} |",
            f"| the same: fastest–slowest | {min(ahead):.0f}–{max(ahead):.0f} |",
            f"| Right at once after opening (not decoded ahead) | {data['step_not_ahead_ms']:.0f} |",
            f"| peak memory (MB) | {mb(peak_kb([s.path('memory.txt')]))} |",
            "", f"{s.fact('pictures')} pictures; every step's time is in `bench/out/logs/viewer/viewer.json`."]
    return out, [f"first {first:.0f} ms, next decoded ahead median {median:.0f} ms"]


def section_floor(s):
    tools = s.fact("tools").split()
    n = int(s.fact("total"))
    N = s.threads
    st = {t: s.stats(t) for t in tools}
    r_bare = st["zamo-batch-bare"]["mean"] / st["floor"]["mean"]
    r_full = st["zamo-batch-full"]["mean"] / st["zamo-batch-bare"]["mean"]
    c_bare = st["zamo-batch-bare"]["cpu"] / st["floor"]["cpu"]
    c_full = st["zamo-batch-full"]["cpu"] / st["zamo-batch-bare"]["cpu"]
    mem_full = peak_kb([s.path("memory-zamo-batch-full.txt")])
    mem_bare = peak_kb([s.path("memory-zamo-batch-bare.txt")])
    floor_runs = sorted(glob.glob(s.path("memory-floor", "*.txt")))
    floor_peaks = sorted((peak_kb([p]) for p in floor_runs), reverse=True)
    v_bare = "met" if round(r_bare, 2) <= FLOOR_BARE else "not met"
    v_full = "met" if round(r_full, 2) <= FLOOR_FULL else "not met"
    v_mem = "met" if float(mb(mem_full)) <= FLOOR_MEMORY_MB else "not met"
    if s.is_broken("zamo-batch-full") or s.is_broken("zamo-batch-bare"):
        v_bare = v_full = v_mem = "not met (broken output)"
    per_bare = " ".join(f"{r['zamo-batch-bare'][0] / r['floor'][0]:.2f}x" for r in s.rounds)
    per_full = " ".join(f"{r['zamo-batch-full'][0] / r['zamo-batch-bare'][0]:.2f}x" for r in s.rounds)
    scales = ", ".join(f"{v} at {k[len('scale.'):]}" for k, v in sorted(s.facts.items()) if k.startswith("scale."))
    photos = int(s.fact("photos"))
    out = ["## Close to the floor: zamo-batch beside plain decode + encode", "",
           made_by("--floor") + f", on the corpus of the first section ({2 * s.count} pictures, 12 and",
           f"24 MP, baseline) and {photos} progressive photos of 12.5 and 19.5 MP (`bench/make-photo-corpus.sh`).",
           "", "### Verdict", "",
           "| target | measured | result |", "| --- | --- | --- |",
           f"| bare 500x500 job (A) at most {FLOOR_BARE}x the floor | {r_bare:.2f}x | **{v_bare}** |",
           f"| full job (B) at most {FLOOR_FULL}x the bare job | {r_full:.2f}x | **{v_full}** |",
           f"| full job, {N} workers, peak memory on the progressive photos at most {FLOOR_MEMORY_MB} MB | "
           f"{mb(mem_full)} MB | **{v_mem}** |",
           "",
           f"Wall time over all {n} pictures, mean over the rounds ({s.runs}); in each round A over the floor:",
           f"{per_bare}; B over A: {per_full}. By CPU time: A {c_bare:.2f}x the floor, B {c_full:.2f}x A."]
    out += busy_note(s.others(), "The commands took turns, so each met about the same load, and the\n"
                                 "CPU times are less affected.")
    out += ["", "### Machine", "",
            f"- {machine_line(s)}",
            f"- libjpeg-turbo-progs {deb_version('libjpeg-turbo-progs')}; "
            f"{first_line('gm', 'version')}",
            f"- zamo-batch: `{s.fact('zamo_batch')}`",
            "", "### The floor and the commands", "",
            "The floor decodes each picture with `djpeg` at the smallest DCT scale that keeps the short side",
            f"at least 500 pixels ({scales}) and encodes the 500x500 result",
            "with `cjpeg -quality 80`, one picture a `sh` script, "
            f"{N} at once (`bench/out/floor-one.sh`); the crop it",
            "encodes is made beforehand, untimed. That is the least any tool must do for the job. Every other",
            f"command gets {N} threads as in the first section; GraphicsMagick gets `-size 500x500`, which lets",
            "libjpeg decode at a reduced scale. Job A is the job of the first section, job B the full job of",
            "the full-job section (`bench/out/job-500-full-q80.ini`).", ""]
    out += command_table(s, tools)
    out += ["", "### Results", "",
            f"All {n} pictures, {s.runs} rounds under hyperfine, each command once a round, starting with",
            f"a different one each round ({s.warmup} warm-up run of each before the first). CPU: user + system",
            "time of the command and its children, mean.",
            "",
            "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs floor | CPU (s) | CPU vs floor | outputs all 500x500 |",
            "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    out += [time_row(s, t, n, "floor") for t in tools]
    top = floor_peaks[:N]
    capped = s.path("memory-zamo-batch-full-capped.txt")
    out += ["",
            f"Peak memory (GNU `time -v`, maximum RSS) on the {photos} progressive photos, {N} workers, one run each: "
            f"job A {mb(mem_bare)} MB, job B {mb(mem_full)} MB in {secs(wall_of(s.path('memory-zamo-batch-full.txt')))} s;",
            f"job B with `--memory {s.fact('memory_cap')}` {mb(peak_kb([capped]))} MB in {secs(wall_of(capped))} s "
            "(the limit keeps two photos from being decoded at once). The floor's `djpeg`",
            f"needs up to {mb(top[0]) if top else '?'} MB for one photo"
            f" ({mb(sum(top)) if top else '?'} MB for the {N} largest at once): a progressive JPEG is held",
            "as every DCT coefficient of the full size until its last scan is read, whatever the scale."]
    return out, [f"A / floor {r_bare:.2f}x ({v_bare}); B / A {r_full:.2f}x ({v_full}); B memory {mb(mem_full)} MB ({v_mem})"]


def section_targets(s):
    kinds = ["baseline", "progressive"]
    # Rounds of the two corpora were timed apart; round r of each goes together.
    s.rounds = [dict(a, **b) for a, b in zip(*(load_rounds(s.path(k)) for k in kinds))]
    n = s.count
    st = {t: s.stats(t) for t in s.fact("tools").split()}
    out = ["## Four shop targets in one pass", "",
           made_by("--targets") + f", on the {n} pictures of 12 MP of the corpus and on progressive copies",
           "of them (`bench/out/targets/progressive/`).", "",
           "### Verdict", "", "| target | measured | result |", "| --- | --- | --- |"]
    summary = []
    for k in kinds:
        r = st[f"zamo-four-runs-{k}"]["mean"] / st[f"zamo-one-pass-{k}"]["mean"]
        v = at_least(round(r, 2), TARGETS_VS_RUNS)
        if s.is_broken(f"zamo-one-pass-{k}") or s.is_broken(f"zamo-four-runs-{k}"):
            v = "not met (broken output)"
        out.append(f"| {k} JPEGs: one pass at least {TARGETS_VS_RUNS}x faster than four single-target runs | {r:.2f}x | **{v}** |")
        summary.append(f"{k}: four runs / one pass {r:.2f}x ({v})")
    out += ["", "Wall time of the other commands over zamo-batch's one pass (above 1: the one pass is faster):", "",
            "| corpus | four zamo-batch runs | four vipsthumbnail runs | one ImageMagick command a picture |",
            "| --- | --- | --- | --- |"]
    for k in kinds:
        base = st[f"zamo-one-pass-{k}"]["mean"]
        cells = [f"{st[f'{t}-{k}']['mean'] / base:.2f}x"
                 for t in ("zamo-four-runs", "vipsthumbnail-four", "imagemagick-one-command")]
        out.append(f"| {k} | " + " | ".join(cells) + " |")
    out += busy_note(s.others(), "The commands took turns, so each met about the same load.")
    out += ["", "### Job and commands", "",
            "The job (`bench/out/job-targets.ini`); the four single-target runs use one job file a target,",
            "`bench/out/job-target-<folder>.ini`, each the [Job] with that target's keys:", ""]
    out += code("ini", rel(read_text(s.fact("job"))))
    out += ["",
            f"Every tool gets {s.threads} threads: zamo-batch `--jobs {s.threads}` (the one pass, and each of the four runs",
            f"in turn); vipsthumbnail one process a target over all pictures with `VIPS_CONCURRENCY={s.threads}`",
            "(`--size WxH --smartcrop centre`; it has no file-size budget); ImageMagick one command a picture",
            f"writing all four, {s.threads} at once, with a decode size hint and its own JPEG size limit",
            "(`-define jpeg:extent=120kb`) for the main picture, no budget for the WEBP (`bench/out/targets-imagemagick.sh`):", ""]
    out += code("sh", rel("".join(read_text(s.fact("im_script")).splitlines(True)[2:])))
    out += ["", "### Results", "",
            f"{n} pictures a corpus, {s.runs} rounds under hyperfine, each command once a round, starting with a",
            "different one each round. CPU: user + system time of the command and its children, mean.", "",
            "| name | wall (s) | fastest–slowest (s) | pictures/s | wall vs the one pass | CPU (s) | CPU vs the one pass | outputs right |",
            "| --- | --- | --- | --- | --- | --- | --- | --- |"]
    for k in kinds:
        out += [time_row(s, f"{t}-{k}", n, f"zamo-one-pass-{k}")
                for t in ("zamo-one-pass", "zamo-four-runs", "vipsthumbnail-four", "imagemagick-one-command")]
    out += ["", "### The budget search", "",
            f"`budget_bench` encodes each budgeted target of the {n} baseline pictures as a run does (from one decode",
            "for all targets) and times the search alone: encodings made and milliseconds, per picture; with",
            "the job's budgets, and with tight ones (`bench/out/job-targets-tight.ini`: 40 KB and 2 KB) that make",
            "the search lower the quality. Quality 0: even the lowest quality did not fit (the picture's error line).", "",
            "| budgets | target | format | budget (KB) | job's quality | encodings mean (max) | ms mean | ms max | quality reached, mean (min) |",
            "| --- | --- | --- | --- | --- | --- | --- | --- | --- |"]
    for kind, name in (("the job's", "budget.json"), ("tight", "budget-tight.json")):
        with open(s.path(name), encoding="utf-8") as f:
            budget = json.load(f)["targets"]
        for t in budget:
            p = t["pictures"]
            enc = [x["encodes"] for x in p]
            ms = [x["ms"] for x in p]
            q = [x["quality"] for x in p]
            out.append(f"| {kind} | {t['folder']} | {t['format']} | {t['maxKB']} | {t['quality']} | "
                       f"{statistics.mean(enc):.1f} ({max(enc)}) | {statistics.mean(ms):.1f} | {max(ms):.1f} | "
                       f"{statistics.mean(q):.0f} ({min(q)}) |")
    out += ["", f"Peak memory of the one pass, {s.threads} workers, the progressive pictures: "
                f"{mb(peak_kb([s.path('memory-one-pass.txt')]))} MB (GNU `time -v`, one run)."]
    return out, summary


def section_stress(s):
    runs = []
    for line in read_lines(s.path("runs.txt")):
        runs.append(dict(field.split("=", 1) for field in line.split()))
    if not runs:
        sys.exit(f"report.py: no runs in {s.path('runs.txt')}")
    targets, jobs = int(s.fact("stress_targets")), int(s.fact("stress_jobs"))
    expected = targets * 4
    signals = [r for r in runs if int(r["rc"]) >= 128]
    wrong = [r for r in runs if int(r["rc"]) < 128 and (int(r["rc"]) != 0 or int(r["written"]) != expected)]
    names = {}
    for r in signals:
        name = subprocess.run(["bash", "-c", f"kill -l {int(r['rc']) - 128}"], capture_output=True,
                              text=True).stdout.strip() or r["rc"]
        names[name] = names.get(name, 0) + 1
    seconds = statistics.median(float(r["seconds"]) for r in runs)
    verdict = "met" if not signals and not wrong else "not met"
    died = ", ".join(f"{n} x{c}" for n, c in sorted(names.items())) or "none"
    out = ["## Stress: many workers finishing at once", "",
           made_by("--stress") + f". A job of {targets} targets (sizes 100-149 x 80-119, mild sharpening)",
           f"over four small sample pictures, `zamo-batch --jobs {jobs}`, run {len(runs)} times; each run",
           f"must exit 0 with all {expected} outputs written.",
           "", "### Verdict", "",
           "| target | measured | result |", "| --- | --- | --- |",
           f"| no run dies of a signal, every run complete | {len(signals)} signals ({died}), "
           f"{len(wrong)} incomplete runs of {len(runs)} | **{verdict}** |",
           "", f"- {machine_line(s)}",
           f"- Median run {seconds:.1f} s. The runs are in `bench/out/logs/stress/runs.txt`."]
    return out, [f"{len(signals)} signals, {len(wrong)} incomplete runs of {len(runs)}: {verdict}"]


SECTIONS = {"compare": section_compare, "blur": section_blur, "full-job": section_full_job,
            "window": section_window, "upload": section_upload, "preview": section_preview,
            "viewer": section_viewer, "floor": section_floor, "targets": section_targets,
            "stress": section_stress}


# ---------------------------------------------------------------------------
# The report file.
# ---------------------------------------------------------------------------
def parts_of(text):
    """name -> that part of the report, without its markers. A report without
    markers (from before the sections) is the compare part."""
    if not re.search(r"^<!-- section: ", text, re.M):
        return {"compare": text} if text else {}
    parts = {}
    for m in re.finditer(r"^<!-- section: (\S+) -->\n(.*?)^<!-- end of section: \1 -->\n", text, re.M | re.S):
        parts[m.group(1)] = m.group(2)
    return parts


def write_section(results, name, lines):
    try:
        parts = parts_of(read_text(results))
    except FileNotFoundError:
        parts = {}
    parts[name] = "\n".join(lines) + "\n"
    text = "".join(f"<!-- section: {s} -->\n{parts[s]}<!-- end of section: {s} -->\n"
                   for s in SECTION_ORDER if parts.get(s))
    tmp = results + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, results)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    s = Section(sys.argv[1])
    lines, summary = SECTIONS[s.name](s)
    results = os.environ.get("BENCH_RESULTS") or os.path.join(REPO, "bench", "RESULTS.md")
    write_section(results, s.name, lines)
    print(f"==> wrote the {s.name} part of {results}", file=sys.stderr)
    for line in summary:
        print(f"==> {s.name}: {line}", file=sys.stderr)


if __name__ == "__main__":
    main()
