#!/usr/bin/env python3
"""Times one installation from outside, with the kernel's own clock.

  installation_trace.py [--keep DIR] [--first-window] -- COMMAND...

perf records the installation (COMMAND and everything it starts, no other
process): process starts, execs and ends, the files created and the first
writes into them, as ext4 sees them (so the files must lie on ext4), and
each thread's switches on and off the CPU. No system call is traced: a
traced system call takes the kernel's slow path, in every process, and
UnZip makes one for each line it prints. From these:

- start to first byte: from the exec that starts COMMAND to the first byte
  that UnZip writes into a file it created (for a payload of empty files,
  the first file it creates);
- installer CPU during extraction: the time the installer's own threads
  spent on a CPU from the start of the extracting UnZip until the installer
  starts its next program (the install program) or ends, with the
  context switches of those threads in that time, voluntary (the thread
  waited) and involuntary (it was preempted); UnZip's own time is not in it;
- with --first-window, the first painted window: an automation script
  (OS2_AUTOMATION) waits for the first window that shows a Cancel button and
  takes a screenshot of it as soon as it has painted; the moment is the
  screenshot file's creation by the installer, the first file the installer
  creates after its first UnZip run. The script adds the screenshot's work
  and its own thread, so this run's other figures are not reported.

The installer is recognised as the process that runs UnZip: the only
process of the tree with more than one thread (the stub and what it runs
have one each), and UnZip's runs are its children that exec a program.
Nothing is preloaded, so this works for a statically linked installer too.
perf's switch records cost each switch under a microsecond, which the
installer's CPU figure includes; a recording without them (switches=False)
gives the moments alone.
"""
import argparse
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

EVENTS = ["sched:sched_process_fork", "sched:sched_process_exec", "sched:sched_process_exit",
          "ext4:ext4_allocate_inode", "ext4:ext4_write_begin", "ext4:ext4_da_write_begin"]
FILE_TYPE, REGULAR_FILE = 0o170000, 0o100000
LINE = re.compile(r"^\s*(?P<comm>.*?)\s+(?P<pid>\d+)/(?P<tid>\d+)\s+\[\d+\]\s+(?P<time>\d+\.\d+):\s+"
                  r"(?P<event>\w+(?::\w+)?):?\s*(?P<detail>.*)$")
FIELD = re.compile(r"(\w+)[=:] ?([^\s,]+)")
EXT4_FIELD = re.compile(r"\b(ino|mode|len) (\d+)")


def available():
    """Whether perf can record this machine's tracepoints and switches."""
    if not shutil.which("perf"):
        return False
    with tempfile.TemporaryDirectory() as scratch:
        result = subprocess.run(["perf", "record", "-q", "--switch-events", "-o", os.path.join(scratch, "probe.data"),
                                 "-e", ",".join(EVENTS), "--", "true"], capture_output=True)
    return result.returncode == 0


def record(command, data, environment=None, switches=True):
    """Runs the command under perf; its exit status."""
    chosen = (["--switch-events"] if switches else []) + ["-e", ",".join(EVENTS)]
    result = subprocess.run(["perf", "record", "-q", "-m", "4M", "-o", data] + chosen + ["--"] + command,
                            env=environment,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if "lost" in result.stderr.lower():
        sys.stderr.write(result.stderr)
        raise RuntimeError("perf lost events: the figures would be wrong")
    return result.returncode


def events(data):
    """(time in ns, tgid, tid, event, detail) of the recording, oldest first."""
    script = subprocess.run(["perf", "script", "-i", data, "--ns", "--show-switch-events", "-F",
                             "comm,pid,tid,cpu,time,event,trace"], capture_output=True, text=True, check=True)
    for line in script.stdout.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        seconds, fraction = match["time"].split(".")
        yield (int(seconds) * 10**9 + int(fraction.ljust(9, "0")), int(match["pid"]), int(match["tid"]),
               match["event"], match["detail"])


class Installation:
    """What one recording shows of the installation's processes and threads."""

    def __init__(self, recorded):
        self.start = None
        self.thread_group = {}                    # tid -> tgid
        self.threads = collections.defaultdict(set)  # tgid -> tids
        self.forks = []                           # (time, parent tgid, child tid)
        self.execs = collections.defaultdict(list)   # tgid -> times
        self.exits = {}                           # tid -> time
        self.created = set()                      # (tgid, inode) of the files it created
        self.first_write = {}                     # tgid -> time of its first byte into a created file
        self.creations = collections.defaultdict(list)  # tgid -> times it created a file
        self.on_cpu = collections.defaultdict(list)  # tid -> [(in, out, preempted)]
        running = {}
        for time, tgid, tid, event, detail in recorded:
            self.thread_group[tid] = tgid
            self.threads[tgid].add(tid)
            fields = dict(FIELD.findall(detail))
            if event == "sched:sched_process_exec":
                if self.start is None:
                    self.start = time
                self.execs[tgid].append(time)
            elif event == "sched:sched_process_fork":
                self.forks.append((time, tgid, int(fields["child_pid"])))
            elif event == "sched:sched_process_exit":
                self.exits[tid] = time
            elif event == "ext4:ext4_allocate_inode":
                ext4 = dict(EXT4_FIELD.findall(detail))
                if int(ext4["mode"], 8) & FILE_TYPE == REGULAR_FILE:
                    self.created.add((tgid, ext4["ino"]))
                    self.creations[tgid].append(time)
            elif event in ("ext4:ext4_write_begin", "ext4:ext4_da_write_begin"):
                ext4 = dict(EXT4_FIELD.findall(detail))
                if (tgid, ext4["ino"]) in self.created and int(ext4["len"]) > 0:
                    self.first_write.setdefault(tgid, time)
            elif event == "PERF_RECORD_SWITCH":
                if detail.startswith("IN"):
                    running[tid] = time
                elif tid in running:
                    self.on_cpu[tid].append((running.pop(tid), time, "preempt" in detail))
        for tid, since in running.items():
            self.on_cpu[tid].append((since, self.exits.get(tid, since), False))

    def children(self, tgid):
        """The processes (not threads) that tgid started, with when."""
        return [(time, child) for time, parent, child in self.forks
                if parent == tgid and self.thread_group.get(child) == child]

    def installer(self):
        multithreaded = [tgid for tgid, tids in self.threads.items() if len(tids) > 1]
        if len(multithreaded) != 1:
            raise RuntimeError("expected one multithreaded process (the installer), found %d" % len(multithreaded))
        return multithreaded[0]

    def unzip_runs(self, installer):
        """The children that exec a program after the installer's own exec (a stub may run the
        installer in its own process, after children of its own)."""
        began = self.execs[installer][-1] if self.execs[installer] else self.start
        return [(time, child) for time, child in self.children(installer) if time > began and child in self.execs]

    def ms(self, time):
        return round((time - self.start) / 1e6, 2)

    def first_window(self):
        """The moment of the first painted window's screenshot, in milliseconds from the start."""
        installer = self.installer()
        runs = self.unzip_runs(installer)
        shots = [time for time in self.creations[installer] if runs and time > runs[0][0]]
        if not shots:
            raise RuntimeError("the installer took no screenshot of its first window")
        return {"first painted window": self.ms(shots[0])}

    def phases(self):
        """The moments and figures of the installation, in milliseconds from its start."""
        installer = self.installer()
        runs = self.unzip_runs(installer)
        writers = [(self.first_write.get(child), time, child) for time, child in runs if child in self.first_write]
        if not writers:  # a payload of empty files: the first file created
            writers = [(self.creations[child][0], time, child) for time, child in runs
                       if self.creations[child]]
        if not writers:
            raise RuntimeError("no UnZip run of the installer wrote a file")
        first_byte, extraction_start, extraction = min(writers)
        later = [time for time, child in self.children(installer) if time > extraction_start]
        extraction_end = min(later) if later else max(self.exits.get(tid, 0) for tid in self.threads[installer])
        cpu, voluntary, involuntary = 0, 0, 0
        per_thread = {}
        for tid in sorted(self.threads[installer]):
            thread_cpu = 0
            for since, until, preempted in self.on_cpu[tid]:
                thread_cpu += max(0, min(until, extraction_end) - max(since, extraction_start))
                if extraction_start <= until < extraction_end:
                    involuntary += preempted
                    voluntary += not preempted
            cpu += thread_cpu
            if thread_cpu:
                per_thread[tid] = round(thread_cpu / 1e6, 2)
        installer_exec = self.execs[installer][-1] if self.execs[installer] else self.start
        ms = self.ms
        return {
            "installer start": ms(installer_exec),
            "first UnZip run": ms(runs[0][0]),
            "extracting UnZip run": ms(extraction_start),
            "first byte": ms(first_byte),
            "extraction end": ms(extraction_end),
            "installer CPU during extraction": round(cpu / 1e6, 2),
            "voluntary switches": voluntary,
            "involuntary switches": involuntary,
            "CPU per thread": per_thread,
        }


def measure(command, environment=None, keep=None, first_window=False, switches=True):
    """The figures of one recorded installation. Without switches, perf records no context
    switches: the CPU figures are then zero, and the moments are not slowed by recording every
    switch of every process, which costs the stub's many short processes most."""
    scratch = keep or tempfile.mkdtemp(prefix="tolvane-trace-")
    data = os.path.join(scratch, "installation.data")
    try:
        if first_window:
            script = os.path.join(scratch, "first-window.script")
            with open(script, "w") as f:
                f.write("wait Cancel\nscreenshot %s\n" % os.path.join(scratch, "first-window.png"))
            environment = dict(environment or os.environ, OS2_AUTOMATION=script)
        status = record(command, data, environment, switches and not first_window)
        if status != 0:
            raise RuntimeError("the installation ended with status %d" % status)
        installation = Installation(events(data))
        return installation.first_window() if first_window else installation.phases()
    finally:
        if not keep:
            shutil.rmtree(scratch, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--keep", help="keep perf's recording in this directory")
    parser.add_argument("--first-window", action="store_true", help="time the first painted window instead")
    parser.add_argument("command", nargs="+")
    options = parser.parse_args()
    print(json.dumps(measure(options.command, keep=options.keep, first_window=options.first_window), indent=2))


if __name__ == "__main__":
    main()
