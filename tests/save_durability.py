"""Runs a save under strace and checks the order of the calls that make it survive a crash: for
every config the save puts in place, its bytes are synced before the rename that puts it there,
and its own folder is synced after that rename and before the next file is put in place (so the
bind list is on disk, name and all, before the settings replace theirs). Once as the file system
here allows, with unnamed temporary files, and once where they are refused (the preload library
given, which makes opening an unnamed file fail as a file system without them does).
    save_durability.py FILES_TOOL NO_UNNAMED_FILES_PRELOAD"""
import os
import re
import subprocess
import sys
import tempfile

tool = os.path.abspath(sys.argv[1])
preload = ":".join(os.path.abspath(library) for library in sys.argv[2].split(":"))
CALL = re.compile(r'^(\w+)\((.*)\)\s+= (-?\d+)(?:<([^>]*)>)?')
FD = re.compile(r'^(\d+)<([^>]*)>')
# A path as strace quotes it, escapes and all.
STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


def check(named):
    with tempfile.TemporaryDirectory() as folder:
        folder = os.path.realpath(folder)
        trace = os.path.join(folder, "trace")
        # The leak checker does not work under a tracer.
        env = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
        # Set for the traced program only, not for strace.
        preloading = ["-E", "LD_PRELOAD=" + preload] if named else []
        subprocess.run(["strace", "-y", "-o", trace] + preloading + [
                        "-e", "trace=openat,write,fsync,fdatasync,rename,renameat,renameat2,linkat,close",
                        tool], cwd=folder, env=env, check=True)
        with open(trace, errors="replace") as lines:
            return analyse(lines.read().splitlines(), folder, named)


def analyse(lines, cwd, named):
    failures = []
    files = []          # per opened file: {"dirty": bool, "written": bool, "linked": bool}
    by_fd = {}          # open descriptor -> index in files, or the folder's path
    by_name = {}        # hidden temporary name -> index in files
    renamed = []        # (target's path, its folder), each waiting for its folder's sync
    placed = set()
    for line in lines:
        match = CALL.match(line)
        if not match or int(match.group(3)) < 0:
            continue
        call, args, result = match.group(1), match.group(2), int(match.group(3))
        if call == "openat":
            if "O_DIRECTORY" in args:
                by_fd[result] = match.group(4)
            elif "O_WRONLY" in args or "O_RDWR" in args:
                files.append({"dirty": False, "written": False, "linked": False})
                by_fd[result] = len(files) - 1
                if "O_TMPFILE" not in args:
                    by_name[os.path.basename(STRING.findall(args)[0])] = len(files) - 1
            continue
        fd_match = FD.match(args)
        fd = int(fd_match.group(1)) if fd_match else None
        if call == "write" and isinstance(by_fd.get(fd), int):
            files[by_fd[fd]].update(dirty=True, written=True)
        elif call in ("fsync", "fdatasync"):
            if isinstance(by_fd.get(fd), str):
                renamed = [(target, dir) for target, dir in renamed if dir != by_fd[fd]]
            elif isinstance(by_fd.get(fd), int):
                files[by_fd[fd]]["dirty"] = False
        elif call == "linkat":
            source = re.search(r'"/proc/self/fd/(\d+)"', args)
            name = STRING.findall(args)[-1]
            if source and isinstance(by_fd.get(int(source.group(1))), int):
                by_name[os.path.basename(name)] = by_fd[int(source.group(1))]
                files[by_fd[int(source.group(1))]]["linked"] = True
        elif call.startswith("rename"):
            quoted = STRING.findall(args)
            source, target = os.path.basename(quoted[0]), os.path.normpath(quoted[1])
            folder = os.path.normpath(os.path.join(cwd, os.path.dirname(target)))
            for waiting, _ in renamed:
                failures.append("%s: its folder was not synced before the next rename, of %s"
                                % (waiting, target))
            renamed = []
            if not target.endswith(".cfg"):
                continue
            placed.add(os.path.basename(target))
            index = by_name.get(source)
            if index is None or not files[index]["written"]:
                failures.append("%s: put in place from %s, which the save did not write" % (target, source))
            elif files[index]["dirty"]:
                failures.append("%s: renamed before its bytes were synced" % target)
            elif named and files[index]["linked"]:
                failures.append("%s: its file was linked in, which the file system refuses" % target)
            renamed.append((target, folder))
        elif call == "close":
            by_fd.pop(fd, None)
    for waiting, _ in renamed:
        failures.append("%s: its folder was not synced after the rename" % waiting)
    for expected in ("lunmar.cfg", "lunmar1.cfg"):
        if expected not in placed:
            failures.append("%s was not put in place by a rename" % expected)
    return failures


failures = check(False) + ["named files: " + f for f in check(True)]
for failure in failures:
    print("FAIL:", failure)
print("0 passed, 1 failed" if failures else "1 passed, 0 failed")
sys.exit(1 if failures else 0)
