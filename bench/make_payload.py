#!/usr/bin/env python3
"""Writes one of the benchmark's product directories, the same bytes on
every run: the generator is seeded by the payload's name.

  make_payload.py small|large|empty DIRECTORY [SCALE]

small: 20,000 files of 1-8 KiB in nested directories;
large: five files of about 500 MB together;
empty: 100,000 empty files.
SCALE (default 1) multiplies the counts and sizes, for a machine short of
room or time. Every product also holds install.sh, an install program that
does nothing, unless BENCH_VERIFY names a file: it then writes there how
many files it found in the installation directory. The packer writes the
configuration.
"""
import os
import random
import sys

WORDS = ("installer archive member directory progress extract package "
         "window dialog cancel drive space temporary remove program "
         "system library module header table version").split()


def text_block(rng, size):
    """Deflatable text, like the source and documentation that products carry."""
    out = []
    length = 0
    while length < size:
        word = rng.choice(WORDS)
        out.append(word)
        length += len(word) + 1
    return (" ".join(out).encode() + b"\n")[:size]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def small(root, rng, scale):
    count = int(20000 * scale)
    # 20 top directories of 10 subdirectories, 100 files each at full scale.
    for index in range(count):
        top, sub = index // 1000, (index // 100) % 10
        directory = os.path.join(root, "lib%02d" % top, "part%d" % sub)
        if index % 100 == 0:
            os.makedirs(directory, exist_ok=True)
        size = rng.randint(1024, 8192)
        # A quarter of the files hold random bytes, which stay stored.
        data = rng.randbytes(size) if index % 4 == 0 else text_block(rng, size)
        write(os.path.join(directory, "file%05d.dat" % index), data)


def large(root, rng, scale):
    chunk = 1 << 20
    sizes_mb = [200, 120, 80, 60, 40]
    for number, size_mb in enumerate(sizes_mb):
        blocks = max(1, int(size_mb * scale))
        with open(os.path.join(root, "volume%d.img" % number), "wb") as f:
            text = text_block(rng, chunk // 2)
            for _ in range(blocks):
                # Half random, half text: deflate halves it, as on real images.
                f.write(rng.randbytes(chunk // 2))
                f.write(text)


def empty(root, rng, scale):
    count = int(100000 * scale)
    for index in range(count):
        directory = os.path.join(root, "d%03d" % (index // 1000))
        if index % 1000 == 0:
            os.makedirs(directory, exist_ok=True)
        open(os.path.join(directory, "e%05d.e" % index), "wb").close()


KINDS = {"small": small, "large": large, "empty": empty}


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[1] not in KINDS:
        sys.exit(__doc__)
    kind, root = sys.argv[1], sys.argv[2]
    scale = float(sys.argv[3]) if len(sys.argv) == 4 else 1.0
    os.makedirs(root)
    KINDS[kind](root, random.Random("tolvane-bench-" + kind), scale)
    script = os.path.join(root, "install.sh")
    write(script, b'#!/bin/sh\n[ -z "${BENCH_VERIFY:-}" ] || find . -type f | wc -l >"$BENCH_VERIFY"\n')
    os.chmod(script, 0o755)


if __name__ == "__main__":
    main()
