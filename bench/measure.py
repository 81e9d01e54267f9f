#!/usr/bin/env python3
"""Runs the benchmarks that bench/run.sh sets up and prints their table.

Every timed command runs once per round, the rounds interleave the commands,
and the table gives medians over the rounds: on a shared machine the load
drifts, and interleaving spreads the drift over all commands alike. Each
time is hyperfine's (wall clock, the shell's start-up subtracted).
"""
import argparse
import json
import os
import platform
import shlex
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import installation_trace  # noqa: E402

SFX_MODULE = "/usr/lib/p7zip/7zCon.sfx"
DESCRIPTIONS = {
    "small": "20,000 files of 1-8 KiB, nested",
    "large": "5 files, ~500 MB together",
    "empty": "100,000 empty files",
}
# What the recordings with context switches are for; the moments come from those without.
LOAD_FIGURES = ("installer CPU during extraction", "voluntary switches", "involuntary switches")
RAW_RATIO_TARGETS = {"small": "at most 1.08x", "large": "at most 1.01x", "empty": "at most 1.15x"}
# The installer's own memory, and what each archive member may add.
MEMORY_BASE_BYTES = 32 * 1024 * 1024
MEMORY_PER_MEMBER_BYTES = 200

def run(command, **options):
    return subprocess.run(command, check=True, **options)


def quoted(*words):
    return " ".join(shlex.quote(str(word)) for word in words)


class Payload:
    """One product, packed by Tolvane, makeself and 7-Zip, in its own folder."""

    def __init__(self, kind, work, scale, binaries):
        self.kind = kind
        self.folder = os.path.join(work, "%s-x%g" % (kind, scale))
        self.product = os.path.join(self.folder, "product")
        self.setup = os.path.join(self.folder, "setup.exe")
        self.makeself = os.path.join(self.folder, "product.run")
        self.sevenzip = os.path.join(self.folder, "product-7z.exe")
        self.drive = os.path.join(self.folder, "c")  # drive C: of the installer
        self.scale = scale
        self.binaries = binaries

    def prepare(self):
        os.makedirs(self.folder, exist_ok=True)
        if not os.path.isdir(self.product):
            print("Generating the %s payload" % self.kind, flush=True)
            run([sys.executable, os.path.join(HERE, "make_payload.py"), self.kind, self.product, str(self.scale)])
        # The installer is packed into the file: a newer build needs a new file.
        installer = os.path.join(self.binaries, "tolvane")
        if not os.path.exists(self.setup) or os.path.getmtime(self.setup) < os.path.getmtime(installer):
            print("Packing with tolvane-pack", flush=True)
            if os.path.exists(self.setup):
                os.remove(self.setup)
            run([os.path.join(self.binaries, "tolvane-pack"), self.product, "-o", self.setup, "--run",
                 "install.sh"])
        if not os.path.exists(self.makeself):
            print("Packing with makeself", flush=True)
            run(["makeself", "--quiet", self.product, self.makeself, "Tolvane benchmark", "./install.sh"],
                stdout=subprocess.DEVNULL)
        if not os.path.exists(self.sevenzip):
            print("Packing with 7-Zip", flush=True)
            run(["7z", "a", "-bd", "-sfx" + SFX_MODULE, self.sevenzip] + sorted(os.listdir(self.product)),
                cwd=self.product, stdout=subprocess.DEVNULL)
            os.chmod(self.sevenzip, 0o755)
        os.makedirs(self.drive, exist_ok=True)
        names = subprocess.run(["zipinfo", "-1", self.setup], check=True, capture_output=True,
                               text=True).stdout.splitlines()
        self.members = len(names)
        self.files = len([name for name in names if not name.endswith("/")])

    def environment(self, display="OS2_DISPLAY=headless"):
        return "%s OS2_DRIVES=%s" % (display, shlex.quote("C=" + self.drive))

    def variables(self, display="OS2_DISPLAY=headless"):
        """The same settings as environment(), added to ours, for a run without a shell."""
        return dict(os.environ, OS2_DRIVES="C=" + self.drive, **dict(setting.split("=", 1)
                                                                    for setting in display.split()))

    def path(self, name):
        return os.path.join(self.folder, name)

    def timed_commands(self):
        """(name, prepare, command): each prepare leaves no tree of an earlier run."""
        raw, sevenzip_dir, makeself_tmp = self.path("raw"), self.path("7z"), self.path("makeself-tmp")
        tree = os.path.join(self.drive, "tree")
        clear = quoted("rm", "-rf", raw, sevenzip_dir, tree) + " && " + quoted("mkdir", "-p", makeself_tmp)
        extracted = clear + " && " + quoted("mkdir", tree) + " && " + quoted("unzip", "-oq", "-d", tree, self.setup)
        return [
            ("raw unzip -oq + rm -rf", clear,
             quoted("mkdir", raw) + " && " + quoted("unzip", "-oq", "-d", raw, self.setup) + " && " +
             quoted("rm", "-rf", raw)),
            ("Tolvane", clear, self.environment() + " " + quoted(self.setup)),
            ("makeself", clear, "TMPDIR=%s %s" % (shlex.quote(makeself_tmp), quoted(self.makeself))),
            ("7-Zip console SFX", clear,
             quoted(self.sevenzip, "-y", "-o" + sevenzip_dir) + " && (cd %s && sh ./install.sh) && " %
             shlex.quote(sevenzip_dir) + quoted("rm", "-rf", sevenzip_dir)),
            ("clean-up: zapdir", extracted,
             "OS2_DRIVES=%s %s" % (shlex.quote("C=" + self.drive),
                                   quoted(os.path.join(self.binaries, "tolvane-remove-tree"), tree))),
            ("clean-up: rm -rf", extracted, quoted("rm", "-rf", tree)),
        ]

    def verify(self):
        """One untimed installation that counts what the install program found."""
        report = self.path("verify.txt")
        if os.path.exists(report):
            os.remove(report)
        result = subprocess.run(self.environment() + " BENCH_VERIFY=%s %s" % (shlex.quote(report),
                                                                             quoted(self.setup)),
                                shell=True, capture_output=True, text=True)
        found = open(report).read().strip() if os.path.exists(report) else "nothing"
        left = os.listdir(self.drive)
        if result.returncode != 0 or found != str(self.files) or left:
            sys.exit("The %s installation went wrong: status %d, the install program found %s of %d files, "
                     "left behind %s\n%s" % (self.kind, result.returncode, found, self.files, left, result.stderr))


def hyperfine(name, prepare, command, export):
    run(["hyperfine", "--runs", "1", "--style", "none", "--prepare", prepare, "--export-json", export,
         "--command-name", name, command], stdout=subprocess.DEVNULL)
    with open(export) as f:
        result = json.load(f)["results"][0]
    return result["mean"], result["user"] + result["system"]


def timed_rounds(payload, rounds):
    commands = payload.timed_commands()
    wall = {name: [] for name, _, _ in commands}
    cpu = {name: [] for name, _, _ in commands}
    export = payload.path("hyperfine.json")
    for round_number in range(rounds + 1):
        for name, prepare, command in commands:
            seconds, cpu_seconds = hyperfine(name, prepare, command, export)
            if round_number > 0:  # the first round only warms the caches
                wall[name].append(seconds)
                cpu[name].append(cpu_seconds)
        print("  round %d of %d done" % (round_number, rounds), flush=True)
    return ({name: statistics.median(times) for name, times in wall.items()},
            {name: statistics.median(times) for name, times in cpu.items()})


def first_window(payload, rounds, display="OS2_DISPLAY=headless"):
    """Median milliseconds from the start of ./setup.exe to its first painted window, from perf's
    records (installation_trace.py --first-window), or None where perf cannot record."""
    if not installation_trace.available():
        return None
    environment = payload.variables(display)
    times = []
    for _ in range(rounds):
        shutil.rmtree(os.path.join(payload.drive, "tree"), ignore_errors=True)
        try:
            times.append(installation_trace.measure([payload.setup], environment,
                                                    first_window=True)["first painted window"])
        except RuntimeError as error:
            print("  first window (%s) not measured: %s" % (display, error), flush=True)
            return None
    return statistics.median(times)


def traced_installations(payload, rounds):
    """Medians of what installation_trace.py measures from outside, or None without perf: the
    moments from recordings without context switches, the CPU figures from recordings with them."""
    if not installation_trace.available():
        print("  perf cannot record here: start to first byte and installer CPU not measured", flush=True)
        return None
    environment = payload.variables()
    moments, loads = [], []
    for _ in range(rounds):
        for switches, runs in ((False, moments), (True, loads)):
            shutil.rmtree(os.path.join(payload.drive, "tree"), ignore_errors=True)
            runs.append(installation_trace.measure([payload.setup], environment, switches=switches))
    return {key: statistics.median(run[key] for run in (loads if key in LOAD_FIGURES else moments))
            for key in moments[0] if isinstance(moments[0][key], (int, float))}


def peak_memory(payload, rounds):
    """The largest resident set of any process of a plain run, in KiB."""
    peaks = []
    for _ in range(rounds):
        result = subprocess.run("%s /usr/bin/time -f %%M %s" % (payload.environment(), quoted(payload.setup)),
                                shell=True, capture_output=True, text=True, check=True)
        peaks.append(int(result.stderr.strip().splitlines()[-1]))
    return max(peaks)


class VirtualDisplay:
    """An Xvfb server of our own for the native backend, started before timing."""

    def __enter__(self):
        self.server = None
        if not shutil.which("Xvfb"):
            return None
        reading, writing = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(writing), "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"], pass_fds=[writing], stderr=subprocess.DEVNULL)
        os.close(writing)
        with os.fdopen(reading) as announced:
            number = announced.readline().strip()
        return "DISPLAY=:%s OS2_DISPLAY=sdl" % number if number else None

    def __exit__(self, *exception):
        if self.server:
            self.server.terminate()
            self.server.wait()


def machine(work):
    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    device, fstype = subprocess.run(["df", "--output=source,fstype", work], capture_output=True, text=True,
                                    check=True).stdout.splitlines()[1].split()
    rotational = "?"
    block = os.path.basename(device)
    path = "/sys/class/block/%s/queue/rotational" % block
    if os.path.exists(path):
        rotational = "rotational" if open(path).read().strip() == "1" else "non-rotational"
    memory_kib = int(open("/proc/meminfo").readline().split()[1])
    return ["nproc %d; CPU %s; memory %.1f GiB" % (os.cpu_count(), cpu, memory_kib / 1048576),
            "disk %s (%s, reported %s) for %s" % (device, fstype, rotational, work),
            "kernel %s; Debian %s" % (platform.release(), open("/etc/debian_version").read().strip())]


def ratio(a, b):
    return "%.2fx" % (a / b) if b > 0 else "-"


def table(payload, wall, cpu, window, memory, sdl_window, traced):
    lines = ["### %s (%s members in the archive)" % (DESCRIPTIONS[payload.kind], "{:,}".format(payload.members)),
             "",
             "| command | median wall | median CPU (user+sys) |",
             "|---|---:|---:|"]
    for name in wall:
        lines.append("| %s | %.3f s | %.3f s |" % (name, wall[name], cpu[name]))
    budget = (MEMORY_BASE_BYTES + MEMORY_PER_MEMBER_BYTES * payload.members) / 1024

    def compared(label, a, b, target):
        return "| %s | %s | %s | %s |" % (label, ratio(wall[a], wall[b]), ratio(cpu[a], cpu[b]), target)

    raw = "raw unzip -oq + rm -rf"
    small, empty = payload.kind == "small", payload.kind == "empty"
    lines += ["",
              "| ratio or measure | wall | CPU | target |",
              "|---|---:|---:|---|",
              compared("Tolvane / raw", "Tolvane", raw, RAW_RATIO_TARGETS[payload.kind]),
              compared("Tolvane / makeself", "Tolvane", "makeself", "below 1x"),
              compared("Tolvane / 7-Zip console SFX", "Tolvane", "7-Zip console SFX", "below 1x"),
              compared("zapdir / rm -rf", "clean-up: zapdir", "clean-up: rm -rf", "at most 1.1x"),
              "| first painted window, headless | %s | | %s |" %
              ("%.0f ms" % window if window is not None else "not measured", "at most 150 ms" if empty else "-"),
              "| first painted window, SDL under Xvfb | %s | | - |" %
              ("%.0f ms" % sdl_window if sdl_window is not None else "not measured"),
              "| peak memory (largest process) | %.1f MiB | | at most %.1f MiB |" % (memory / 1024, budget / 1024)]
    if traced is None:
        lines += ["| start to first byte written | not measured | | |",
                  "| installer CPU during extraction | | not measured | |"]
    else:
        lines += ["| installer's start to its first UnZip run | %.1f ms | | - |" %
                  (traced["first UnZip run"] - traced["installer start"]),
                  "| start to first byte written | %.1f ms | | %s |" %
                  (traced["first byte"], "at most 50 ms" if small else "-"),
                  "| installer CPU during extraction | | %.1f ms | %s |" %
                  (traced["installer CPU during extraction"], "at most 40 ms" if small else "-"),
                  "| installer context switches during extraction (voluntary + involuntary) | | %d + %d | - |" %
                  (traced["voluntary switches"], traced["involuntary switches"])]
    return lines + [""]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--payloads", default="small large empty")
    options = parser.parse_args()
    os.makedirs(options.work, exist_ok=True)

    report = ["## Machine", ""] + ["- " + line for line in machine(options.work)]
    report += ["- load average at the start: %s" % open("/proc/loadavg").read().split()[:3], "",
               "## Command", "",
               "    BENCH_ROUNDS=%d BENCH_SCALE=%g BENCH_PAYLOADS='%s' make bench" %
               (options.rounds, options.scale, options.payloads),
               "", "Medians over %d interleaved rounds after one warm-up round." % options.rounds, ""]
    for kind in options.payloads.split():
        payload = Payload(kind, options.work, options.scale, options.bin)
        payload.prepare()
        payload.verify()
        print("Timing the %s payload" % kind, flush=True)
        wall, cpu = timed_rounds(payload, options.rounds)
        window = first_window(payload, options.rounds)
        memory = peak_memory(payload, options.rounds)
        traced = traced_installations(payload, options.rounds)
        with VirtualDisplay() as display:
            sdl_window = first_window(payload, options.rounds, display) if display else None
        report += table(payload, wall, cpu, window, memory, sdl_window, traced)
        print("\n".join(report[-26:]), flush=True)
    report += ["load average at the end: %s" % open("/proc/loadavg").read().split()[:3], ""]
    output = os.path.join(options.work, "results.md")
    with open(output, "w") as f:
        f.write("\n".join(report))
    print("\n".join(report))
    print("Written to %s" % output)


if __name__ == "__main__":
    main()
