#!/usr/bin/env python3
"""Prints which folders of the installer include which, and fails when the
folders include each other in a loop: each folder is one step of the run,
and a step may lean only on the steps below it."""
import os
import re
import sys

src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
include = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)

folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
edges = {folder: set() for folder in folders}
for folder in folders:
    for name in os.listdir(os.path.join(src, folder)):
        with open(os.path.join(src, folder, name), encoding="utf-8") as text:
            for target in include.findall(text.read()):
                if target != folder and target in edges:
                    edges[folder].add(target)

for folder in folders:
    print(f"{folder} -> {' '.join(sorted(edges[folder])) or '(nothing)'}")

# Depth-first search; a folder met again while still on the path closes a loop.
state = {}


def loop_from(path):
    folder = path[-1]
    state[folder] = "open"
    for target in sorted(edges[folder]):
        if state.get(target) == "open":
            return path[path.index(target):] + [target]
        if target not in state:
            found = loop_from(path + [target])
            if found:
                return found
    state[folder] = "done"
    return None


for folder in folders:
    if folder not in state:
        found = loop_from([folder])
        if found:
            print("loop: " + " -> ".join(found))
            sys.exit(1)
print("no loop between the folders")
