"""Runs a save under strace and checks the order of the calls that make it survive a crash: for
every config the save puts in place, its bytes are synced before the rename that puts it there,
and its folder is synced after that rename. Once with unnamed temporary files, once with named
ones (where the file system has no unnamed files).
    save_durability.py FILES_TOOL"""
import os
import re
import subprocess
import sys
import tempfile

tool = os.path.abspath(sys.argv[1])
CALL = re.compile(r'^(\w+)\((.*)\)\s+= (-?\d+)(?:<([^>]*)>)?')
FD = re.compile(r'^(\d+)<([^>]*)>')


def check(extra):
    with tempfile.TemporaryDirectory() as folder:
        trace = os.path.join(folder, "trace")
        # The leak checker does not work under a tracer.
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        subprocess.run(["strace", "-y", "-o", trace, "-e",
                        "trace=openat,write,fsync,fdatasync,rename,renameat,renameat2,linkat,close",
                        tool] + extra, cwd=folder, env=env, check=True)
        with open(trace, errors="replace") as lines:
            return analyse(lines.read().splitlines())


def analyse(lines):
    failures = []
    files = []          # per opened file: {"dirty": bool, "written": bool}
    by_fd = {}          # open descriptor -> index in files, or "dir:<path>"
    by_name = {}        # hidden temporary name -> index in files
    renamed = []        # (line number, target) waiting for the folder's sync
    synced_dirs = []    # line numbers of folder syncs
    for number, line in enumerate(lines):
        match = CALL.match(line)
        if not match or int(match.group(3)) < 0:
            continue
        call, args, result = match.group(1), match.group(2), int(match.group(3))
        if call == "openat":
            if "O_DIRECTORY" in args:
                by_fd[result] = "dir"
            elif "O_WRONLY" in args or "O_RDWR" in args:
                files.append({"dirty": False, "written": False})
                by_fd[result] = len(files) - 1
                if "O_TMPFILE" not in args:
                    by_name[os.path.basename(args.split('"')[1])] = len(files) - 1
            continue
        fd_match = FD.match(args)
        fd = int(fd_match.group(1)) if fd_match else None
        if call == "write" and isinstance(by_fd.get(fd), int):
            files[by_fd[fd]].update(dirty=True, written=True)
        elif call in ("fsync", "fdatasync"):
            if by_fd.get(fd) == "dir":
                synced_dirs.append(number)
            elif isinstance(by_fd.get(fd), int):
                files[by_fd[fd]]["dirty"] = False
        elif call == "linkat":
            source = re.search(r'"/proc/self/fd/(\d+)"', args)
            name = args.split('"')[-2]
            if source and isinstance(by_fd.get(int(source.group(1))), int):
                by_name[os.path.basename(name)] = by_fd[int(source.group(1))]
        elif call.startswith("rename"):
            quoted = args.split('"')
            source, target = os.path.basename(quoted[1]), os.path.basename(quoted[3])
            if not target.endswith(".cfg"):
                continue
            index = by_name.get(source)
            if index is None or not files[index]["written"]:
                failures.append("%s: put in place from %s, which the save did not write" % (target, source))
            elif files[index]["dirty"]:
                failures.append("%s: renamed before its bytes were synced" % target)
            renamed.append((number, target))
        elif call == "close":
            by_fd.pop(fd, None)
    for number, target in renamed:
        if not any(sync > number for sync in synced_dirs):
            failures.append("%s: its folder was not synced after the rename" % target)
    targets = {target for _, target in renamed}
    for expected in ("lunmar.cfg", "lunmar1.cfg"):
        if expected not in targets:
            failures.append("%s was not put in place by a rename" % expected)
    return failures


failures = check([]) + ["named files: " + f for f in check(["--named-files"])]
for failure in failures:
    print("FAIL:", failure)
print("0 passed, 1 failed" if failures else "1 passed, 0 failed")
sys.exit(1 if failures else 0)
