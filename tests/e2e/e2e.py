#!/usr/bin/python3
"""End-to-end scenarios of the real program, run by run_e2e.sh inside its own
desktop session (DISPLAY, session bus with the accessibility bus, PulseAudio
with a null sink). Every scenario starts the program afresh in a home of its
own with prepared settings and calendar, reads it through the accessibility
interface, drives it through its controls' accessible actions and by keys
(the pointer only for the notification-area icon, which has no accessible
node), and stops it. Nothing waits a fixed time for the program: each step
polls for what it expects, with a time-out that names it. Each scenario has a
time limit; a failing one leaves a screenshot of the screen in the shots
folder."""

import argparse
import ctypes
import datetime
import math
import os
import re
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import time

import pyatspi

ROOT_SHOT_TOOL = ["import", "-window", "root"]


class Failure(Exception):
    pass


class TimeLimit(Exception):
    pass


def poll(what, fn, timeout=30.0, interval=0.2):
    """Calls fn until it returns something true; fails after timeout seconds.
    The accessibility tree changes while it is read, so errors count as 'not
    yet'."""
    end = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = fn()
            if value:
                return value
        except (TimeLimit, Failure):
            raise
        except Exception as e:  # noqa: BLE001 - a tree in flux
            last = e
        if time.monotonic() > end:
            raise Failure(f"no {what} within {timeout:.0f} s" + (f" (last error: {last})" if last else ""))
        time.sleep(interval)


# ---- The desktop ----------------------------------------------------------

class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2  # map_state of a window mapped with all its ancestors


class XServer:
    """A short connection to the X server for what xdotool does not say: who
    owns a selection, a window's parent, whether it carries a property, and
    which client made a window."""

    _x = None

    def __init__(self):
        x = XServer._x
        if x is None:
            x = ctypes.cdll.LoadLibrary("libX11.so.6")
            x.XOpenDisplay.restype = ctypes.c_void_p
            x.XOpenDisplay.argtypes = [ctypes.c_char_p]
            x.XCloseDisplay.argtypes = [ctypes.c_void_p]
            x.XInternAtom.restype = ctypes.c_ulong
            x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
            x.XGetSelectionOwner.restype = ctypes.c_ulong
            x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
            x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                     ctypes.POINTER(ctypes.c_uint)]
            x.XFree.argtypes = [ctypes.c_void_p]
            x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
            x.XListProperties.restype = ctypes.POINTER(ctypes.c_ulong)
            x.XListProperties.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_int)]
            x.XSetErrorHandler.restype = ctypes.c_void_p
            x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
            XServer._x = x
            # A window that goes away while it is looked at is an answer
            # ("not there"), not the end of the test program.
            XServer._on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
            x.XSetErrorHandler(ctypes.cast(XServer._on_error, ctypes.c_void_p))
        self.x = x
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise Failure("no X display")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x.XCloseDisplay(self.d)

    def selection_owner(self, name):
        return self.x.XGetSelectionOwner(self.d, self.x.XInternAtom(self.d, name.encode(), 0))

    def parent(self, win):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.d, win, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                                 ctypes.byref(n)):
            return None, None
        if children:
            self.x.XFree(children)
        return parent.value, root.value

    def viewable(self, win):
        a = XWindowAttributes()
        return bool(self.x.XGetWindowAttributes(self.d, win, ctypes.byref(a))) and a.map_state == IS_VIEWABLE

    def has_property(self, win, name):
        atom = self.x.XInternAtom(self.d, name.encode(), 1)
        n = ctypes.c_int()
        props = self.x.XListProperties(self.d, win, ctypes.byref(n))
        if not props:
            return False
        try:
            return atom != 0 and atom in props[:n.value]
        finally:
            self.x.XFree(props)

    @staticmethod
    def same_client(a, b):
        """Whether two windows were made by the same X client: the server hands
        each client its own base for the identifiers it makes, and the bits a
        client may set itself are the mask it was given at connection (the
        same for every client)."""
        xcb = ctypes.cdll.LoadLibrary("libxcb.so.1")
        xcb.xcb_connect.restype = ctypes.c_void_p
        xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
        xcb.xcb_get_setup.restype = ctypes.POINTER(ctypes.c_uint32)
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
        xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
        c = xcb.xcb_connect(None, None)
        try:
            # xcb_setup_t: 12 bytes, resource_id_base, resource_id_mask.
            mask = xcb.xcb_get_setup(c)[4]
        finally:
            xcb.xcb_disconnect(c)
        if not mask:
            raise Failure("the X server gave no identifier mask")
        return a & ~mask == b & ~mask


def tray_present():
    """Whether a notification area owns the tray selection of screen 0."""
    try:
        with XServer() as x:
            return x.selection_owner("_NET_SYSTEM_TRAY_S0") != 0
    except Failure:
        return False


def managed_windows():
    """The windows the window manager manages (its _NET_CLIENT_LIST)."""
    r = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], capture_output=True, text=True, timeout=20)
    return {int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", r.stdout)}


def tray_icon(pid):
    """The program's icon as the notification area holds it: a window of the
    program, viewable, carrying _XEMBED_INFO (Qt puts it on every window it
    makes), that the area embedded: its parent is a window made by the same X
    client that owns the tray selection _NET_SYSTEM_TRAY_S0 (icewm answers for
    the selection with a proxy window and embeds the icons in its task bar, so
    the owner is not the icons' parent itself), and it is not a window that
    the window manager manages (icewm is the area too, and frames the
    program's windows with windows of its own). Returns the icon's window and
    the middle of it on the screen, or None while there is none."""
    with XServer() as x:
        owner = x.selection_owner("_NET_SYSTEM_TRAY_S0")
        if not owner:
            return None
        managed = managed_windows()
        icons = []
        for w in map(int, xdotool("search", "--pid", pid, check=False).split()):
            if w in managed:
                continue
            parent, root = x.parent(w)
            if (parent and parent != root and x.has_property(w, "_XEMBED_INFO") and x.viewable(w)
                    and XServer.same_client(parent, owner)):
                icons.append(w)
    if len(icons) > 1:
        raise Failure(f"{len(icons)} windows of the program embedded in the notification area: {icons}")
    if not icons:
        return None
    left, top, width, height = window_geometry(icons[0])
    return icons[0], (left + width // 2, top + height // 2)


def xdotool(*args, check=True):
    r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20)
    if check and r.returncode != 0:
        raise Failure(f"xdotool {' '.join(map(str, args))}: {r.stderr.strip()}")
    return r.stdout.strip()


def key(*keys):
    xdotool("key", "--delay", 60, *keys)


def access_key(node):
    """The access key of a menu or menu item: the letter after the '&' of its
    name, or the letter of the key binding it gives a screen reader ("Alt+F");
    None for one without."""
    m = re.search(r"&([^&])", node.name)
    if m:
        return m.group(1).lower()
    try:
        actions = node.queryAction()
        bindings = [actions.getKeyBinding(i) for i in range(actions.nActions)]
    except NotImplementedError:
        bindings = []
    for b in bindings:
        m = re.search(r"[+>;]\s*(\w)$", b or "")
        if m:
            return m.group(1).lower()
    return None


def window_geometry(win):
    out = xdotool("getwindowgeometry", "--shell", win)
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def visible_windows(pid):
    return [w for w in xdotool("search", "--onlyvisible", "--pid", pid, check=False).split()]


def shot(path):
    subprocess.run(ROOT_SHOT_TOOL + [path], capture_output=True, timeout=30)


def capture():
    """The whole screen as the X server holds it (xwd's dump)."""
    return subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True, timeout=30).stdout


def drawn_screen(timeout=15):
    """The screen once it is drawn: two captures in a row that are the same
    (every window mapped, placed and painted; a clock that ticks every second
    leaves time enough between its ticks). Returns the last capture."""
    last = [None]

    def same():
        now = capture()
        equal = now == last[0]
        last[0] = now
        return equal and now
    return poll("the screen drawn (two captures alike)", same, timeout, interval=0.05)


def save_capture(data, path, crop=None):
    """Writes a capture as a PNG picture, cut to crop (WxH+X+Y) if given."""
    args = ["convert", "xwd:-"] + (["-crop", crop, "+repage"] if crop else []) + ["png:" + path]
    r = subprocess.run(args, input=data, capture_output=True, timeout=60)
    if r.returncode != 0:
        raise Failure(f"convert {path}: {r.stderr.decode().strip()}")


# ---- Files the program reads ---------------------------------------------

def cal_bytes(events):
    """A calendar file: the header row, then (kind, date, message, enabled,
    chime) rows; little-endian, texts in Windows-1252 with 16-bit lengths."""
    rows = [("NumEvents", 46091.5, str(len(events)), 0, "")] + list(events)
    out = bytearray()
    for kind, when, message, enabled, chime in rows:
        for text, after in ((kind, struct.pack("<d", when)), (message, struct.pack("<h", enabled)), (chime, b"")):
            b = text.encode("cp1252")
            out += struct.pack("<H", len(b)) + b + after
    return bytes(out)


def time_of_day(h, m):
    return (h * 60 + m) / 1440.0


class Home:
    """A user's home with the program's settings and one calendar listed as
    the most recent file."""

    def __init__(self, root, name, events=(), settings=None):
        self.path = os.path.join(root, name)
        self.config = os.path.join(self.path, ".config")
        self.data = os.path.join(self.path, ".local", "share")
        os.makedirs(os.path.join(self.config, "Brimwell"), exist_ok=True)
        os.makedirs(self.data, exist_ok=True)
        self.calendar = os.path.join(self.path, "Clock alarms.cal")
        with open(self.calendar, "wb") as f:
            f.write(cal_bytes(events))
        values = {"PopUpAlarms": "0", "CtDnTime": "00:05:00"}
        values.update(settings or {})
        with open(os.path.join(self.config, "Brimwell", "Tollbrook 2000.conf"), "w") as f:
            for section, value in values.items():
                f.write(f"[{section}]\n1={value}\n\n")
            f.write(f"[RecentFiles]\nNumber=1\n1={self.calendar}\n")

    @property
    def autostart_entry(self):
        return os.path.join(self.config, "autostart", "brimwell.desktop")


# ---- The program ----------------------------------------------------------

class App:
    def __init__(self, ctx, home, faketime=None, log_name="app", args=(), env_extra=None, env_drop=()):
        self.ctx = ctx
        env = {k: v for k, v in os.environ.items() if k not in env_drop}
        env.update(HOME=home.path, XDG_CONFIG_HOME=home.config, XDG_DATA_HOME=home.data)
        env.update(env_extra or {})
        if faketime:
            env.update(LD_PRELOAD=os.environ["BRIMWELL_E2E_FAKETIME"], FAKETIME="@" + faketime,
                       FAKETIME_DONT_FAKE_MONOTONIC="1", FAKETIME_DONT_RESET="1")
        self.env = env
        self.log = open(os.path.join(ctx.work, f"{ctx.scenario}-{log_name}.log"), "wb")
        self.proc = subprocess.Popen([ctx.bin, *args], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        ctx.apps.append(self)
        self._acc = None
        self.main_xwin = None

    @property
    def pid(self):
        return self.proc.pid

    def start_another(self, log_name="second", args=(), stderr=None, cwd=None):
        """A further start with the same user, display and home."""
        log = open(os.path.join(self.ctx.work, f"{self.ctx.scenario}-{log_name}.log"), "wb")
        return subprocess.Popen([self.ctx.bin, *args], env=self.env, stdout=log, cwd=cwd,
                                stderr=stderr if stderr is not None else subprocess.STDOUT)

    def accessible(self):
        """The program's node on the accessibility bus."""
        def find():
            if self.proc.poll() is not None:
                raise Failure(f"the program ended with status {self.proc.returncode}")
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == self.pid:
                    return a
            return None
        if self._acc is None:
            self._acc = poll("program on the accessibility bus", find, 60)
        return self._acc

    def nodes(self, pred, root=None, limit=2000):
        found, stack, seen = [], [root or self.accessible()], 0
        while stack and seen < limit:
            n = stack.pop()
            seen += 1
            try:
                if pred(n):
                    found.append(n)
                stack.extend(c for c in (n.getChildAtIndex(i) for i in range(n.childCount)) if c is not None)
            except Exception:  # noqa: BLE001 - a node went away
                continue
        return found

    def main_frame(self):
        """The main window (its caption is the time while minimised)."""
        app = self.accessible()
        for i in range(app.childCount):
            n = app.getChildAtIndex(i)
            if n is not None and n.getRole() == pyatspi.ROLE_FRAME and n.name != "Tollbrook Options":
                return n
        return None

    def showing(self, node):
        s = node.getState()
        return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)

    def display(self, tip):
        """Text of the LCD display whose tooltip is `tip`."""
        found = self.nodes(lambda n: n.description == tip and n.getRole() in (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL))
        return found[0].name if found else None

    def message_line(self):
        """The message line's text: the name of the line described as "Alarm
        Message" (the caption above it is named so and has no description)."""
        found = self.nodes(lambda n: n.description == "Alarm Message" and n.getRole() == pyatspi.ROLE_LABEL)
        return found[0].name

    def visible_main_window(self):
        """The X window of the main window while it is shown."""
        for w in visible_windows(self.pid):
            x, y, width, height = window_geometry(w)
            if width > 300:
                self.main_xwin = w
                return w
        return None

    def tray_icon_window(self):
        return tray_icon(self.pid)

    def act(self, node, names=("Toggle", "Press")):
        """Runs the node's action as a screen reader would."""
        a = node.queryAction()
        wanted = {n.lower() for n in names}
        for i in range(a.nActions):
            if a.getName(i).lower() in wanted:
                a.doAction(i)
                return
        raise Failure(f"{node.name!r} has none of the actions {names}")

    def press(self, name, win=None, role=pyatspi.ROLE_PUSH_BUTTON):
        """The showing control `name` (in `win`, or anywhere in the program)
        pressed through its accessible action; returns the control."""
        node = poll(f"{name!r}", lambda: [n for n in self.nodes(
            lambda n: n.getRole() == role and n.name.replace("&", "") == name, root=win) if self.showing(n)][0], 20)
        self.act(node, ("Press", "Toggle"))
        return node

    def focus(self, node):
        """Gives the node the keyboard focus, as a screen reader moves it."""
        node.queryComponent().grabFocus()
        poll(f"focus in {node.name!r}", lambda: node.getState().contains(pyatspi.STATE_FOCUSED), 10)

    def activate_main_window(self):
        """The main window on screen and active, so that keys go to it."""
        win = poll("main window on screen", self.visible_main_window, 30)
        xdotool("windowactivate", "--sync", win)
        poll("the main window active", lambda: xdotool("getactivewindow", check=False) == win, 10)

    def open_menu(self, menu):
        """Opens the menu bar's `menu` by Alt and its access key."""
        self.activate_main_window()
        top = poll(f"menu {menu}", lambda: [n for n in self.nodes(
            lambda n: n.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)
            and n.name.replace("&", "") == menu) if self.showing(n)][0], 20)
        letter = access_key(top)
        if letter is None:
            raise Failure(f"menu {menu} has no access key")
        key("alt+" + letter)

    def menu_command(self, menu, item):
        """`item` of the menu bar's `menu` by keys, as a keyboard user runs it:
        Alt and the menu's access key open the menu; then the item's access
        key, or, for an item without one, Down until the item is the menu's
        current one and Enter. Each key waits for what it changes."""
        roles = (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)

        def showing_nodes(pred):
            return [n for n in self.nodes(lambda n: n.getRole() in roles and pred(n)) if self.showing(n)]

        def showing_node(name):
            found = showing_nodes(lambda n: n.name.replace("&", "") == name)
            return found[0] if found else None

        def current():
            """The open menu's current item (not the menu bar's)."""
            found = showing_nodes(lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM
                                  and n.getState().contains(pyatspi.STATE_FOCUSED)
                                  and n.parent is not None and n.parent.getRole() != pyatspi.ROLE_MENU_BAR)
            return found[0].name if found else None

        self.open_menu(menu)
        target = poll(f"menu item {item}", lambda: showing_node(item), 20)
        letter = access_key(target)
        if letter is not None:
            key(letter)
            return
        for _ in range(30):
            now = current()
            if now == target.name:
                key("Return")
                return
            key("Down")
            poll(f"the next item of menu {menu} after {now!r}", lambda: current() not in (None, now), 10)
        raise Failure(f"Down never reached {item!r} in menu {menu}")

    def caption(self):
        """The main window's caption, also while it is hidden."""
        return xdotool("getwindowname", self.main_xwin)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait(timeout=20)
        self.log.close()


# ---- Scenarios ------------------------------------------------------------

WAKE_UP = ("Alarm", time_of_day(7, 30), "Wake up", -1, None)


def wake_up_calendar(ctx):
    kind, when, message, enabled, _ = WAKE_UP
    return [(kind, when, message, enabled, os.path.join(os.path.dirname(ctx.bin), "AlmPicol.mid"))]


def scenario_displays(ctx):
    """Prepared settings and calendar: the four displays and the message line
    read through the accessibility interface."""
    home = Home(ctx.root, "displays", wake_up_calendar(ctx), {"CtDnTime": "01:02:03"})
    app = App(ctx, home, faketime="2026-03-10 10:05:00")
    poll("main window", app.main_frame)
    poll("calendar named in the caption", lambda: app.main_frame().name == f"Tollbrook 2000 - {home.calendar}", 30)
    now = poll("current time on display 0", lambda: re.fullmatch(r"10:05:\d\d A", app.display("Current time") or "")
               and app.display("Current time"))
    ctx.note(f"display 0 reads {now!r}")
    for tip, expected in (("Countdown time", "01:02:03"), ("Countdown time remaining", "01:02:03"),
                          ("Stopwatch time", "00:00:00:00")):
        poll(f"{expected} on '{tip}'", lambda: app.display(tip) == expected, 20)
    if app.message_line() != "":
        raise Failure(f"message line reads {app.message_line()!r} before any alarm")
    # The clock goes on: display 0 shows a later second within a few seconds.
    poll("display 0 moving on", lambda: app.display("Current time") not in (None, now), 20)
    ctx.window_shot("main-window")
    app.stop()


def peak_dbfs(raw):
    """Peak of 16-bit stereo samples at 48 kHz, in dBFS (sox's 'stat')."""
    if os.path.getsize(raw) < 4:
        return -200.0
    r = subprocess.run(["sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", raw, "-n", "stat"],
                       capture_output=True, text=True, timeout=60)
    amp = 0.0
    for line in r.stderr.splitlines():
        m = re.match(r"(Maximum|Minimum) amplitude:\s+(-?[\d.]+)", line)
        if m:
            amp = max(amp, abs(float(m.group(2))))
    return 20 * math.log10(amp) if amp > 0 else -200.0


def record_sink(ctx, name):
    """Records the null sink's monitor into a raw file of 16-bit stereo samples."""
    raw = os.path.join(ctx.work, f"{name}-sink.raw")
    rec = subprocess.Popen(["parec", "--device=e2e_sink.monitor", "--format=s16le", "--rate=48000",
                            "--channels=2", "--raw", raw], stderr=subprocess.DEVNULL)
    ctx.cleanups.append(lambda: (rec.terminate(), rec.wait(timeout=10)))
    return raw


def scenario_alarm(ctx):
    """An alarm at 07:30 shows its message at 07:30 and its chime reaches the
    sound output (a peak above -30 dBFS on the null sink)."""
    raw = record_sink(ctx, "alarm")
    home = Home(ctx.root, "alarm", wake_up_calendar(ctx))
    app = App(ctx, home, faketime="2026-03-10 07:29:45")
    poll("main window", app.main_frame)
    before = poll("a time before 07:30", lambda: re.fullmatch(r"\s*7:29:\d\d A", app.display("Current time") or "")
                  and app.display("Current time"))
    if app.message_line() != "":
        raise Failure(f"message line reads {app.message_line()!r} at {before}")
    quiet = peak_dbfs(raw)
    ctx.note(f"{before}: message line empty, sink peak so far {quiet:.1f} dBFS")
    message = poll("'Wake up' on the message line", lambda: app.message_line() == "Wake up" and app.message_line(), 60)
    at = app.display("Current time")
    if not re.fullmatch(r"\s*7:3[01]:\d\d A", at or ""):
        raise Failure(f"the message came at {at!r}, not at 07:30")
    ctx.note(f"message line {message!r} with display 0 at {at!r}")
    peak = poll("the chime on the sink (peak above -30 dBFS)",
                lambda: (lambda p: p > -30.0 and p)(peak_dbfs(raw)), 30, interval=0.5)
    ctx.note(f"sink peak {peak:.1f} dBFS after the alarm (before it: {quiet:.1f} dBFS)")
    if quiet > -30.0:
        raise Failure(f"the sink was loud ({quiet:.1f} dBFS) before the alarm")
    ctx.window_shot("alarm-message")
    app.stop()


def scenario_alarm_damaged_chime(ctx):
    """An alarm whose chime file is damaged (a MIDI file cut short) is still
    heard: the standard WAV chime reaches the null sink in its place, and the
    message line says why the chosen chime was not played."""
    raw = record_sink(ctx, "alarm-damaged")
    home = Home(ctx.root, "alarm-damaged")
    with open(os.path.join(os.path.dirname(ctx.bin), "AlmPiano.Mid"), "rb") as f:
        whole = f.read()
    damaged = os.path.join(home.path, "damaged chime.mid")
    with open(damaged, "wb") as f:
        f.write(whole[:len(whole) // 2])
    kind, when, message, enabled, _ = WAKE_UP
    with open(home.calendar, "wb") as f:
        f.write(cal_bytes([(kind, when, message, enabled, damaged)]))
    app = App(ctx, home, faketime="2026-03-10 07:29:50")
    poll("main window", app.main_frame)
    quiet = peak_dbfs(raw)
    expected = ("Wake up  -  damaged chime.mid could not be played (the file is damaged or not a MIDI or WAV "
                "file); the standard chime sounded instead.")
    line = poll("the message and the reason on the message line",
                lambda: app.message_line().startswith("Wake up") and app.message_line(), 60)
    if line != expected:
        raise Failure(f"message line reads {line!r}")
    ctx.note(f"message line {line!r}")
    ctx.window_shot("alarm-damaged-chime")
    peak = poll("the standard chime on the sink (peak above -30 dBFS)",
                lambda: (lambda p: p > -30.0 and p)(peak_dbfs(raw)), 30, interval=0.5)
    ctx.note(f"sink peak {peak:.1f} dBFS after the alarm (before it: {quiet:.1f} dBFS)")
    if quiet > -30.0:
        raise Failure(f"the sink was loud ({quiet:.1f} dBFS) before the alarm")
    app.stop()


def minimise_to_tray(ctx, app):
    win = poll("main window on screen", app.visible_main_window)
    xdotool("windowminimize", win)
    poll("main window gone to the notification area", lambda: app.visible_main_window() is None, 30)
    return poll("icon in the notification area", app.tray_icon_window, 30)


def scenario_tray(ctx):
    """Minimise: the window goes to the notification area; a click on the icon
    brings it back with its caption."""
    home = Home(ctx.root, "tray", wake_up_calendar(ctx))
    app = App(ctx, home)
    poll("main window", app.main_frame)
    icon, (x, y) = minimise_to_tray(ctx, app)
    caption = app.caption()
    if not re.fullmatch(r"\d{1,2}:\d\d [AP]M", caption.strip()):
        raise Failure(f"minimised caption {caption!r} is not the time")
    ctx.note(f"minimised: caption {caption!r}, icon window {icon} at {x},{y}")
    xdotool("mousemove", x, y, "click", 1)
    win = poll("main window back after the click", app.visible_main_window, 30)
    poll("caption 'Tollbrook' again", lambda: app.caption() == "Tollbrook", 20)
    wx, wy, ww, wh = window_geometry(win)
    ctx.note(f"restored at {wx},{wy} size {ww}x{wh}")
    ctx.window_shot("restored")
    app.stop()


def frame_position(win):
    """Where the window manager's frame of the window stands: the window's
    place on the screen less the frame's left and top extents."""
    x, y, _, _ = window_geometry(win)
    r = subprocess.run(["xprop", "-id", str(win), "_NET_FRAME_EXTENTS"], capture_output=True, text=True, timeout=20)
    m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", r.stdout)
    left, top = (int(m.group(1)), int(m.group(3))) if m else (0, 0)
    return x - left, y - top


def settled_frame_position(win):
    """The frame's place once two readings half a second apart agree (the
    window manager may still be placing it)."""
    last = [None]

    def still():
        now = frame_position(win)
        equal = now == last[0]
        last[0] = now
        return equal and now
    return poll("the window standing still", still, 20, interval=0.5)


def scenario_tray_restore_place(ctx):
    """Hiding to the notification area and coming back leaves the window's
    frame where it stood, the first time and the next."""
    home = Home(ctx.root, "restore-place", wake_up_calendar(ctx))
    app = App(ctx, home)
    poll("main window", app.main_frame)
    win = poll("main window on screen", app.visible_main_window)
    before = settled_frame_position(win)
    ctx.note(f"frame at {before[0]},{before[1]} after start-up")
    for round_ in (1, 2):
        _, (x, y) = minimise_to_tray(ctx, app)
        xdotool("mousemove", x, y, "click", 1)
        win = poll("main window back after the click", app.visible_main_window, 30)
        after = settled_frame_position(win)
        ctx.note(f"frame at {after[0]},{after[1]} after restore {round_}")
        if after != before:
            raise Failure(f"restore {round_} put the frame at {after}, not at {before}")
    app.stop()


def scenario_tray_tip(ctx):
    """The icon's tip names the next alarm and, while the countdown runs, the
    time left."""
    home = Home(ctx.root, "tip", wake_up_calendar(ctx), {"CtDnTime": "00:05:00"})
    app = App(ctx, home, faketime="2026-03-10 07:20:00")
    poll("main window on screen", app.visible_main_window)
    _, (x, y) = poll("icon in the notification area", app.tray_icon_window, 30)

    def tip_reading(expected):
        """Hovers the icon until its tip shows `expected` (a pattern). A tip
        shows the text of the moment it opens, so each try moves the mouse
        away and back, coming to rest on the icon in small steps (the icon
        asks for its tip on movement over it)."""
        def tip_text():
            tips = app.nodes(lambda n: n.getRole() == pyatspi.ROLE_TOOL_TIP and app.showing(n))
            return tips[0].name if tips else ""

        def hover():
            xdotool("mousemove", x, y - 200)
            poll("no tip open", lambda: tip_text() == "", 10, interval=0.1)
            # The pointer comes to rest in steps: movement events spaced as a
            # hand makes them (a jump straight onto the icon opens no tip).
            for step in (-6, -4, -2, 0):
                xdotool("mousemove", x + step, y + step)
                time.sleep(0.1)
            try:
                return poll("tip", lambda: re.search(expected, tip_text()) and tip_text(), 4)
            except Failure:
                return None
        return poll(f"tip matching {expected!r}", hover, 40, interval=0.1)

    tip = tip_reading(r"^Tollbrook\nNext: 07:30 AM Wake up$")
    ctx.note(f"tip {tip!r}")
    start = [n for n in app.nodes(lambda n: n.name == "Start countdown" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON)]
    app.act(start[0], ("Press",))
    tip = tip_reading(r"^Tollbrook\nNext: 07:30 AM Wake up\nCountdown: 00:04:\d\d left$")
    ctx.note(f"tip {tip!r}")
    ctx.window_shot("tray-tip")
    app.stop()


def brimwell_apps():
    desktop = pyatspi.Registry.getDesktop(0)
    apps = []
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        try:
            if a is not None and a.name.lower() == "brimwell":
                apps.append(a.get_process_id())
        except Exception:  # noqa: BLE001
            pass
    return apps


def scenario_second_start(ctx):
    """A second start brings the first window back from the notification area
    and ends with status 0; one clock remains."""
    home = Home(ctx.root, "second", wake_up_calendar(ctx))
    app = App(ctx, home)
    poll("main window", app.main_frame)
    minimise_to_tray(ctx, app)
    t0 = time.monotonic()
    second = app.start_another()
    try:
        status = second.wait(timeout=30)
    except subprocess.TimeoutExpired:
        second.kill()
        raise Failure("the second start did not end")
    ctx.note(f"second start ended with status {status} after {time.monotonic() - t0:.2f} s")
    if status != 0:
        raise Failure(f"the second start ended with status {status}")
    poll("first window back", app.visible_main_window, 30)
    poll("caption 'Tollbrook'", lambda: app.caption() == "Tollbrook", 20)
    if app.proc.poll() is not None:
        raise Failure("the first clock ended")
    apps = poll("one clock on the accessibility bus", lambda: (lambda a: a if a == [app.pid] else None)(brimwell_apps()), 20)
    ctx.note(f"clocks running: {apps}")
    app.stop()


def scenario_crashed_first(ctx):
    """A clock that was killed leaves what it held behind (its name on the
    bus goes with its connection; a socket file would stay); the next start is
    a clock of its own all the same."""
    home = Home(ctx.root, "crashed", wake_up_calendar(ctx))
    first = App(ctx, home, log_name="killed")
    poll("first main window", first.main_frame)
    first.proc.send_signal(signal.SIGKILL)
    first.proc.wait(timeout=20)
    runtime = os.environ["XDG_RUNTIME_DIR"]
    left = [f for f in os.listdir(runtime) if f.startswith("brimwell-")]
    ctx.note(f"left behind by the killed clock: {left}")
    app = App(ctx, home, log_name="next")
    poll("next main window", app.visible_main_window, 60)
    if app.proc.poll() is not None:
        raise Failure(f"the next start ended with status {app.proc.returncode}")
    app.stop()


def no_bus_env(ctx, name):
    """A desktop without a session bus or runtime folder: the clock's channel
    is a socket in its own folder in the temporary folder given."""
    tmp = os.path.join(ctx.work, f"tmp-{name}")
    os.makedirs(tmp, exist_ok=True)
    return tmp, dict(DBUS_SESSION_BUS_ADDRESS=f"unix:path={ctx.work}/no-such-bus", TMPDIR=tmp)


def scenario_second_start_without_bus(ctx):
    """Without a session bus and without XDG_RUNTIME_DIR the clock makes its
    own folder, mode 0700, for its socket; a second start reaches it there,
    brings the window back and ends; one clock remains."""
    home = Home(ctx.root, "second-nobus", wake_up_calendar(ctx))
    tmp, extra = no_bus_env(ctx, "second")
    app = App(ctx, home, env_extra=extra, env_drop=("XDG_RUNTIME_DIR",))
    win = poll("main window on screen", app.visible_main_window)
    folder = os.path.join(tmp, f"brimwell-{os.getuid()}")
    st = poll("the clock's own folder", lambda: os.path.isdir(folder) and os.lstat(folder))
    ctx.note(f"{folder}: mode {stat.S_IMODE(st.st_mode):04o}, holds {sorted(os.listdir(folder))}")
    if stat.S_IMODE(st.st_mode) != 0o700 or st.st_uid != os.getuid():
        raise Failure(f"the folder has mode {stat.S_IMODE(st.st_mode):04o}, owner {st.st_uid}")
    xdotool("windowminimize", win)
    poll("the window minimised", lambda: app.visible_main_window() is None, 20)
    second = app.start_another()
    try:
        status = second.wait(timeout=30)
    except subprocess.TimeoutExpired:
        second.kill()
        raise Failure("the second start did not end")
    if status != 0:
        raise Failure(f"the second start ended with status {status}")
    poll("first window back", app.visible_main_window, 30)
    if app.proc.poll() is not None:
        raise Failure("the first clock ended")
    app.stop()


def scenario_squatted_folder(ctx):
    """Another user made the clock's folder first, open to all, and listens
    there under the clock's socket name: the clock never connects to it and
    runs all the same."""
    home = Home(ctx.root, "squatted", wake_up_calendar(ctx))
    tmp, extra = no_bus_env(ctx, "squatted")
    folder = os.path.join(tmp, f"brimwell-{os.getuid()}")
    os.makedirs(folder, exist_ok=True)
    os.chmod(folder, 0o777)
    display = os.environ["DISPLAY"].split(".")[0]
    key = re.sub(r"[^A-Za-z0-9_.-]", "_", f"brimwell-{os.getuid()}-{display}")
    squatter = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    ctx.cleanups.append(squatter.close)
    squatter.bind(os.path.join(folder, key))
    squatter.listen(8)
    squatter.settimeout(0.0)
    app = App(ctx, home, env_extra=extra, env_drop=("XDG_RUNTIME_DIR",))
    poll("main window on screen", app.visible_main_window, 60)
    try:
        conn, _ = squatter.accept()
        conn.close()
        raise Failure("the clock connected to the squatter's socket")
    except BlockingIOError:
        pass
    ctx.note(f"the clock runs; the squatter at {key} heard nothing")
    app.stop()


def scenario_autostart(ctx):
    """'Start at login' in the options window writes and removes the autostart
    entry, and shows whether it exists."""
    home = Home(ctx.root, "autostart", wake_up_calendar(ctx))
    app = App(ctx, home)
    poll("main window", app.main_frame)
    poll("main window on screen", app.visible_main_window)
    app.menu_command("View", "Options")
    box = poll("'Start at login' box", lambda: [n for n in app.nodes(lambda n: n.getRole() == pyatspi.ROLE_CHECK_BOX
                                                                     and n.name == "Start at login")
                                                if app.showing(n)])[0]
    if box.getState().contains(pyatspi.STATE_CHECKED) or os.path.exists(home.autostart_entry):
        raise Failure("autostart is on in a new home")
    ctx.window_shot("options-window")
    app.act(box)
    poll("autostart entry written", lambda: os.path.exists(home.autostart_entry), 20)
    poll("box ticked", lambda: box.getState().contains(pyatspi.STATE_CHECKED), 20)
    with open(home.autostart_entry) as f:
        entry = f.read()
    if f"\nExec={ctx.bin} --hidden\n" not in entry:
        raise Failure(f"entry does not start {ctx.bin}:\n{entry}")
    app.act(box)
    poll("autostart entry removed", lambda: not os.path.exists(home.autostart_entry), 20)
    app.stop()


def ends_without_question(app):
    """The program ends by itself with status 0: no question held it up."""
    try:
        status = app.proc.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end (a question may be open)")
    if status != 0:
        raise Failure(f"the program ended with status {status}")


def scenario_exit(ctx):
    """File, Exit with an unchanged calendar: no question, the program ends
    with status 0 and its icon goes."""
    home = Home(ctx.root, "exit", wake_up_calendar(ctx))
    app = App(ctx, home)
    poll("main window", app.main_frame)
    poll("icon in the notification area", app.tray_icon_window, 30)
    poll("main window on screen", app.visible_main_window)
    app.menu_command("File", "Exit")
    ends_without_question(app)
    app.stop()


def scenario_close_box(ctx):
    """The window's close box (Alt+F4 through the window manager) with an
    unchanged calendar: no question, status 0, the icon gone."""
    home = Home(ctx.root, "close", wake_up_calendar(ctx))
    app = App(ctx, home)
    win = poll("main window on screen", app.visible_main_window)
    poll("icon in the notification area", app.tray_icon_window, 30)
    xdotool("windowactivate", "--sync", win)
    # The window manager takes the key and closes the active window.
    xdotool("key", "alt+F4")
    ends_without_question(app)
    if visible_windows(app.pid):
        raise Failure("a window of the program is still on screen")


# ---- The editors, the file dialog and the shutdown question ---------------

def read_cal(path):
    """The rows of a calendar file as (kind, date, message, enabled, chime),
    the header first; exactly as many rows as the header counts."""
    with open(path, "rb") as f:
        data = f.read()
    pos, rows = 0, []

    def text():
        nonlocal pos
        (n,) = struct.unpack_from("<H", data, pos)
        pos += 2 + n
        return data[pos - n:pos].decode("cp1252")
    while True:
        kind = text()
        (when,) = struct.unpack_from("<d", data, pos)
        pos += 8
        message = text()
        (enabled,) = struct.unpack_from("<h", data, pos)
        pos += 2
        rows.append((kind, when, message, enabled, text()))
        if len(rows) == int(rows[0][2]) + 1:
            return rows


def showing_window(app, title):
    """The program's top-level window (main window, dialog or message box)
    called `title` while it is on the screen."""
    a = app.accessible()
    for i in range(a.childCount):
        n = a.getChildAtIndex(i)
        if n is not None and n.name == title and app.showing(n):
            return n
    return None


def in_window(app, win, role, pred=lambda n: True):
    """The showing nodes of `role` inside `win`, top to bottom, then left to
    right."""
    found = [n for n in app.nodes(lambda n: n.getRole() == role and pred(n), root=win) if app.showing(n)]
    return sorted(found, key=lambda n: (lambda x, y, w, h: (y, x))(*extents(n)))


def extents(node):
    return tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def button(app, win, name):
    found = in_window(app, win, pyatspi.ROLE_PUSH_BUTTON, lambda n: n.name.replace("&", "") == name)
    return found[0] if found else None


def open_alarm_editor(app):
    """'Setup alarms' on the toolbar; the editor once its grid is filled (the
    time boxes of an opened editor take clicks only after a short loading
    period, so callers retry their first click)."""
    poll("main window on screen", app.visible_main_window, 30)
    app.press("Setup alarms")
    editor = poll("'Set Alarms' window", lambda: showing_window(app, "Set Alarms"), 30)
    rows = poll("ten alarm rows", lambda: (lambda r: len(r) == 10 and r)(
        in_window(app, editor, pyatspi.ROLE_TEXT, lambda n: n.description == "Alarm time")), 20)
    return editor, rows


def row_controls(app, editor, time_box):
    """The check box, chime box and message box on the line of `time_box`."""
    _, y, _, h = extents(time_box)

    def on_line(n):
        _, ny, _, nh = extents(n)
        return abs((ny + nh / 2) - (y + h / 2)) < h / 2
    check = in_window(app, editor, pyatspi.ROLE_CHECK_BOX, on_line)[0]
    boxes = sorted(in_window(app, editor, pyatspi.ROLE_TEXT, on_line), key=lambda n: extents(n)[0])
    chime = next(n for n in boxes if n.description == "Click to define or play chime")
    return check, chime, boxes[-1]


def set_time_values(app, win):
    """Hour, minutes and AM/PM as the Set Time window shows them."""
    labels = sorted(in_window(app, win, pyatspi.ROLE_LABEL), key=lambda n: extents(n)[0])
    return tuple(n.name.strip() for n in labels[:3])


def minutes_of(hour, minute, ampm):
    return (int(hour) % 12 + (12 if ampm == "PM" else 0)) * 60 + int(minute)


def spin_button(app, win, name):
    found = in_window(app, win, pyatspi.ROLE_SPIN_BUTTON, lambda n: n.name == name)
    return found[0] if found else None


def spin_step(app, win, name, up, read):
    """One step of the window's spin button `name` through its accessible
    increase or decrease action, as a screen reader gives it; `read` gives
    the window's values as it shows them. Returns them once they changed."""
    spin = poll(f"spin button {name!r}", lambda: spin_button(app, win, name), 10)
    before = read()
    app.act(spin, ("Increase",) if up else ("Decrease",))
    after = poll(f"{name} stepped {'up' if up else 'down'} from {before}",
                 lambda: (lambda v: v != before and v)(read()), 5)
    return after


def press_until_window(app, control, title, win=None, role=pyatspi.ROLE_PUSH_BUTTON, tries=10):
    """Presses `control` through its action until the window `title` shows:
    the controls of an editor just opened ignore presses for a short loading
    period, which nothing outside the editor can see end."""
    def attempt():
        app.press(control, win, role)
        try:
            return poll(f"{title!r} window", lambda: showing_window(app, title), 2)
        except Failure:
            return None
    return poll(f"{title!r} window after pressing {control!r}", attempt, 3 * tries, interval=0.1)


def spin_to(app, win, target):
    """Brings the Set Time window to `target` minutes after midnight with the
    increase and decrease actions of its Hours and Minutes spin buttons, the
    values read back after each step; each step moves the time by exactly an
    hour or a minute, and each button's value is the text its label shows."""
    read = lambda: set_time_values(app, win)  # noqa: E731
    for _ in range(60):
        values = poll("Set Time values", read, 10)
        for name, shown in (("Hours", values[0]), ("Minutes", values[1])):
            value = spin_button(app, win, name).queryValue().currentValue
            if value != int(shown):
                raise Failure(f"the {name} spin button says {value}, its window shows {shown}")
        diff = (target - minutes_of(*values) + 720) % 1440 - 720
        if diff == 0:
            return values
        unit = 60 if abs(diff) >= 60 else 1
        after = spin_step(app, win, "Hours" if unit == 60 else "Minutes", diff > 0, read)
        moved = (minutes_of(*after) - minutes_of(*values) + 720) % 1440 - 720
        if moved != (unit if diff > 0 else -unit):
            raise Failure(f"one step of {'Hours' if unit == 60 else 'Minutes'} went from {values} to {after}")
    raise Failure(f"the Set Time window did not reach {target // 60:02}:{target % 60:02}")


def save_as(app, path):
    """File, Save As: the path typed into the file name box of the program's
    file dialog, then Enter. (The dialog's controls are reached by keyboard:
    where the window manager places the dialog, the positions that the
    accessibility interface reports for its controls can be off by the
    frame.)"""
    app.menu_command("File", "Save As")
    dialog = poll("'Save As' dialog", lambda: showing_window(app, "Save As"), 30)
    name = poll("file name box", lambda: in_window(app, dialog, pyatspi.ROLE_TEXT,
                                                    lambda n: n.name.replace("&", "").startswith("File name"))[0], 20)
    name.queryComponent().grabFocus()
    poll("focus in the file name box", lambda: name.getState().contains(pyatspi.STATE_FOCUSED), 10)
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", 30, path)
    poll("the path in the file name box", lambda: text_of(name) == path, 10)
    xdotool("key", "Return")
    poll("'Save As' dialog closed", lambda: showing_window(app, "Save As") is None, 20)


def scenario_editor_alarm(ctx):
    """An alarm set in the editor (a row's time through Set Time's spin
    buttons, on, standard chime 1, a typed message), OK, then File, Save As
    and Exit: the next start, shortly before the alarm, shows the message at
    the alarm's time and the chime reaches the sink."""
    home = Home(ctx.root, "editor")
    saved = os.path.join(home.path, "Morning alarms.cal")
    app = App(ctx, home, faketime="2026-03-10 09:00:00")
    editor, rows = open_alarm_editor(app)
    row = 3
    time_box = rows[row - 1]
    check, chime, message = row_controls(app, editor, time_box)

    set_time = press_until_window(app, time_box.name, "Set Time", editor, pyatspi.ROLE_TEXT)
    opened = poll("Set Time values", lambda: set_time_values(app, set_time), 10)
    target = minutes_of(10, 2, "AM")
    reached = spin_to(app, set_time, target)
    ctx.note(f"Set Time opened at {opened}, set to {reached}")
    ctx.window_shot("set-time")
    app.press("Close", set_time)
    poll("time box reading 10:02 AM", lambda: text_of(time_box).strip() == "10:02 AM", 10)

    app.act(check, ("Toggle", "Press"))
    poll("row switched on", lambda: check.getState().contains(pyatspi.STATE_CHECKED), 10)
    app.focus(chime)
    key("space")  # "Define Chime" with standard chime 1 selected
    chime_path = poll("standard chime 1 in the chime box",
                      lambda: text_of(chime).endswith("AlmPicol.mid") and text_of(chime), 10)
    app.focus(message)
    xdotool("type", "--delay", 30, "Take the bus")
    poll("message typed", lambda: text_of(message) == "Take the bus", 10)
    ctx.window_shot("alarm-editor")
    app.press("OK", editor)
    poll("editor closed", lambda: showing_window(app, "Set Alarms") is None, 20)

    save_as(app, saved)
    poll("caption naming the saved file", lambda: app.main_frame().name == f"Tollbrook 2000 - {saved}", 20)
    app.menu_command("File", "Exit")
    ends_without_question(app)
    alarms = [r for r in read_cal(saved)[1:] if r[0] == "Alarm"]
    if len(alarms) != 10:
        raise Failure(f"{len(alarms)} alarm rows saved, not ten")
    kind, when, text, enabled, chime_saved = alarms[row - 1]
    if (round(when * 1440), text, enabled, chime_saved) != (target, "Take the bus", -1, chime_path):
        raise Failure(f"row {row} saved as {alarms[row - 1]}")
    if any(r[3] != 0 for i, r in enumerate(alarms) if i != row - 1):
        raise Failure(f"other rows saved switched on: {alarms}")
    ctx.note(f"saved {os.path.getsize(saved)} bytes; row {row}: {text!r} at 10:02, chime {chime_saved}")

    raw = record_sink(ctx, "editor")
    app = App(ctx, home, faketime="2026-03-10 10:01:45", log_name="restart")
    poll("saved calendar read at the start", lambda: app.main_frame().name == f"Tollbrook 2000 - {saved}", 30)
    before = poll("a time before 10:02", lambda: re.fullmatch(r"10:01:\d\d A", app.display("Current time") or "")
                  and app.display("Current time"))
    if app.message_line() != "":
        raise Failure(f"message line reads {app.message_line()!r} at {before}")
    poll("'Take the bus' on the message line", lambda: app.message_line() == "Take the bus", 60)
    at = app.display("Current time")
    if not re.fullmatch(r"10:0[23]:\d\d A", at or ""):
        raise Failure(f"the message came at {at!r}, not at 10:02")
    peak = poll("the chime on the sink (peak above -30 dBFS)",
                lambda: (lambda p: p > -30.0 and p)(peak_dbfs(raw)), 30, interval=0.5)
    ctx.note(f"after the restart: message at {at!r}, sink peak {peak:.1f} dBFS")
    app.stop()


def set_countdown_values(app, win):
    """Hours, minutes and seconds as the Set CountDown window shows them."""
    labels = [n for n in in_window(app, win, pyatspi.ROLE_LABEL) if n.name.strip().isdigit()]
    return tuple(int(n.name) for n in sorted(labels, key=lambda n: extents(n)[0]))


def scenario_countdown_set(ctx):
    """The countdown's time set to 0:0:5 through Set CountDown's spin buttons,
    Close, then Start: both displays show the time chosen, and the countdown
    ends after it (not after the second it had at the start)."""
    home = Home(ctx.root, "countdown", wake_up_calendar(ctx), {"CtDnTime": "00:00:01"})
    app = App(ctx, home)
    poll("main window on screen", app.visible_main_window, 30)
    poll("one second to count", lambda: app.display("Countdown time") == "00:00:01", 20)
    app.press("Set countdown time")
    dialog = poll("'Set CountDown' window", lambda: showing_window(app, "Set CountDown"), 30)
    opened = poll("Set CountDown values", lambda: (lambda v: len(v) == 3 and v)(set_countdown_values(app, dialog)), 10)
    if opened != (0, 0, 1):
        raise Failure(f"Set CountDown opened at {opened}, not at 0:0:1")
    # Up the seconds with the Seconds spin button's increase action, one
    # second a step, each button's value the text its label shows.
    read = lambda: set_countdown_values(app, dialog)  # noqa: E731
    values = opened
    while values != (0, 0, 5):
        for name, shown in zip(("Hours", "Minutes", "Seconds"), values):
            value = spin_button(app, dialog, name).queryValue().currentValue
            if value != shown:
                raise Failure(f"the {name} spin button says {value}, its window shows {shown}")
        after = spin_step(app, dialog, "Seconds", True, read)
        if after != values[:2] + (values[2] + 1,):
            raise Failure(f"one step of Seconds went from {values} to {after}")
        values = after
    for tip in ("Countdown time", "Countdown time remaining"):
        poll(f"00:00:05 on '{tip}'", lambda: app.display(tip) == "00:00:05", 10)
    app.press("Close", dialog)
    poll("Set CountDown closed", lambda: showing_window(app, "Set CountDown") is None, 20)
    t0 = time.monotonic()
    app.press("Start countdown")
    poll("'Countdown finished at' on the message line",
         lambda: app.message_line().startswith("Countdown finished at "), 30, interval=0.1)
    secs = time.monotonic() - t0
    ctx.note(f"counted down from 00:00:05 in {secs:.1f} s")
    if not 4.5 <= secs <= 15:
        raise Failure(f"the countdown of five seconds ended after {secs:.1f} s")
    if app.display("Countdown time") != "00:00:05":
        raise Failure(f"the time to count reads {app.display('Countdown time')!r} after the end")
    app.stop()


def scenario_save_question(ctx, answer):
    """A changed calendar (an alarm switched off in the editor, OK), then File,
    Exit: the question names the current file. Yes saves the change; No, and
    Escape, end the program with the file as it was."""
    home = Home(ctx.root, f"question-{answer.lower()}", wake_up_calendar(ctx))
    with open(home.calendar, "rb") as f:
        before = f.read()
    app = App(ctx, home)
    editor, rows = open_alarm_editor(app)
    check, _, message = row_controls(app, editor, rows[0])
    poll("'Wake up' in row 1", lambda: text_of(message) == "Wake up", 10)
    poll("row 1 on", lambda: check.getState().contains(pyatspi.STATE_CHECKED), 10)
    app.act(check, ("Toggle", "Press"))
    poll("row 1 off", lambda: not check.getState().contains(pyatspi.STATE_CHECKED), 10)
    app.press("OK", editor)
    poll("editor closed", lambda: showing_window(app, "Set Alarms") is None, 20)
    app.menu_command("File", "Exit")
    question = f"Save changes to {home.calendar}?"
    box = poll("the save question", lambda: showing_window(app, "Tollbrook 2000"), 30)
    poll(f"the text {question!r}", lambda: in_window(app, box, pyatspi.ROLE_LABEL, lambda n: n.name == question), 10)
    names = sorted(n.name.replace("&", "") for n in in_window(app, box, pyatspi.ROLE_PUSH_BUTTON))
    if names != ["No", "Yes"]:
        raise Failure(f"the question's buttons are {names}")
    ctx.window_shot(f"save-question-{answer.lower()}")
    # The box is answered by keyboard or through its button's action: where
    # the window manager places a box, the positions that the accessibility
    # interface reports for its buttons can be off by the frame.
    if answer == "Escape":
        xdotool("key", "Escape")
    else:
        app.act(button(app, box, answer), ("Press",))
    ends_without_question(app)
    with open(home.calendar, "rb") as f:
        after = f.read()
    if answer == "Yes":
        alarms = [r for r in read_cal(home.calendar)[1:] if r[0] == "Alarm"]
        if len(alarms) != 10 or alarms[0][2:4] != ("Wake up", 0) or any(r[3] for r in alarms):
            raise Failure(f"saved alarms: {alarms}")
        ctx.note(f"Yes: {len(after)} bytes saved, 'Wake up' off, {len(alarms)} alarm rows")
    else:
        if after != before:
            raise Failure(f"{answer}: the file changed ({len(before)} -> {len(after)} bytes)")
        ctx.note(f"{answer}: the file kept its {len(after)} bytes")
    app.stop()


def scenario_sigterm_recovery(ctx):
    """A changed calendar (an alarm switched off), then SIGTERM as at logout:
    the program ends at once with status 0, the calendar file as it was, the
    changes in Recovery.cal. The next start offers them; Yes restores them
    unsaved, so File, Exit asks to save, and Yes writes them to the file."""
    home = Home(ctx.root, "sigterm", wake_up_calendar(ctx))
    with open(home.calendar, "rb") as f:
        before = f.read()
    app = App(ctx, home)
    editor, rows = open_alarm_editor(app)
    check, _, message = row_controls(app, editor, rows[0])
    poll("'Wake up' in row 1", lambda: text_of(message) == "Wake up", 10)
    poll("row 1 on", lambda: check.getState().contains(pyatspi.STATE_CHECKED), 10)
    app.act(check, ("Toggle", "Press"))
    poll("row 1 off", lambda: not check.getState().contains(pyatspi.STATE_CHECKED), 10)
    app.press("OK", editor)
    poll("editor closed", lambda: showing_window(app, "Set Alarms") is None, 20)
    app.proc.send_signal(signal.SIGTERM)
    ends_without_question(app)
    with open(home.calendar, "rb") as f:
        if f.read() != before:
            raise Failure("SIGTERM changed the calendar file")
    recovery = os.path.join(home.data, "Brimwell", "Recovery.cal")
    if not os.path.exists(recovery):
        raise Failure(f"no {recovery} after SIGTERM")
    app.stop()

    again = App(ctx, home, log_name="next")
    box = poll("the recovery question", lambda: showing_window(again, "Tollbrook 2000"), 30)
    offer = f"The clock was ended (at logout, for example) while the calendar {home.calendar} had changes"
    poll("the offer", lambda: in_window(again, box, pyatspi.ROLE_LABEL, lambda n: n.name.startswith(offer)), 10)
    ctx.window_shot("recovery-offer")
    again.act(button(again, box, "Yes"), ("Press",))
    poll("Recovery.cal removed", lambda: not os.path.exists(recovery), 20)
    poll("main window on screen", again.visible_main_window, 30)
    again.menu_command("File", "Exit")
    question = f"Save changes to {home.calendar}?"
    box = poll("the save question", lambda: showing_window(again, "Tollbrook 2000"), 30)
    poll(f"the text {question!r}", lambda: in_window(again, box, pyatspi.ROLE_LABEL, lambda n: n.name == question), 10)
    again.act(button(again, box, "Yes"), ("Press",))
    ends_without_question(again)
    alarms = [r for r in read_cal(home.calendar)[1:] if r[0] == "Alarm"]
    if not alarms or alarms[0][2:4] != ("Wake up", 0):
        raise Failure(f"saved alarms after the restore: {alarms}")
    ctx.note("SIGTERM kept the change; restored at the next start and saved on Exit")
    again.stop()


def scenario_recent_file(ctx):
    """File menu, a recent calendar: the clock opens it (its alarm on the
    message line at its time) and lists it first; a listed calendar that has
    gone away is said so and leaves the list."""
    home = Home(ctx.root, "recent", wake_up_calendar(ctx))
    work = os.path.join(home.path, "Work.cal")
    with open(work, "wb") as f:
        f.write(cal_bytes([("Alarm", time_of_day(9, 0), "Standup", -1, "")]))
    gone = os.path.join(home.path, "Gone.cal")
    conf = os.path.join(home.config, "Brimwell", "Tollbrook 2000.conf")
    with open(conf) as f:
        settings = f.read().split("[RecentFiles]")[0]
    with open(conf, "w") as f:
        f.write(settings + f"[RecentFiles]\nNumber=3\n1={home.calendar}\n2={work}\n3={gone}\n")
    # Over a minute to open Work.cal before its alarm's minute ends.
    app = App(ctx, home, faketime="2026-03-10 08:59:45")
    poll("the listed calendar read",
         lambda: (lambda f: f is not None and f.name == f"Tollbrook 2000 - {home.calendar}")(app.main_frame()), 30)
    app.menu_command("File", work)
    poll("Work.cal opened", lambda: app.main_frame().name == f"Tollbrook 2000 - {work}", 30)
    message = poll("'Standup' on the message line at 09:00", lambda: app.message_line() == "Standup" and app.message_line(), 90)
    ctx.note(f"Work.cal opened from the File menu; {message!r} at {app.display('Current time')!r}")
    app.menu_command("File", gone)
    box = poll("the message about the missing file", lambda: showing_window(app, "Tollbrook 2000"), 30)
    poll("it names the file", lambda: in_window(app, box, pyatspi.ROLE_LABEL, lambda n: gone in n.name
                                                and "no longer there" in n.name), 10)
    ctx.window_shot("recent-file-gone")
    app.act(button(app, box, "OK"), ("Press",))
    poll("the message closed", lambda: showing_window(app, "Tollbrook 2000") is None, 20)
    # The File menu open: the recent calendars it shows, top to bottom.
    app.open_menu("File")

    def listed():
        items = [n for n in app.nodes(lambda n: n.getRole() == pyatspi.ROLE_MENU_ITEM and n.name.endswith(".cal"))
                 if app.showing(n)]
        return [n.name for n in sorted(items, key=lambda n: extents(n)[1])]
    items = poll("two recent calendars in the open File menu", lambda: (lambda i: len(i) == 2 and i)(listed()), 20)
    xdotool("key", "Escape")
    if items != [work, home.calendar]:
        raise Failure(f"the recent-file items read {items}")
    ctx.note(f"recent files now {items}")
    app.stop()


def net_wm_state(win):
    """The window's state as the window manager keeps it (extended hints)."""
    r = subprocess.run(["xprop", "-id", str(win), "_NET_WM_STATE"], capture_output=True, text=True, timeout=20)
    return r.stdout.strip()


def skips_taskbar(win):
    return "_NET_WM_STATE_SKIP_TASKBAR" in net_wm_state(win)


def stays(what, fn, secs):
    """fn holds for secs seconds on end (a state nothing should change). The
    one check that takes a set time: that nothing happens can only be seen
    over a period; fn is looked at five times a second throughout."""
    end = time.monotonic() + secs
    while time.monotonic() < end:
        if not fn():
            raise Failure(f"{what} did not hold")
        time.sleep(0.2)


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5),
                ("pad", ctypes.c_long * 12)]  # the size of any X event


class FakeTray:
    """A notification area that takes the tray selection of screen 0 and
    announces itself with the MANAGER message on the root window, as a panel
    does when it starts; closing it destroys its window, as when the panel
    ends."""

    def __init__(self):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.d = x.XOpenDisplay(None)
        if not self.d:
            raise Failure("no X display for the stand-in notification area")
        self.win = x.XCreateSimpleWindow(self.d, x.XDefaultRootWindow(self.d), 0, 0, 1, 1, 0, 0, 0)
        selection = x.XInternAtom(self.d, b"_NET_SYSTEM_TRAY_S0", 0)
        x.XSetSelectionOwner(self.d, selection, self.win, 0)
        root = x.XDefaultRootWindow(self.d)
        ev = XClientMessageEvent()
        ev.type = 33  # ClientMessage
        ev.send_event = 1
        ev.window = root
        ev.message_type = x.XInternAtom(self.d, b"MANAGER", 0)
        ev.format = 32
        ev.l[0], ev.l[1], ev.l[2] = 0, selection, self.win
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XSendEvent(self.d, root, 0, 1 << 17, ctypes.byref(ev))  # StructureNotifyMask
        x.XSync(self.d, 0)

    def close(self):
        if self.d:
            self.x.XDestroyWindow(self.d, self.win)
            self.x.XSync(self.d, 0)
            self.x.XCloseDisplay(self.d)
            self.d = None


class NameChanges:
    """The accessible-name changes announced on the accessibility bus, as a
    screen reader hears them: the names of the nodes that announced one."""

    EVENT = "object:property-change:accessible-name"

    def __init__(self):
        from gi.repository import Atspi
        self.names = []

        def heard(event):
            try:
                self.names.append(event.source.get_name())
            except Exception:  # noqa: BLE001 - the node went away
                pass
        self._listener = Atspi.EventListener.new(heard)
        self._listener.register(self.EVENT)

    def heard(self):
        """Takes in what has arrived and returns all names heard so far."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return self.names

    def close(self):
        self._listener.deregister(self.EVENT)


PAY_RENT = ("Alarm", time_of_day(7, 30), "<b>Pay rent</b>", -1, "")


def scenario_taskbar_with_tray(ctx):
    """With a notification area the window has no taskbar button (it asks to
    be left out) and its icon is in the area."""
    home = Home(ctx.root, "taskbar-tray", wake_up_calendar(ctx))
    app = App(ctx, home)
    win = poll("main window on screen", app.visible_main_window)
    poll("icon in the notification area", app.tray_icon_window, 30)
    state = poll("the window left out of the taskbar", lambda: skips_taskbar(win) and net_wm_state(win), 20)
    ctx.note(f"with a notification area: {state}")
    ctx.window_shot("taskbar-with-tray")
    app.stop()


def scenario_message_line_plain_and_spoken(ctx):
    """An alarm whose message looks like markup: the message line shows it as
    typed and a screen reader reads it as the line's name."""
    home = Home(ctx.root, "message-line", [PAY_RENT])
    app = App(ctx, home, faketime="2026-03-10 07:29:56")
    poll("main window", app.main_frame)
    changes = NameChanges()
    ctx.cleanups.append(changes.close)
    poll("the clock at 07:30", lambda: re.fullmatch(r"\s*7:30:\d\d A", app.display("Current time") or ""), 40)
    ctx.window_shot("message-line-plain-text")
    text = poll("the alarm's message as the line's accessible name",
                lambda: app.message_line() == "<b>Pay rent</b>" and app.message_line(), 20)
    ctx.note(f"message line reads {text!r}")
    poll("the new message announced", lambda: "<b>Pay rent</b>" in changes.heard(), 10)
    ctx.note(f"names announced: {changes.heard()}")
    app.stop()


def scenario_popup_title(ctx):
    """Hidden in the notification area with pop-ups on: the alarm's pop-up
    carries the program's title and shows the message as typed."""
    home = Home(ctx.root, "popup", [PAY_RENT], {"PopUpAlarms": "1"})
    app = App(ctx, home, faketime="2026-03-10 07:29:52")
    poll("main window", app.main_frame)
    minimise_to_tray(ctx, app)

    def popup():
        for w in visible_windows(app.pid):
            if xdotool("getwindowname", w, check=False) == "Tollbrook 2000":
                return w
        return None
    box = poll("the pop-up", popup, 40)
    bx, by, bw, bh = window_geometry(box)
    ctx.note(f"pop-up {bw}x{bh}")
    ctx.window_shot("popup")
    shown = poll("the message as typed in the pop-up",
                 lambda: [n for n in app.nodes(lambda n: n.getRole() == pyatspi.ROLE_LABEL
                                               and "<b>Pay rent</b>" in n.name)], 20)
    ctx.note(f"pop-up text {shown[0].name!r}")
    app.stop()


def settings_value(home, section):
    """A value of the program's settings file as it stands on disk."""
    path = os.path.join(home.config, "Brimwell", "Tollbrook 2000.conf")
    current = None
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                current = line[1:-1]
            elif current == section and line.startswith("1="):
                return line[2:]
    return None


def scenario_missed_while_closed(ctx):
    """The clock was closed having scanned up to 08:55, before an appointment
    at 09:00; started at 09:10 it reports the appointment on the message line
    at once, keeps the new time scanned up to, and a later start does not
    report it again."""
    serial = (datetime.date(2026, 3, 10) - datetime.date(1899, 12, 30)).days + time_of_day(9, 0)
    chime = os.path.join(os.path.dirname(ctx.bin), "AlmPicol.mid")
    home = Home(ctx.root, "missed", [("Appointment", serial, "Dentist", -1, chime)],
                {"ScannedUpTo": "2026-03-10T08:55:00Z"})
    app = App(ctx, home, faketime="2026-03-10 09:10:00")
    poll("main window", app.main_frame)
    t0 = time.monotonic()
    line = poll("the missed appointment on the message line",
                lambda: app.message_line() == "Missed: 09:00 AM Dentist" and app.message_line(), 30)
    ctx.note(f"message line {line!r} {time.monotonic() - t0:.1f} s after the window showed")
    ctx.window_shot("missed-while-closed")
    stored = poll("the time scanned up to written", lambda: (settings_value(home, "ScannedUpTo") or "")
                  .startswith("2026-03-10T09:1") and settings_value(home, "ScannedUpTo"), 10)
    ctx.note(f"scanned up to {stored!r}")
    app.stop()
    again = App(ctx, home, faketime="2026-03-10 09:12:00", log_name="again")
    poll("main window again", again.main_frame)
    poll("the clock running", lambda: re.fullmatch(r"\s*9:12:\d\d A", again.display("Current time") or ""), 30)
    poll("the calendar read", lambda: again.main_frame().name == f"Tollbrook 2000 - {home.calendar}", 30)
    # Nothing to report: the line stays empty over a few ticks.
    stays("the message line empty on the second start", lambda: again.message_line() == "", 2.0)
    again.stop()


def scenario_exit_from_icon_while_options_open(ctx):
    """The options window open: a right click on the icon still opens its
    menu, and Exit answers "Close out options first." and the clock runs on."""
    home = Home(ctx.root, "options-exit", wake_up_calendar(ctx))
    app = App(ctx, home)
    poll("main window on screen", app.visible_main_window)
    _, (x, y) = poll("icon in the notification area", app.tray_icon_window, 30)
    def options_open():
        return [n for n in app.nodes(lambda n: n.name == "Tollbrook Options") if app.showing(n)]

    def open_options():
        # A menu opened while the window still settles may close again at once.
        try:
            app.menu_command("View", "Options")
        except Failure:
            xdotool("key", "Escape")
            return None
        return poll("options window", options_open, 10)
    poll("options window opened from View", open_options, 60, interval=1.0)
    before = set(visible_windows(app.pid))
    xdotool("mousemove", x, y, "click", 3)
    menu = poll("the icon's menu", lambda: set(visible_windows(app.pid)) - before, 20)
    ctx.note(f"the icon's menu opened with the options window open: {sorted(menu)}")
    # "&Exit" by its access key: the open menu has the keyboard.
    xdotool("key", "e")
    poll("'Close out options first.'", lambda: [
        n for n in app.nodes(lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name == "Close out options first.")
        if app.showing(n)], 20)
    ctx.window_shot("close-out-options-first")
    xdotool("key", "Return")
    stays("the program running with its options open", lambda: app.proc.poll() is None and options_open(), 2.0)
    app.stop()


def scenario_no_tray_minimised(ctx):
    """Without a notification area the window has a taskbar button, also
    minimised: the way back."""
    home = Home(ctx.root, "no-tray", wake_up_calendar(ctx))
    app = App(ctx, home)
    win = poll("main window on screen", app.visible_main_window)
    xdotool("windowminimize", win)
    poll("the window minimised", lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(win), 20)
    ctx.window_shot("no-tray-minimised")
    stays("the minimised window listed in the taskbar", lambda: not skips_taskbar(win), 2.0)
    ctx.note(f"minimised: state {net_wm_state(win)!r}")
    if app.proc.poll() is not None:
        raise Failure(f"the program ended with status {app.proc.returncode}")
    app.stop()


def scenario_tray_comes_and_goes(ctx):
    """No notification area at start: the window is listed in the taskbar; an
    area that appears takes it out, and when the area goes it is back."""
    home = Home(ctx.root, "tray-comes", wake_up_calendar(ctx))
    app = App(ctx, home)
    win = poll("main window on screen", app.visible_main_window)
    stays("the window listed in the taskbar", lambda: not skips_taskbar(win), 2.0)
    tray = FakeTray()
    ctx.cleanups.append(tray.close)
    state = poll("the window left out of the taskbar once an area exists",
                 lambda: skips_taskbar(win) and net_wm_state(win), 20)
    ctx.note(f"an area appeared: {state}")
    tray.close()
    poll("the taskbar button back when the area went", lambda: not skips_taskbar(win), 20)
    ctx.note(f"the area went: state {net_wm_state(win)!r}")
    # Another area later: followed again.
    again = FakeTray()
    ctx.cleanups.append(again.close)
    poll("the window left out again for the next area", lambda: skips_taskbar(win), 20)
    again.close()
    poll("the taskbar button back when the next area went", lambda: not skips_taskbar(win), 20)
    app.stop()


def scenario_hidden_alarm(ctx):
    """Started as "Start at login" starts it (with --hidden): the window never
    shows, the icon is in the notification area, and at 07:30 the alarm pops
    up and its chime reaches the sound output."""
    raw = record_sink(ctx, "hidden")
    home = Home(ctx.root, "hidden", wake_up_calendar(ctx), {"PopUpAlarms": "1"})
    app = App(ctx, home, faketime="2026-03-10 07:29:50", args=["--hidden"])
    poll("icon in the notification area", app.tray_icon_window, 30)
    quiet = peak_dbfs(raw)

    def popup():
        for w in visible_windows(app.pid):
            if xdotool("getwindowname", w, check=False) == "Tollbrook 2000":
                return w
        return None
    stays("no main window on screen before the alarm",
          lambda: app.visible_main_window() is None and popup() is None, 3.0)
    ctx.note(f"started hidden: icon shown, no window, sink peak {quiet:.1f} dBFS")
    box = poll("the alarm's pop-up", popup, 40)
    bx, by, bw, bh = window_geometry(box)
    shown = poll("'Wake up' in the pop-up",
                 lambda: [n for n in app.nodes(lambda n: n.getRole() == pyatspi.ROLE_LABEL and "Wake up" in n.name)], 20)
    peak = poll("the chime on the sink (peak above -30 dBFS)",
                lambda: (lambda p: p > -30.0 and p)(peak_dbfs(raw)), 30, interval=0.5)
    ctx.note(f"pop-up {bw}x{bh} reads {shown[0].name!r}; sink peak {peak:.1f} dBFS")
    if quiet > -30.0:
        raise Failure(f"the sink was loud ({quiet:.1f} dBFS) before the alarm")
    ctx.window_shot("hidden-start-alarm")
    if [w for w in visible_windows(app.pid) if window_geometry(w)[2] > 300 and w != box]:
        raise Failure("the main window showed for the alarm")
    app.stop()


def scenario_calendar_argument(ctx):
    """A calendar named on the command line is the open calendar, not the
    listed one; a later start with another calendar has the running clock
    open it; a later start with a file that is not a calendar is refused on
    standard error with status 2 and changes nothing."""
    home = Home(ctx.root, "calendar-arg", wake_up_calendar(ctx))
    given = os.path.join(home.path, "Given on the command line.cal")
    with open(given, "wb") as f:
        f.write(cal_bytes([("Alarm", time_of_day(9, 0), "Given", -1, "")]))
    app = App(ctx, home, args=[given])
    poll("main window", app.main_frame)
    poll("the given calendar in the caption",
         lambda: app.main_frame().name == f"Tollbrook 2000 - {given}", 30)
    ctx.note(f"caption {app.main_frame().name!r}")

    later = os.path.join(home.path, "later.cal")
    with open(later, "wb") as f:
        f.write(cal_bytes([("Alarm", time_of_day(11, 0), "Later", -1, "")]))
    # Named relative to the folder the later start runs in.
    second = app.start_another(args=["later.cal"], cwd=home.path)
    second.wait(timeout=30)
    ctx.note(f"a start with later.cal ended with status {second.returncode}")
    if second.returncode != 0:
        raise Failure(f"the start with a calendar ended with status {second.returncode}")
    poll("the later calendar in the caption",
         lambda: app.main_frame().name == f"Tollbrook 2000 - {later}", 30)

    notes = os.path.join(home.path, "notes.cal")
    with open(notes, "w") as f:
        f.write("BEGIN:VCALENDAR\r\n")
    bad = app.start_another(log_name="refused", args=[notes], stderr=subprocess.PIPE)
    _, err = bad.communicate(timeout=30)
    ctx.note(f"a start with notes.cal: status {bad.returncode}, {err.decode().strip()!r}")
    if bad.returncode != 2 or b"not a calendar file" not in err:
        raise Failure(f"status {bad.returncode}, stderr {err!r}")
    stays("the later calendar still open", lambda: app.main_frame().name == f"Tollbrook 2000 - {later}", 2.0)
    app.stop()


def scenario_open_from_file_manager(ctx):
    """The program's menu entry and calendar type installed for the user, as a
    file manager sees them: "gio open" (what a double click does) on a .cal
    file hands it to the running clock, which opens it."""
    if shutil.which("gio") is None or shutil.which("update-mime-database") is None:
        raise Failure("gio or update-mime-database is missing (bash scripts/install-deps.sh)")
    home = Home(ctx.root, "file-manager", wake_up_calendar(ctx))
    packaging = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
    share = home.data
    os.makedirs(os.path.join(share, "mime", "packages"), exist_ok=True)
    os.makedirs(os.path.join(share, "applications"), exist_ok=True)
    shutil.copy(os.path.join(packaging, "brimwell-mime.xml"), os.path.join(share, "mime", "packages", "brimwell.xml"))
    subprocess.run(["update-mime-database", os.path.join(share, "mime")], check=True,
                   env=dict(os.environ, XDG_DATA_HOME=share))
    with open(os.path.join(packaging, "brimwell.desktop")) as f:
        entry = f.read()
    # This build's program stands in for the installed one.
    entry = re.sub(r"(?m)^Exec=brimwell ", f"Exec={ctx.bin} ", entry)
    entry = re.sub(r"(?m)^TryExec=.*$", f"TryExec={ctx.bin}", entry)
    with open(os.path.join(share, "applications", "brimwell.desktop"), "w") as f:
        f.write(entry)
    with open(os.path.join(home.config, "mimeapps.list"), "w") as f:
        f.write("[Default Applications]\napplication/x-brimwell-calendar=brimwell.desktop\n")

    app = App(ctx, home)
    poll("main window", app.main_frame)
    poll("the listed calendar in the caption",
         lambda: app.main_frame().name == f"Tollbrook 2000 - {home.calendar}", 30)
    double_clicked = os.path.join(home.path, "Double clicked.cal")
    with open(double_clicked, "wb") as f:
        f.write(cal_bytes([("Alarm", time_of_day(9, 0), "Double clicked", -1, "")]))
    env = dict(app.env, XDG_DATA_DIRS=f"{share}:/usr/share")
    kind = subprocess.run(["gio", "info", "-a", "standard::content-type", double_clicked], env=env,
                          capture_output=True, text=True, timeout=30).stdout
    ctx.note(f"gio sees {kind.strip().splitlines()[-1].strip()!r}")
    subprocess.run(["gio", "open", double_clicked], env=env, check=True, timeout=30)
    poll("the double-clicked calendar in the caption",
         lambda: app.main_frame().name == f"Tollbrook 2000 - {double_clicked}", 30)
    apps = poll("one clock on the accessibility bus",
                lambda: (lambda a: a if a == [app.pid] else None)(brimwell_apps()), 20)
    ctx.note(f"clocks running: {apps}")
    app.stop()


# ---- Keyboard and screen reader ---------------------------------------------

def focused_node(app, win):
    """The node of `win` that has the keyboard focus, if any."""
    found = app.nodes(lambda n: n.getState().contains(pyatspi.STATE_FOCUSED), root=win)
    return found[0] if found else None


def tab_to(app, win, name, limit=80):
    """Tab until the control called `name` has the focus (keys only); after
    each Tab, waits for the focus to move."""
    for _ in range(limit):
        n = focused_node(app, win)
        if n is not None and n.name.replace("&", "") == name:
            return n
        key("Tab")
        poll(f"the focus moving on from {n.name if n else None!r}",
             lambda: (lambda m: m is not None and m != n)(focused_node(app, win)), 10, interval=0.05)
    raise Failure(f"Tab never reached {name!r} in {win.name!r}")


ACTIONABLE_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_SLIDER,
}


def audit_window(app, win):
    """The faults a screen-reader user meets in `win`: a focusable or
    actionable control without a name, a spin button without a value or
    without increase and decrease actions."""
    faults = []
    checked = spins = 0
    for n in app.nodes(lambda n: app.showing(n), root=win):
        try:
            role, state = n.getRole(), n.getState()
            try:
                actions = n.queryAction()
                names = {actions.getName(i) for i in range(actions.nActions)}
            except NotImplementedError:
                names = set()
            focusable = state.contains(pyatspi.STATE_FOCUSABLE)
            acting = bool(names - {"SetFocus"})
            if (focusable or acting or role in ACTIONABLE_ROLES) and role not in (
                    pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW, pyatspi.ROLE_FILLER,
                    pyatspi.ROLE_PANEL, pyatspi.ROLE_SCROLL_PANE, pyatspi.ROLE_SCROLL_BAR,
                    pyatspi.ROLE_VIEWPORT):
                checked += 1
                if not n.name.replace("&", "").strip():
                    x, y, w, h = extents(n)
                    faults.append(f"{n.getRoleName()} at {x},{y} {w}x{h} without a name")
            if role == pyatspi.ROLE_SPIN_BUTTON:
                spins += 1
                try:
                    n.queryValue().currentValue
                except NotImplementedError:
                    faults.append(f"spin button {n.name!r} without a value")
                if not {"Increase", "Decrease"} <= {a.capitalize() for a in names}:
                    faults.append(f"spin button {n.name!r} without increase and decrease ({sorted(names)})")
        except Exception:  # noqa: BLE001 - a node went away meanwhile
            continue
    if checked == 0:
        faults.append("no control found to check")
    return faults, checked, spins


# The spin buttons each window has: hours and minutes; day, month and year;
# hours, minutes and seconds.
SPIN_BUTTONS = {"Set Time": 2, "Set Date": 3, "Set CountDown": 3}


def scenario_screen_reader_audit(ctx):
    """Every window opened in turn (by keys and screen-reader actions) and
    audited: no focusable or actionable control without a name, no spin
    button without its value and its increase and decrease actions."""
    home = Home(ctx.root, "audit", wake_up_calendar(ctx))
    app = App(ctx, home, faketime="2026-03-10 09:00:00")
    poll("main window on screen", app.visible_main_window, 30)
    report = {}

    def audit(title):
        win = poll(f"{title!r} window", lambda: showing_window(app, title), 30)
        # The window filled in: two audits in a row find the same.
        last = [None]

        def same():
            now = audit_window(app, win)
            equal = now == last[0]
            last[0] = now
            return equal and now
        report[title], checked, spins = poll(f"{title!r} audited alike twice", same, 20, interval=0.1)
        ctx.note(f"{title}: {checked} controls, {spins} spin buttons, {len(report[title])} faults")
        if spins != SPIN_BUTTONS.get(title, 0):
            report[title].append(f"{spins} spin buttons, not {SPIN_BUTTONS.get(title, 0)}")
        return win

    def press(win, name, role=pyatspi.ROLE_PUSH_BUTTON):
        node = poll(f"{name!r}", lambda: [n for n in app.nodes(
            lambda n: n.getRole() == role and n.name.replace("&", "") == name, root=win) if app.showing(n)][0], 20)
        app.act(node, ("Press", "Toggle"))

    def closed(title):
        poll(f"{title!r} closed", lambda: showing_window(app, title) is None, 20)

    main = audit(app.main_frame().name)
    press(main, "Setup alarms")
    editor = audit("Set Alarms")
    press_until_window(app, "Alarm 2 time", "Set Time", editor, pyatspi.ROLE_TEXT)
    audit("Set Time")
    key("Escape")
    closed("Set Time")
    press(editor, "Cancel")
    closed("Set Alarms")
    press(main, "Setup appointments")
    appts = audit("Set Appointments")
    press_until_window(app, "Appointment 4 date", "Set Date", appts)
    audit("Set Date")
    key("Escape")
    closed("Set Date")
    press(appts, "Cancel")
    closed("Set Appointments")
    press(main, "Set countdown time")
    audit("Set CountDown")
    key("Escape")
    closed("Set CountDown")
    app.menu_command("View", "Options")
    options = audit("Tollbrook Options")
    press(options, "OK")
    closed("Tollbrook Options")
    app.menu_command("Help", "About Tollbrook 2000...")
    about = audit("About")
    press(about, "System Info...")
    info = audit("System Information")
    press(info, "Close")
    closed("System Information")
    if showing_window(app, "About"):
        press(about, "OK")
    app.menu_command("Help", "Contents")
    def help_window():
        a = app.accessible()
        found = [a.getChildAtIndex(i) for i in range(a.childCount)]
        return next((n for n in found if n is not None and n.name.endswith("Help") and app.showing(n)), None)
    help_win = poll("help window", help_window, 30)
    report[help_win.name] = audit_window(app, help_win)[0]
    ctx.note(f"{help_win.name}: {len(report[help_win.name])} faults")
    key("Escape")
    poll("help window closed by Esc", lambda: help_window() is None, 20)
    faults = {t: f for t, f in report.items() if f}
    if faults:
        raise Failure("; ".join(f"{t}: {', '.join(f)}" for t, f in faults.items()))
    ctx.note(f"{len(report)} windows audited, no faults")
    app.stop()


def scenario_keyboard_only(ctx):
    """From the main window with keys alone: an alarm for 07:31 (the editor,
    Set Time stepped and typed, switched on, chime, message, OK), then a
    countdown of five seconds set and started; the countdown and the alarm
    both fire."""
    home = Home(ctx.root, "keyboard", [], {"CtDnTime": "00:05:00"})
    app = App(ctx, home, faketime="2026-03-10 07:30:05")
    started = time.monotonic()
    poll("main window on screen", app.visible_main_window, 30)
    main = app.main_frame()
    tab_to(app, main, "Setup alarms")
    key("space")
    editor = poll("'Set Alarms' window", lambda: showing_window(app, "Set Alarms"), 30)
    tab_to(app, editor, "Alarm 1 time")

    def set_time_window():
        # An editor just opened ignores the key for a short loading period.
        key("Return")
        try:
            return poll("'Set Time' window", lambda: showing_window(app, "Set Time"), 2)
        except Failure:
            return None
    set_time = poll("'Set Time' window after Enter on the time box", set_time_window, 30, interval=0.1)
    hours = poll("focus on Hours", lambda: (lambda n: n is not None and n.name == "Hours" and n)(
        focused_node(app, set_time)), 10)
    # The hour typed, then the minutes stepped to 30 and one up.
    key("7")
    poll("hour 7", lambda: hours.queryValue().currentValue == 7, 10)
    key("Tab")
    minutes = poll("focus on Minutes", lambda: (lambda n: n is not None and n.name == "Minutes" and n)(
        focused_node(app, set_time)), 10)
    key("3", "0", "Up")
    poll("minutes 31", lambda: minutes.queryValue().currentValue == 31, 10)
    key("Escape")
    poll("Set Time closed", lambda: showing_window(app, "Set Time") is None, 20)
    time_box = tab_to(app, editor, "Alarm 1 time")
    poll("time box reading 7:31 AM", lambda: text_of(time_box).strip() == "7:31 AM", 10)
    check = tab_to(app, editor, "Alarm 1 on")
    key("space")
    poll("alarm 1 on", lambda: check.getState().contains(pyatspi.STATE_CHECKED), 10)
    chime = tab_to(app, editor, "Alarm 1 chime")
    key("space")
    poll("standard chime 1 in the chime box", lambda: text_of(chime).endswith("AlmPicol.mid"), 10)
    message = tab_to(app, editor, "Alarm 1 message")
    xdotool("type", "--delay", 30, "Keys only")
    poll("message typed", lambda: text_of(message) == "Keys only", 10)
    tab_to(app, editor, "OK")
    key("space")
    poll("editor closed", lambda: showing_window(app, "Set Alarms") is None, 20)

    tab_to(app, main, "Set countdown time")
    key("space")
    dialog = poll("'Set CountDown' window", lambda: showing_window(app, "Set CountDown"), 30)
    poll("focus on Hours", lambda: (lambda n: n is not None and n.name == "Hours")(focused_node(app, dialog)), 10)
    key("0", "Tab", "0", "Tab", "5")
    poll("00:00:05 to count", lambda: app.display("Countdown time") == "00:00:05", 10)
    key("Escape")
    poll("Set CountDown closed", lambda: showing_window(app, "Set CountDown") is None, 20)
    tab_to(app, main, "Start countdown")
    key("space")
    poll("'Countdown finished at' on the message line",
         lambda: app.message_line().startswith("Countdown finished at "), 30, interval=0.1)
    ctx.note(f"countdown: {app.message_line()!r}, {time.monotonic() - started:.1f} s after the start")
    poll("'Keys only' on the message line at 07:31", lambda: app.message_line() == "Keys only", 90)
    at = app.display("Current time")
    if not re.fullmatch(r"0?7:3[12]:\d\d A", (at or "").strip()):
        raise Failure(f"the alarm came at {at!r}, not at 07:31")
    ctx.note(f"alarm at {at!r}")
    app.stop()


SCENARIOS = {
    "displays": (scenario_displays, 90),
    "alarm": (scenario_alarm, 120),
    "alarm_damaged_chime": (scenario_alarm_damaged_chime, 120),
    "tray": (scenario_tray, 90),
    "tray_tip": (scenario_tray_tip, 90),
    "tray_restore_place": (scenario_tray_restore_place, 90),
    "second_start": (scenario_second_start, 90),
    "hidden_alarm": (scenario_hidden_alarm, 120),
    "calendar_argument": (scenario_calendar_argument, 90),
    "open_from_file_manager": (scenario_open_from_file_manager, 90),
    "crashed_first": (scenario_crashed_first, 90),
    "autostart": (scenario_autostart, 90),
    "exit": (scenario_exit, 90),
    "close_box": (scenario_close_box, 90),
    "editor_alarm": (scenario_editor_alarm, 150),
    "countdown_set": (scenario_countdown_set, 90),
    "recent_file": (scenario_recent_file, 180),
    "save_question_yes": (lambda ctx: scenario_save_question(ctx, "Yes"), 90),
    "sigterm_recovery": (scenario_sigterm_recovery, 120),
    "save_question_no": (lambda ctx: scenario_save_question(ctx, "No"), 90),
    "save_question_escape": (lambda ctx: scenario_save_question(ctx, "Escape"), 90),
    "taskbar_with_tray": (scenario_taskbar_with_tray, 90),
    "message_line_plain_and_spoken": (scenario_message_line_plain_and_spoken, 90),
    "popup_title": (scenario_popup_title, 90),
    "missed_while_closed": (scenario_missed_while_closed, 90),
    "exit_from_icon_while_options_open": (scenario_exit_from_icon_while_options_open, 90),
    "second_start_without_bus": (scenario_second_start_without_bus, 90),
    "squatted_folder": (scenario_squatted_folder, 90),
    "screen_reader_audit": (scenario_screen_reader_audit, 150),
    "keyboard_only": (scenario_keyboard_only, 180),
}

# Run where the desktop has no notification area (BRIMWELL_E2E_TRAY=0).
NO_TRAY_SCENARIOS = {
    "no_tray_minimised": (scenario_no_tray_minimised, 90),
    "tray_comes_and_goes": (scenario_tray_comes_and_goes, 90),
}


class Context:
    def __init__(self, args):
        self.bin = args.bin
        self.shots = args.shots
        self.work = args.work
        self.root = os.path.join(args.work, "homes")
        self.window_shots = os.environ.get("BRIMWELL_E2E_WINDOW_SHOTS")
        self.scenario = ""
        self.apps = []
        self.cleanups = []

    def note(self, text):
        print(f"  [{self.scenario}] {text}", flush=True)

    def window_shot(self, name):
        """With BRIMWELL_E2E_WINDOW_SHOTS set, keeps a picture of the screen
        once it is drawn."""
        if self.window_shots:
            os.makedirs(self.window_shots, exist_ok=True)
            save_capture(drawn_screen(), os.path.join(self.window_shots, f"{name}.png"))


def with_tray():
    return os.environ.get("BRIMWELL_E2E_TRAY", "1") != "0"


def run(ctx, name):
    fn, limit = (SCENARIOS if with_tray() else NO_TRAY_SCENARIOS)[name]
    ctx.scenario, ctx.apps, ctx.cleanups = name, [], []

    def expired(signum, frame):
        raise TimeLimit(f"time limit of {limit} s")

    signal.signal(signal.SIGALRM, expired)
    signal.alarm(limit)
    t0 = time.monotonic()
    error = None
    try:
        fn(ctx)
    except (Failure, TimeLimit, Exception) as e:  # noqa: BLE001 - reported below
        error = e
    finally:
        signal.alarm(0)
    secs = time.monotonic() - t0
    if error is not None:
        path = os.path.join(ctx.shots, f"{name}.png")
        shot(path)
        print(f"FAIL {name} ({secs:.1f} s): {type(error).__name__}: {error}\n     screenshot: {path}", flush=True)
    else:
        print(f"PASS {name} ({secs:.1f} s)", flush=True)
    for app in ctx.apps:
        try:
            app.stop()
        except Exception:  # noqa: BLE001
            pass
    for c in ctx.cleanups:
        try:
            c()
        except Exception:  # noqa: BLE001
            pass
    return error is None


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--shots", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("scenarios", nargs="*")
    args = p.parse_args()
    ctx = Context(args)
    os.makedirs(ctx.root, exist_ok=True)
    if with_tray():
        poll("notification area", tray_present, 60)
    names = args.scenarios or list(SCENARIOS if with_tray() else NO_TRAY_SCENARIOS)
    t0 = time.monotonic()
    results = {n: run(ctx, n) for n in names}
    failed = [n for n, ok in results.items() if not ok]
    print(f"{len(names) - len(failed)} of {len(names)} scenarios passed in {time.monotonic() - t0:.1f} s", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
