"""Start-up cost of a setup file: the time from its start (`sh SETUP`) to
the first byte that the unzip program it carries writes, which is the
moment the installer has started, copied its unzip program out and run it.
Traced with strace, which with --seccomp-bpf stops only at the traced
calls (exec and write), so the loader's work is timed as it runs untraced.

Usage: python3 bench/first_unzip_write.py ROUNDS SETUP_FILE...
The files run in turn, once per round, so that load that drifts during the
run falls on all of them alike. Prints each file's median and every round,
in milliseconds.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile

EXEC = re.compile(r'^(\d+)\s+(\d+\.\d+) (execve|execveat)\((.*)\) = 0')
WRITE = re.compile(r'^(\d+)\s+(\d+\.\d+) write\(')


def one_round(setup_file, scratch):
    trace = os.path.join(scratch, "trace")
    drive = tempfile.mkdtemp(dir=scratch)
    environment = dict(os.environ, OS2_DISPLAY="headless", OS2_DRIVES="C=" + drive)
    subprocess.run(["strace", "-f", "--seccomp-bpf", "-ttt", "-s", "4096", "-e", "trace=execve,execveat,write",
                    "-o", trace, "sh", setup_file], env=environment, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = None
    unzip_processes = set()
    with open(trace) as lines:
        for line in lines:
            executed = EXEC.match(line)
            if executed:
                pid, moment, _, arguments = executed.groups()
                start = start if start is not None else float(moment)
                # The installer runs its unzip copy with argv[0] "unzip" or
                # by the copy's path (TEMPxxxx.U60).
                if re.search(r'\["unzip"|\["[^"]*TEMP[^"]*"', arguments):
                    unzip_processes.add(pid)
                else:
                    unzip_processes.discard(pid)
                continue
            written = WRITE.match(line)
            if written and written.group(1) in unzip_processes:
                return (float(written.group(2)) - start) * 1000.0
    raise RuntimeError("no write of the unzip program in the trace of " + setup_file)


def main():
    rounds = int(sys.argv[1])
    setup_files = sys.argv[2:]
    times = {setup_file: [] for setup_file in setup_files}
    with tempfile.TemporaryDirectory() as scratch:
        for setup_file in setup_files:
            one_round(setup_file, scratch)  # warm the page cache
        for _ in range(rounds):
            for setup_file in setup_files:
                times[setup_file].append(one_round(setup_file, scratch))
    for setup_file in setup_files:
        print("%s: median %.1f ms over %d rounds: %s" % (
            setup_file, statistics.median(times[setup_file]), rounds,
            " ".join("%.1f" % t for t in times[setup_file])))


main()
