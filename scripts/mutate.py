#!/usr/bin/env python3
"""Measures how well the tests catch real faults. Each fault of scripts/mutations.txt is applied
alone to a copy of the tree, the copy is rebuilt incrementally and the tests run there (one g++
build, as scripts/run.sh builds, with the tests on); then the fault is taken back. A fault is
caught when a test fails, survived when all pass. A fault whose text no longer stands exactly once
in its file is stale and reported as such, never skipped silently.

    scripts/mutate.py [--keep] [NAME...]    all faults, or those named; --keep keeps the copy

The copy lives in $TMPDIR/torvek-mutate (build included), so a second run rebuilds only what the
faults touch. It takes about as long as the faults times one test run."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_faults(path):
    """Faults as (name, file, old, new): a block is a line "## name", a line "file: path", and the
    exact text to replace and its replacement, each after "- " and "+ " (one line each; "⏎" in
    them stands for a line break)."""
    faults, block = [], None
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            if line.startswith("## "):
                block = {"name": line[3:].strip(), "line": number}
                faults.append(block)
            elif block is None or not line.strip() or line.startswith("#"):
                continue
            elif line.startswith("file: "):
                block["file"] = line[6:].strip()
            elif line.startswith("- "):
                block["old"] = line[2:].replace("⏎", "\n")
            elif line.startswith("+ "):
                block["new"] = line[2:].replace("⏎", "\n")
            elif line == "+":
                block["new"] = ""
            else:
                sys.exit("%s:%d: not a fault line: %s" % (path, number, line))
    for fault in faults:
        for key in ("file", "old", "new"):
            if key not in fault:
                sys.exit("%s:%d: fault %s has no %s" % (path, fault["line"], fault["name"], key))
    return faults


def run(command, cwd, log):
    with open(log, "w") as out:
        return subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def main():
    args = [a for a in sys.argv[1:] if a != "--keep"]
    faults = read_faults(os.path.join(ROOT, "scripts", "mutations.txt"))
    if args:
        faults = [f for f in faults if f["name"] in args]
    work = os.path.join(tempfile.gettempdir(), "torvek-mutate")
    source, build = os.path.join(work, "src"), os.path.join(work, "build")
    os.makedirs(work, exist_ok=True)
    # The tree as committed and as it stands now, without build folders.
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split("\n")
    for name in filter(None, files):
        target = os.path.join(source, name)
        if os.path.isfile(os.path.join(ROOT, name)):
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if not os.path.exists(target) or open(target, "rb").read() != open(os.path.join(ROOT, name), "rb").read():
                shutil.copy2(os.path.join(ROOT, name), target)
    subprocess.run([os.path.join(ROOT, "scripts", "deps.sh"), "test"], check=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8", LC_ALL="C.UTF-8")
    os.environ.update(env)
    subprocess.run(["cmake", "-S", source, "-B", build, "-DBUILD_TESTING=ON"], check=True,
                   stdout=subprocess.DEVNULL)
    if run(["cmake", "--build", build, "-j2"], build, os.path.join(work, "build.log")) != 0:
        sys.exit("the tree does not build; see %s/build.log" % work)
    if run(["ctest", "--no-tests=error"], build, os.path.join(work, "clean.log")) != 0:
        sys.exit("the tests fail without any fault; see %s/clean.log" % work)

    results = []
    for fault in faults:
        path = os.path.join(source, fault["file"])
        text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        if text.count(fault["old"]) != 1:
            results.append((fault["name"], "stale (%d matches)" % text.count(fault["old"])))
            print("%-40s stale" % fault["name"], flush=True)
            continue
        started = time.monotonic()
        open(path, "w", encoding="utf-8").write(text.replace(fault["old"], fault["new"]))
        log = os.path.join(work, fault["name"] + ".log")
        try:
            if run(["cmake", "--build", build, "-j2"], build, log) != 0:
                outcome = "does not build"
            elif run(["ctest", "--stop-on-failure", "--output-on-failure"], build, log) != 0:
                outcome = "caught"
            else:
                outcome = "survived"
        finally:
            open(path, "w", encoding="utf-8").write(text)
        results.append((fault["name"], outcome))
        print("%-40s %-15s %4.0f s" % (fault["name"], outcome, time.monotonic() - started), flush=True)

    counted = [r for r in results if r[1] in ("caught", "survived")]
    caught = sum(1 for r in counted if r[1] == "caught")
    print("\n%d of %d faults caught (%.0f%%); %d stale or not building" % (
        caught, len(counted), 100.0 * caught / max(1, len(counted)), len(results) - len(counted)))
    # The tree goes back to its state without faults, so a next run starts from a clean build.
    run(["cmake", "--build", build, "-j2"], build, os.path.join(work, "build.log"))
    if "--keep" not in sys.argv[1:] and not args:
        pass
    return 0 if caught == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
