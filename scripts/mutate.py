#!/usr/bin/env python3
"""Measures how well the tests catch real faults. Each fault of scripts/mutations.txt is applied
alone to a copy of the tree, the copy is rebuilt incrementally and the tests run there (one g++
build, as scripts/run.sh builds, with the tests on); then the fault is taken back. A fault is
caught when a test fails, survived when all pass. A fault whose text no longer stands exactly once
in its file is stale and reported as such, never skipped silently.

    scripts/mutate.py [--keep] [NAME...]    all faults, or those named; --keep keeps the copy

A name is a block's name, which stands for every fault the block makes, or one fault of it
("video-preset#7", as the run prints them). The copy lives in $TMPDIR/torvek-mutate: without
--keep its source and build go once the run is done (the logs stay), with it a next run rebuilds
only what has changed since and what the faults touch. Each run mirrors the tree into the copy,
files deleted from the tree included. It takes about as long as the faults times one test run."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MUTATIONS = os.path.join(ROOT, "scripts", "mutations.txt")


def read_blocks(path):
    """The blocks of the list, each a dict of its lines; see the head of mutations.txt."""
    blocks, block = [], None
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                block = {"name": line[3:].strip(), "line": number}
                blocks.append(block)
            elif block is None or not line.strip() or line.startswith("#"):
                continue
            elif re.match(r"^(file|in|cells|values|tests|build|equivalent): ", line):
                key, value = line.split(": ", 1)
                block[key] = value.strip() if key != "cells" else value
            elif line.startswith("- "):
                block["old"] = line[2:].replace("⏎", "\n")
            elif line.startswith("+ "):
                block["new"] = line[2:].replace("⏎", "\n")
            elif line == "+":
                block["new"] = ""
            else:
                sys.exit("%s:%d: not a fault line: %s" % (path, number, line))
    for block in blocks:
        needed = ("file", "in", "new") if "cells" in block else ("file", "old", "new")
        for key in needed:
            if key not in block:
                sys.exit("%s:%d: fault %s has no %s" % (path, block["line"], block["name"], key))
    return blocks


def table_region(text, start):
    """Where a table that begins with the text start lies: up to the next line that begins with
    a closing brace. None where start does not stand exactly once."""
    if text.count(start) != 1:
        return None
    begin = text.index(start)
    end = re.compile(r"^\}", re.M).search(text, begin + len(start))
    return (begin, end.end() if end else len(text))


def expand(block, source):
    """The faults a block makes, each as (name, file, edit, tests): edit takes the file's text and
    gives the text with the fault, or None where the fault no longer fits the file; tests are the
    tests to try first."""
    name, file = block["name"], block["file"]
    tests = (block.get("tests", "").split(), block.get("build", block.get("tests", "")).split())
    equivalent = block.get("equivalent", "").split()

    def stale(label):
        return ("%s#%s" % (name, label) if label else name, file, lambda text: None, tests)

    if "values" in block:
        faults = []
        for value in block["values"].split():
            old, new = block["old"].replace("{}", value), block["new"].replace("{}", value)
            edit = EQUIVALENT if value in equivalent else replace_once(old, new)
            faults.append(("%s#%s" % (name, value), file, edit, tests))
        faults.extend(stale(value) for value in equivalent if value not in block["values"].split())
        return faults
    if "cells" not in block:
        return [(name, file, replace_once(block["old"], block["new"]), tests)]
    # One fault per cell: each group of each match of the pattern within the table.
    path = os.path.join(source, file)
    text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
    region = table_region(text, block["in"])
    if region is None:
        return [stale(None)]
    cells = []
    for match in re.compile(block["cells"]).finditer(text, *region):
        groups = range(1, len(match.groups()) + 1) if match.groups() else [0]
        cells.extend(match.span(group) for group in groups)
    if not cells:
        return [stale(None)]
    # An equivalent cell is named with its text, "7=Menu", so that a change to the table that
    # moves another cell to its place makes it stale rather than leaves out a fault that counts.
    faults, named = [], set()
    for number, span in enumerate(cells, 1):
        cell = "%d=%s" % (number, text[span[0]:span[1]])
        named.add(cell)
        edit = EQUIVALENT if cell in equivalent else replace_cell(block["in"], span, block["new"])
        faults.append(("%s#%d" % (name, number), file, edit, tests))
    faults.extend(stale(cell) for cell in equivalent if cell not in named)
    return faults


def EQUIVALENT(text):
    """The edit of a fault left out as equivalent: one no test could catch, since the program
    behaves the same with it; mutations.txt says why next to its "equivalent:" line."""
    return text


def replace_once(old, new):
    return lambda text: text.replace(old, new) if text.count(old) == 1 else None


def replace_cell(start, span, template):
    def edit(text):
        if table_region(text, start) is None:
            return None
        cell = text[span[0]:span[1]]
        return text[:span[0]] + template.replace("{}", cell) + text[span[1]:]
    return edit


def chosen(name, wanted):
    return not wanted or name in wanted or name.split("#")[0] in wanted


def run(command, cwd, log):
    with open(log, "w") as out:
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def mirror(source):
    """Makes the copy the tree as committed and as it stands now, without build folders: changed
    files copied, files gone from the tree removed."""
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split("\n")
    wanted = {name for name in files if name and os.path.isfile(os.path.join(ROOT, name))}
    for name in wanted:
        target = os.path.join(source, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if not os.path.exists(target) or open(target, "rb").read() != open(os.path.join(ROOT, name), "rb").read():
            # A fresh time, not the tree's: the copy's build may hold objects newer than the
            # tree's file, made from a fault that a run cut short left in the copy.
            shutil.copyfile(os.path.join(ROOT, name), target)
            shutil.copymode(os.path.join(ROOT, name), target)
    for folder, subfolders, names in os.walk(source, topdown=False):
        if os.path.relpath(folder, source).split(os.sep)[0] == "build":
            continue
        for name in names:
            path = os.path.join(folder, name)
            if os.path.relpath(path, source) not in wanted:
                os.remove(path)
        if folder != source and not os.listdir(folder):
            os.rmdir(folder)


def main():
    # Ended from outside, the run still takes its fault back.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    keep = "--keep" in sys.argv[1:]
    wanted = [a for a in sys.argv[1:] if a != "--keep"]
    work = os.path.join(tempfile.gettempdir(), "torvek-mutate")
    # The build folder sits in the copy as build/ does in a checkout, so that a compiler cache
    # keyed on paths relative to the build (ccache with CCACHE_BASEDIR) finds the checkout's
    # objects.
    source = os.path.join(work, "src")
    build = os.path.join(source, "build")
    os.makedirs(source, exist_ok=True)
    mirror(source)
    faults = [fault for block in read_blocks(MUTATIONS) for fault in expand(block, source)
              if chosen(fault[0], wanted)]
    # In the order named.
    faults.sort(key=lambda fault: min(i for i, name in enumerate(wanted) if chosen(fault[0], [name]))
                if wanted else 0)
    unknown = [name for name in wanted
               if not any(chosen(fault[0], [name]) for fault in faults)]
    if unknown:
        sys.exit("no such fault: %s" % " ".join(unknown))

    subprocess.run([os.path.join(ROOT, "scripts", "deps.sh"), "test"], check=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.environ.update(env)
    launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
    subprocess.run(["cmake", "-S", source, "-B", build, "-DBUILD_TESTING=ON"] + launcher,
                   check=True, stdout=subprocess.DEVNULL)
    # The tests a fault names are tried first, each built alone: most faults end there. The whole
    # build and suite, and their run without any fault, come only when a fault gets past them.
    first = sorted({test for fault in faults for test in fault[3][0]})
    targets = sorted({target for fault in faults for target in fault[3][1]})
    if first:
        if run(["cmake", "--build", build, "-j2", "--target"] + targets, build,
               os.path.join(work, "build.log")) != 0:
            sys.exit("the tree does not build; see %s/build.log" % work)
        if run(["ctest", "-R", "^(%s)$" % "|".join(first)], build,
               os.path.join(work, "clean.log")) != 0:
            sys.exit("the tests fail without any fault; see %s/clean.log" % work)
    whole_checked = False

    def check_whole():
        if run(["cmake", "--build", build, "-j2"], build, os.path.join(work, "build.log")) != 0:
            sys.exit("the tree does not build; see %s/build.log" % work)
        if run(["ctest", "--no-tests=error"], build, os.path.join(work, "clean.log")) != 0:
            sys.exit("the tests fail without any fault; see %s/clean.log" % work)

    results = []
    for name, file, edit, (tests, targets) in faults:
        path = os.path.join(source, file)
        text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        if edit is EQUIVALENT:
            results.append((name, "equivalent"))
            print("%-40s equivalent, left out" % name, flush=True)
            continue
        faulty = edit(text)
        if faulty is None or faulty == text:
            results.append((name, "stale"))
            print("%-40s stale" % name, flush=True)
            continue
        started = time.monotonic()
        log = os.path.join(work, name.replace("#", "-") + ".log")
        outcome = None
        try:
            open(path, "w", encoding="utf-8").write(faulty)
            if tests:
                if run(["cmake", "--build", build, "-j2", "--target"] + targets, build, log) != 0:
                    outcome = "does not build"
                elif run(["ctest", "-R", "^(%s)$" % "|".join(tests), "--output-on-failure"],
                         build, log) != 0:
                    outcome = "caught"
            if outcome is None and not whole_checked:
                open(path, "w", encoding="utf-8").write(text)
                check_whole()
                whole_checked = True
                open(path, "w", encoding="utf-8").write(faulty)
            if outcome is not None:
                pass
            elif run(["cmake", "--build", build, "-j2"], build, log) != 0:
                outcome = "does not build"
            elif run(["ctest", "--stop-on-failure", "--output-on-failure"], build, log) != 0:
                outcome = "caught"
            else:
                outcome = "survived"
        finally:
            open(path, "w", encoding="utf-8").write(text)
        results.append((name, outcome))
        print("%-40s %-15s %4.0f s" % (name, outcome, time.monotonic() - started), flush=True)

    counted = [r for r in results if r[1] in ("caught", "survived")]
    caught = sum(1 for r in counted if r[1] == "caught")
    equivalent = sum(1 for r in results if r[1] == "equivalent")
    print("\n%d of %d faults caught (%.0f%%); %d stale or not building; %d left out as equivalent"
          % (caught, len(counted), 100.0 * caught / max(1, len(counted)),
             len(results) - len(counted) - equivalent, equivalent))
    for name, outcome in results:
        if outcome not in ("caught", "equivalent"):
            print("  %s: %s" % (name, outcome))
    if not keep:
        shutil.rmtree(source)
    return 0 if caught + equivalent == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
