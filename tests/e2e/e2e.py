#!/usr/bin/python3
"""End-to-end scenarios of the real program, run by run_e2e.sh inside its own
desktop session (DISPLAY, session bus with the accessibility bus, PulseAudio
with a null sink). Every scenario starts the program afresh in a home of its
own with prepared settings and calendar, reads it through the accessibility
interface, drives it with xdotool, and stops it. Each has a time limit; a
failing scenario leaves a screenshot of the screen in the shots folder."""

import argparse
import ctypes
import math
import os
import re
import signal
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

def tray_present():
    """Whether a notification area owns the tray selection of screen 0."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XGetSelectionOwner.restype = ctypes.c_ulong
    x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x.XOpenDisplay(None)
    if not d:
        return False
    try:
        return x.XGetSelectionOwner(d, x.XInternAtom(d, b"_NET_SYSTEM_TRAY_S0", 0)) != 0
    finally:
        x.XCloseDisplay(d)


def xdotool(*args, check=True):
    r = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20)
    if check and r.returncode != 0:
        raise Failure(f"xdotool {' '.join(map(str, args))}: {r.stderr.strip()}")
    return r.stdout.strip()


def window_geometry(win):
    out = xdotool("getwindowgeometry", "--shell", win)
    g = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def visible_windows(pid):
    return [w for w in xdotool("search", "--onlyvisible", "--pid", pid, check=False).split()]


def shot(path):
    subprocess.run(ROOT_SHOT_TOOL + [path], capture_output=True, timeout=30)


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
    def __init__(self, ctx, home, faketime=None, log_name="app"):
        self.ctx = ctx
        env = dict(os.environ)
        env.update(HOME=home.path, XDG_CONFIG_HOME=home.config, XDG_DATA_HOME=home.data)
        if faketime:
            env.update(LD_PRELOAD=os.environ["BRIMWELL_E2E_FAKETIME"], FAKETIME="@" + faketime,
                       FAKETIME_DONT_FAKE_MONOTONIC="1", FAKETIME_DONT_RESET="1")
        self.env = env
        self.log = open(os.path.join(ctx.work, f"{ctx.scenario}-{log_name}.log"), "wb")
        self.proc = subprocess.Popen([ctx.bin], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        ctx.apps.append(self)
        self._acc = None
        self.main_xwin = None

    @property
    def pid(self):
        return self.proc.pid

    def start_another(self, log_name="second"):
        """A further start with the same user, display and home."""
        log = open(os.path.join(self.ctx.work, f"{self.ctx.scenario}-{log_name}.log"), "wb")
        return subprocess.Popen([self.ctx.bin], env=self.env, stdout=log, stderr=subprocess.STDOUT)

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
        """The message line's text: the description of the line named "Alarm
        Message" (the taller of the two nodes of that name; the other is the
        caption above it)."""
        found = self.nodes(lambda n: n.name == "Alarm Message" and n.getRole() == pyatspi.ROLE_LABEL
                           and n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[3] > 20)
        return found[0].description

    def visible_main_window(self):
        """The X window of the main window while it is shown."""
        for w in visible_windows(self.pid):
            x, y, width, height = window_geometry(w)
            if width > 300:
                self.main_xwin = w
                return w
        return None

    def tray_icon_window(self):
        for w in visible_windows(self.pid):
            x, y, width, height = window_geometry(w)
            if width <= 64 and height <= 64:
                return w, (x + width // 2, y + height // 2)
        return None

    def click(self, node):
        """A left click in the middle of the node, as the user would, once the
        node stands still (a window may still be placed after it shows)."""
        def settled():
            a = tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            time.sleep(0.3)
            b = tuple(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            return a == b and a[2] > 0 and a[3] > 0 and a
        x, y, w, h = poll(f"{node.name!r} standing still on the screen", settled, 20)
        xdotool("mousemove", x + w // 2, y + h // 2, "click", 1)

    def act(self, node, names=("Toggle", "Press")):
        """Runs the node's action as a screen reader would."""
        a = node.queryAction()
        for i in range(a.nActions):
            if a.getName(i) in names:
                a.doAction(i)
                return
        raise Failure(f"{node.name!r} has none of the actions {names}")

    def menu_command(self, menu, item):
        """Opens `menu` of the menu bar and clicks its `item`."""
        roles = (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM)

        def showing_node(name):
            found = [n for n in self.nodes(lambda n: n.getRole() in roles and n.name.replace("&", "") == name)
                     if self.showing(n)]
            return found[0] if found else None
        self.click(poll(f"menu {menu}", lambda: showing_node(menu), 20))
        self.click(poll(f"menu item {item}", lambda: showing_node(item), 20))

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


def scenario_alarm(ctx):
    """An alarm at 07:30 shows its message at 07:30 and its chime reaches the
    sound output (a peak above -30 dBFS on the null sink)."""
    raw = os.path.join(ctx.work, "alarm-sink.raw")
    rec = subprocess.Popen(["parec", "--device=e2e_sink.monitor", "--format=s16le", "--rate=48000",
                            "--channels=2", "--raw", raw], stderr=subprocess.DEVNULL)
    ctx.cleanups.append(lambda: (rec.terminate(), rec.wait(timeout=10)))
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
    """The frame's place once it has stood still for half a second."""
    def still():
        a = frame_position(win)
        time.sleep(0.5)
        return a == frame_position(win) and a
    return poll("the window standing still", still, 20)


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
            time.sleep(0.5)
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
    start = [n for n in app.nodes(lambda n: n.name == "Start/Resume" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON)]
    # The countdown's Start is the left one of the two (the stopwatch's is on the right).
    start.sort(key=lambda n: n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[0])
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
    """A clock that was killed leaves its socket behind; the next start is a
    clock of its own all the same."""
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
    if f"\nExec={ctx.bin}\n" not in entry:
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


SCENARIOS = {
    "displays": (scenario_displays, 90),
    "alarm": (scenario_alarm, 120),
    "tray": (scenario_tray, 90),
    "tray_tip": (scenario_tray_tip, 90),
    "tray_restore_place": (scenario_tray_restore_place, 90),
    "second_start": (scenario_second_start, 90),
    "crashed_first": (scenario_crashed_first, 90),
    "autostart": (scenario_autostart, 90),
    "exit": (scenario_exit, 90),
    "close_box": (scenario_close_box, 90),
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
        """With BRIMWELL_E2E_WINDOW_SHOTS set, keeps a picture of the screen."""
        if self.window_shots:
            os.makedirs(self.window_shots, exist_ok=True)
            shot(os.path.join(self.window_shots, f"{name}.png"))


def run(ctx, name):
    fn, limit = SCENARIOS[name]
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
    poll("notification area", tray_present, 60)
    names = args.scenarios or list(SCENARIOS)
    t0 = time.monotonic()
    results = {n: run(ctx, n) for n in names}
    failed = [n for n, ok in results.items() if not ok]
    print(f"{len(names) - len(failed)} of {len(names)} scenarios passed in {time.monotonic() - t0:.1f} s", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
