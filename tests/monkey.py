#!/usr/bin/env python3
"""Random input as a cat on the keyboard and the mouse would give it, to a program on the X
display of $DISPLAY. The program is started by the command after "--" in its game folder and
started again each time it ends; the run fails, printing the seed and the last actions, at an end
other than an orderly exit (code 0), a sanitizer report, a window that stops answering the window
manager's ping, or a file left behind that no save should leave: a temporary file of a save or a
hidden config.

  monkey.py --seed N (--actions N | --seconds N) --home DIR --reports DIR -- COMMAND...

HOME is the program's home folder, searched for files left behind at each end; REPORTS the folder
its sanitizers write their reports into.
"""

import argparse
import collections
import ctypes
import os
import random
import re
import select
import subprocess
import sys
import time

ANSWER_SECONDS = 30  # a window that takes longer to answer a ping hangs
START_SECONDS = 60  # the sanitizer build takes several seconds to show its window
END_SECONDS = 30  # from a window gone to the process ended, its leak check included

# Keys the window, its pages, boxes, file dialogs, context menus and key capture react to.
KEYS = (
    "Tab ISO_Left_Tab Return KP_Enter Escape space BackSpace Delete Insert Home End Prior Next "
    "Up Down Left Right Menu F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Num_Lock Caps_Lock "
    "Scroll_Lock Pause Print Shift_L Shift_R Control_L Control_R Alt_L Super_L "
    "KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_Decimal KP_Add KP_Subtract "
    "KP_Multiply KP_Divide KP_Equal KP_Home KP_End KP_Up KP_Down KP_Left KP_Right KP_Begin "
    "KP_Prior KP_Next KP_Insert KP_Delete "
    "a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9 "
    "grave minus equal bracketleft bracketright semicolon apostrophe backslash comma period "
    "slash less "
    "Cyrillic_a Cyrillic_be Cyrillic_ve Cyrillic_ie Cyrillic_io Cyrillic_shorti Cyrillic_ya "
    "Cyrillic_yu Cyrillic_hardsign Cyrillic_softsign Cyrillic_sha Cyrillic_shcha Cyrillic_e"
).split()

# Chords the program, Qt's fields, boxes and file dialogs take, and the window manager's close
# and window switch. None of the window manager's desktop chords: they would hide the program
# from the display, which no player's cat could undo either.
CHORDS = (
    "shift+Tab ctrl+Tab ctrl+shift+Tab ctrl+o ctrl+O ctrl+a ctrl+c ctrl+v ctrl+x ctrl+z "
    "ctrl+y ctrl+shift+z ctrl+Prior ctrl+Next shift+F10 alt+F4 alt+Tab alt+Up alt+Down "
    "alt+Left alt+Right alt+Home alt+Shift_L shift+Home shift+End shift+Left shift+Right "
    "ctrl+Left ctrl+Right ctrl+BackSpace ctrl+Delete ctrl+Home ctrl+End shift+Delete "
    "shift+Insert ctrl+Insert ctrl+h ctrl+l ctrl+n ctrl+s ctrl+w ctrl+q ctrl+d "
    "alt+y alt+n alt+o alt+c alt+s alt+d alt+Cyrillic_de alt+Cyrillic_en alt+Cyrillic_o "
    "shift+KP_1 shift+KP_5 shift+KP_Insert shift+KP_Delete ctrl+KP_Add ctrl+KP_Subtract "
    "ctrl+alt+KP_Enter shift+a shift+Cyrillic_ya ctrl+Cyrillic_shcha shift+Return "
    "ctrl+Return alt+Return shift+space ctrl+space shift+Escape ctrl+F4 shift+Menu ctrl+F10 "
    "shift+F1"
).split()

LATIN = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"
CYRILLIC = "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
SIGNS = " \"';/\\.:,*?~!@#$%^&()[]{}<>|=+`"
# Whole texts a player might type where a name or a path goes.
PHRASES = [
    "/", "sub/", "/tmp", "/etc/passwd", "/proc/self/status", "/dev/zero", "..", "../..",
    "~", ".hidden", "q3config", "Q3CONFIG", "q3config.cfg", "lunmar", "lunmar1.cfg", "мой конфиг",
    "a b", "x;y", "x//y", "x/*y", "\"quoted\"", "a::b", "name.", "q3key", "con", "*.cfg",
    "MOUSE1", "KP_HOME", "WORLD_20", "bind x \"say hi\"", "%s%n", "$HOME", "'", ";",
]


class Failure(Exception):
    pass


def xdotool(*args):
    try:
        return subprocess.run(["xdotool", *args], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=ANSWER_SECONDS).stdout
    except subprocess.TimeoutExpired:
        raise Failure("xdotool %s did not return within %d s" % (" ".join(args), ANSWER_SECONDS))


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
IS_VIEWABLE = 2
USE_CORE_KEYBOARD = 0x100
LAYOUTS = ("us", "ru")  # as tests/monkey.sh sets them


class Display:
    """The X calls the monkey makes itself: the ping of the window manager's protocol, which a
    program answers from its event loop, and where a window is."""

    def __init__(self):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XDefaultRootWindow", "XInternAtom"):
            getattr(x, name).restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(XWindowAttributes)]
        x.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong)]
        x.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int)]
        x.XQueryTree.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
            ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
        x.XFree.argtypes = [ctypes.c_void_p]
        test = ctypes.CDLL("libXtst.so.6")
        test.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                              ctypes.c_int, ctypes.c_ulong]
        test.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                              ctypes.c_ulong]
        test.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        x.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
        self.x = x
        self.test = test
        self.dpy = x.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("monkey: cannot open the display " + os.environ.get("DISPLAY", "(none)"))
        # A window gone between two calls is no error of the program's.
        self.ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda display, error: 0)
        x.XSetErrorHandler(self.ignore)
        self.root = x.XDefaultRootWindow(self.dpy)
        self.protocols = x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.ping_atom = x.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        self.pid_atom = x.XInternAtom(self.dpy, b"_NET_WM_PID", 0)
        self.clients_atom = x.XInternAtom(self.dpy, b"_NET_CLIENT_LIST", 0)
        # The answer to a ping goes to the root window, to those who watch its structure.
        x.XSelectInput(self.dpy, self.root, STRUCTURE_NOTIFY_MASK)
        self.stamp = 0

    def ping(self, window, alive, seconds=ANSWER_SECONDS):
        """True once the program answers; False when it does not within the time, or when alive()
        turns false meanwhile (the window gone with its process)."""
        self.stamp += 1
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.data[0] = self.ping_atom
        event.xclient.data[1] = self.stamp
        event.xclient.data[2] = window
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.dpy)
        deadline = time.monotonic() + seconds
        fd = self.x.XConnectionNumber(self.dpy)
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(event))
                c = event.xclient
                if (event.type == CLIENT_MESSAGE and c.message_type == self.protocols
                        and c.data[0] == self.ping_atom and c.data[1] == self.stamp):
                    return True
            left = deadline - time.monotonic()
            if left <= 0 or not alive():
                return False
            select.select([fd], [], [], min(left, 0.1))

    def geometry(self, window):
        """(x, y, width, height, popup) on the screen, or None for a window not shown."""
        a = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(a)):
            return None
        if a.map_state != IS_VIEWABLE:
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x),
                                     ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, a.width, a.height, bool(a.override_redirect)

    def property(self, window, atom):
        """The 32-bit items of a window's property."""
        kind, size, count, after = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(),
                                    ctypes.c_ulong())
        data = ctypes.POINTER(ctypes.c_ulong)()
        if self.x.XGetWindowProperty(self.dpy, window, atom, 0, 1024, 0, 0, ctypes.byref(kind),
                                     ctypes.byref(size), ctypes.byref(count), ctypes.byref(after),
                                     ctypes.byref(data)) != 0:
            return []
        items = [data[i] for i in range(count.value)] if data and size.value == 32 else []
        if data:
            self.x.XFree(data)
        return items

    def windows_of(self, pid):
        """{window: geometry} of the windows process pid shows: those the window manager manages
        and the popups (menus, hints) that it does not."""
        parent, root = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        tops = []
        if self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                             ctypes.byref(children), ctypes.byref(count)):
            tops = [children[i] for i in range(count.value)]
            if children:
                self.x.XFree(children)
        shown = {}
        for window in self.property(self.root, self.clients_atom) + tops:
            if self.property(window, self.pid_atom) == [pid]:
                g = self.geometry(window)
                if g and g[2] > 1 and g[3] > 1:
                    shown[window] = g
        return shown

    def hidden_of(self, pid):
        """The windows of process pid that the window manager keeps from view: shaded, iconified
        or on another desktop."""
        return [w for w in self.property(self.root, self.clients_atom)
                if self.property(w, self.pid_atom) == [pid] and not self.geometry(w)]

    def click(self, x, y, button, times):
        self.test.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        for _ in range(times):
            self.test.XTestFakeButtonEvent(self.dpy, button, 1, 0)
            self.test.XTestFakeButtonEvent(self.dpy, button, 0, 0)
        self.x.XFlush(self.dpy)

    def press(self, keycode, group):
        """A key by its place, under layout group (xdotool picks the layout that has the
        character it is asked for)."""
        self.x.XkbLockGroup(self.dpy, USE_CORE_KEYBOARD, group)
        self.test.XTestFakeKeyEvent(self.dpy, keycode, 1, 0)
        self.test.XTestFakeKeyEvent(self.dpy, keycode, 0, 0)
        self.x.XFlush(self.dpy)

    def focus(self):
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        self.x.XGetInputFocus(self.dpy, ctypes.byref(window), ctypes.byref(revert))
        return window.value


def close_window(window):
    """The window manager's close, as the button in the title bar gives it."""
    try:
        subprocess.run(["wmctrl", "-i", "-c", hex(window)], timeout=ANSWER_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("wmctrl did not close window %d within %d s" % (window, ANSWER_SECONDS))


class Monkey:
    def __init__(self, options):
        self.o = options
        self.rng = random.Random(options.seed)
        self.display = Display()
        self.last = collections.deque(maxlen=20)
        self.done = 0
        self.starts = 0
        self.exits = 0
        self.process = None
        self.unseen_since = None
        self.log = open(os.path.join(options.reports, "program.log"), "ab")

    # The program and its windows

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def windows(self):
        return self.display.windows_of(self.process.pid)

    def start(self):
        self.starts += 1
        self.log.write(b"== start %d\n" % self.starts)
        self.log.flush()
        self.process = subprocess.Popen(self.o.command, stdout=self.log, stderr=self.log,
                                        stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + START_SECONDS
        while True:
            found = xdotool("search", "--onlyvisible", "--pid", str(self.process.pid),
                            "--name", "^Torvek v1.0$").split()
            if found:
                self.main = int(found[0])
                break
            if not self.alive():
                self.ended()
                return self.start()
            if time.monotonic() > deadline:
                raise Failure("no window within %d s of a start" % START_SECONDS)
            time.sleep(0.05)
        self.note("start (process %d)" % self.process.pid)

    def ended(self):
        """Checks an end of the program, which the caller has seen."""
        try:
            code = self.process.wait(END_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("the windows are gone and the process did not end within %d s"
                          % END_SECONDS)
        self.check_reports()
        self.check_files()
        if code != 0:
            raise Failure("the program ended with %s" % (
                "code %d" % code if code > 0 else "signal %d" % -code))
        self.exits += 1
        self.note("orderly exit")
        self.process = None

    def unseen(self):
        """A program that runs on with no window for the player to end it by hangs too."""
        now = time.monotonic()
        if self.unseen_since is None:
            self.unseen_since = now
        elif now - self.unseen_since > END_SECONDS:
            raise Failure("the process has run for %d s with no window shown%s"
                          % (END_SECONDS, self.where_stuck()))
        time.sleep(0.05)

    def where_stuck(self):
        """The stacks of a program that does not answer."""
        try:
            stacks = subprocess.run(
                ["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt"],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace",
                timeout=2 * ANSWER_SECONDS).stdout
        except (OSError, subprocess.TimeoutExpired) as error:
            return " (no stacks: %s)" % error
        return "; its threads, as gdb finds them:\n" + "\n".join(
            line for line in stacks.splitlines() if line.startswith(("#", "Thread")))

    def check_reports(self):
        # The program may write in that folder, and so may the player through a file dialog.
        for name in sorted(os.listdir(self.o.reports)):
            path = os.path.join(self.o.reports, name)
            if (name.startswith("sanitizer.") and os.path.isfile(path)
                    and os.path.getsize(path) > 0):
                with open(path, errors="replace") as report:
                    raise Failure("a sanitizer report, %s:\n%s" % (name, report.read()))

    # A save's temporary files are ".<name>.cfg~" and six letters (".<name>.c~" in earlier
    # versions); a config whose name starts with a dot, or ends in a folder, is hidden as well.
    LEFT_BEHIND = re.compile(r"^\.(.*~[A-Za-z0-9]{6}|.*\.c~|.*cfg)$")

    def check_files(self):
        found = []
        for folder, dirs, files in os.walk(self.o.home):
            for name in files + dirs:
                if self.LEFT_BEHIND.match(name):
                    found.append(os.path.relpath(os.path.join(folder, name), self.o.home))
        if found:
            raise Failure("files left behind in the home folder: " + ", ".join(sorted(found)))

    # The actions

    def note(self, what):
        self.last.append("%5d %s" % (self.done, what))

    def target(self):
        """A window of the program to act on: an open popup, else the focused window; when the
        focus has gone elsewhere (a window closed), it is given back to a box or the window."""
        shown = self.windows()
        popups = [w for w, g in shown.items() if g[4]]
        if popups:
            return popups[-1], shown[popups[-1]]
        focus = self.display.focus()
        if focus in shown:
            return focus, shown[focus]
        others = [w for w in shown if w != self.main]
        window = others[-1] if others else self.main
        if window in shown:
            xdotool("windowactivate", str(window))
            self.note("activate %d" % window)
            return window, shown[window]
        return None, None

    def text(self):
        r = self.rng.random()
        if r < 0.25:
            return self.rng.choice(PHRASES)
        length = self.rng.choice([1, 2, 3, 5, 8, 13, 30, 64, 120, 300])
        pool = LATIN * 3 + CYRILLIC * 2 + SIGNS * 2
        return "".join(self.rng.choice(pool) for _ in range(length))

    def act(self):
        window, g = self.target()
        if window is None:
            return
        r = self.rng.random()
        if r < 0.30:
            key = self.rng.choice(KEYS)
            self.note("key " + key)
            xdotool("key", key)
        elif r < 0.38:
            # The keys of a 105-key keyboard, the Russian layout a third of the time.
            keycode = self.rng.randrange(9, 136)
            group = self.rng.choice([0, 0, 1])
            self.note("key code %d, layout %s" % (keycode, LAYOUTS[group]))
            self.display.press(keycode, group)
        elif r < 0.51:
            chord = self.rng.choice(CHORDS)
            self.note("key " + chord)
            xdotool("key", chord)
        elif r < 0.60:
            text = self.text()
            self.note("type %r" % text)
            xdotool("type", "--delay", "4", "--", text)
        elif r < 0.62:
            # The cat sits: long enough for hints and timers to come.
            pause = self.rng.uniform(0.2, 1.5)
            self.note("pause %.1f s" % pause)
            time.sleep(pause)
        else:
            x = g[0] + self.rng.randrange(g[2])
            y = g[1] + self.rng.randrange(g[3])
            button, what = self.rng.choice(
                [(1, "click")] * 5 + [(3, "right click")] * 2 + [(2, "middle click")]
                + [(4, "wheel up")] * 2 + [(5, "wheel down")] * 2 + [(6, "wheel left")]
                + [(7, "wheel right")] + [(1, "double click")])
            times = 2 if what == "double click" else 1
            if what.startswith("wheel"):
                times = self.rng.choice([1, 1, 3, 10])
            self.note("%s at %d,%d x%d in window %d" % (what, x, y, times, window))
            self.display.click(x, y, button, times)

    def settle(self):
        """Waits until the program has taken the action: its answer to a ping comes after the
        events sent before it. No answer is a hang, unless the program has ended."""
        if self.display.ping(self.main, self.alive):
            return
        if self.alive() and self.display.geometry(self.main):
            raise Failure("the window has not answered for %d s%s"
                          % (ANSWER_SECONDS, self.where_stuck()))
        # The window is gone: the program is ending.
        deadline = time.monotonic() + END_SECONDS
        while self.alive() and time.monotonic() < deadline:
            time.sleep(0.05)
        if self.alive():
            raise Failure("the window is gone and the process did not end within %d s"
                          % END_SECONDS)
        self.ended()

    def run(self):
        started = time.monotonic()
        while True:
            if self.o.actions is not None and self.done >= self.o.actions:
                break
            if self.o.seconds is not None and time.monotonic() - started >= self.o.seconds:
                break
            if self.process is None:
                self.start()
            elif not self.alive():
                self.ended()
                continue
            # A wheel turn that lands on the title bar shades a window, one on the desktop
            # switches desktops: the player brings the window back.
            for window in self.display.hidden_of(self.process.pid):
                xdotool("windowactivate", str(window))
                self.note("activate hidden window %d" % window)
            if not self.windows():
                self.unseen()
                continue
            self.unseen_since = None
            self.done += 1
            self.act()
            self.settle()
        if self.alive():
            self.close()
        return time.monotonic() - started

    def close(self):
        """Ends the program as a player would: Esc, the close button or Enter on each box, menu
        and dialog, then the window's close button."""
        deadline = time.monotonic() + END_SECONDS
        tries = 0
        while self.alive() and time.monotonic() < deadline:
            shown = self.windows()
            others = [w for w in shown if w != self.main]
            tries += 1
            if others and (shown[others[-1]][4] or tries % 3 != 1):
                if self.display.focus() not in others:
                    xdotool("windowactivate", str(others[-1]))
                # The preview takes no Esc, the question boxes only their buttons.
                key = "Return" if tries % 3 == 2 else "Escape"
                xdotool("key", key)
                self.note("key %s, to close" % key)
            elif others:
                close_window(others[-1])
                self.note("close window %d, %r" % (
                    others[-1], xdotool("getwindowname", str(others[-1])).strip()))
            else:
                close_window(self.main)
                self.note("close the window")
            if not self.display.ping(self.main, self.alive):
                break
        while self.alive() and time.monotonic() < deadline:
            time.sleep(0.05)
        if self.alive():
            raise Failure("the program did not end within %d s of closing its window"
                          % END_SECONDS)
        self.ended()

    def report(self, out):
        out.write("seed %d, %d actions, %d starts, %d orderly exits\n"
                  % (self.o.seed, self.done, self.starts, self.exits))

    def fail(self, why):
        out = sys.stdout
        out.write("FAIL: %s\n" % why)
        self.report(out)
        out.write("the last actions:\n" + "".join(line + "\n" for line in self.last))
        out.write("again: --seed %d --actions %d\n" % (self.o.seed, self.done))
        self.log.flush()
        with open(os.path.join(self.o.reports, "program.log"), errors="replace") as log:
            tail = log.readlines()[-30:]
        if tail:
            out.write("the program's output, last lines:\n" + "".join(tail))
        if self.alive():
            self.process.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--actions", type=int)
    parser.add_argument("--seconds", type=float)
    parser.add_argument("--home", required=True)
    parser.add_argument("--reports", required=True)
    parser.add_argument("command", nargs="+")
    options = parser.parse_args()
    if (options.actions is None) == (options.seconds is None):
        parser.error("give --actions or --seconds")
    monkey = Monkey(options)
    try:
        seconds = monkey.run()
    except Failure as failure:
        monkey.fail(str(failure))
        return 1
    monkey.report(sys.stdout)
    print("%.1f actions a second" % (monkey.done / seconds if seconds else 0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
