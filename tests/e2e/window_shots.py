#!/usr/bin/python3
"""A picture of every window of the program, for looking at them as a user
does: the main window, the notification-area menu, both editors, Set Time,
Set Date, Set Countdown, the options, About, System Information, a message
box and the alarm pop-up. Runs inside the desktop session of run_e2e.sh:
    BRIMWELL_E2E_SCRIPT=tests/e2e/window_shots.py bash tests/e2e/run_e2e.sh <brimwell> <folder for the pictures>
Each picture is the window with its frame as the window manager draws it;
the menu is the whole screen."""

import argparse
import os
import sys

import pyatspi

# What icewm's frame adds left (and right and below) and above a window, in pixels.
FRAME = (6, 30)

from e2e import (App, Context, Failure, Home, button, drawn_screen, minimise_to_tray, poll, save_capture, shot,
                 showing_window, tray_present, wake_up_calendar, window_geometry, xdotool)


def window_picture(app, title, path):
    """The program's shown window called `title`, with the window manager's
    frame around it: cut from a picture of the screen."""
    def largest():
        # The notification-area icon's window may carry the same name.
        found = xdotool("search", "--onlyvisible", "--pid", app.pid, "--name", f"^{title}$", check=False).split()
        return max(found, key=lambda w: (lambda g: g[2] * g[3])(window_geometry(w))) if found else None
    poll(f"X window {title!r}", largest, 20)
    # Placed and drawn in full: the same place and the same screen twice in a row.
    last = [None]

    def settled():
        place = window_geometry(largest())
        screen = drawn_screen()
        equal = place == last[0]
        last[0] = place
        return equal and (place, screen)
    (x, y, w, h), screen = poll(f"{title!r} placed and drawn", settled, 20)
    left, top = min(FRAME[0], x), min(FRAME[1], y)
    save_capture(screen, path, f"{w + left + FRAME[0]}x{h + top + FRAME[0]}+{x - left}+{y - top}")
    print(f"  {os.path.basename(path)}: {title}", flush=True)


def press(app, win, name):
    """Presses a dialog's button through its action (the reported positions of
    controls in a window that the window manager placed can be off)."""
    app.act(poll(f"{name!r} button", lambda: button(app, win, name), 10), ("Press",))


def toolbar(app, name):
    """A toolbar button pressed through its action: the positions the
    accessibility interface reports are not the screen's at QT_SCALE_FACTOR=2."""
    app.act(poll(f"{name!r} on the toolbar", lambda: [n for n in app.nodes(
        lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == name) if app.showing(n)][0], 20),
            ("Press",))


def named(app, win, name):
    return poll(f"{name!r}", lambda: [n for n in app.nodes(lambda n: n.name == name, root=win)
                                      if app.showing(n)][0], 20)


def until_window(app, title, opener, tries=10):
    """Runs opener until the window `title` is shown (a window may ignore a
    click right after it loads)."""
    def attempt():
        opener()
        try:
            return poll(f"{title!r} window", lambda: showing_window(app, title), 3)
        except Failure:
            return None
    return poll(f"{title!r} window", attempt, 3 * tries + 10, interval=0.5)


def take(ctx, out):
    home = Home(ctx.root, "shots", wake_up_calendar(ctx) + [("Appointment", 46091 + 10 / 24, "Dentist", -1, "")],
                {"PopUpAlarms": "1", "CtDnTime": "00:05:00"})
    app = App(ctx, home, faketime="2026-03-10 09:15:00")
    poll("main window on screen", app.visible_main_window, 60)
    main_title = f"Tollbrook 2000 - {home.calendar}"
    poll("calendar read", lambda: app.main_frame().name == main_title, 30)
    window_picture(app, main_title, os.path.join(out, "main-window.png"))

    _, (x, y) = poll("icon in the notification area", app.tray_icon_window, 30)
    xdotool("mousemove", x, y, "click", 3)
    # The menu is not on the accessibility bus: wait for its window.
    poll("the icon's menu", lambda: len(xdotool("search", "--onlyvisible", "--pid", app.pid, check=False).split()) > 2, 20)
    save_capture(drawn_screen(), os.path.join(out, "tray-menu.png"))
    print("  tray-menu.png: the notification-area icon's menu (whole screen)", flush=True)
    xdotool("key", "Escape")

    toolbar(app, "Setup alarms")
    editor = poll("'Set Alarms' window", lambda: showing_window(app, "Set Alarms"), 30)
    window_picture(app, "Set Alarms", os.path.join(out, "alarm-editor.png"))
    set_time = until_window(app, "Set Time", lambda: app.act(named(app, editor, "Alarm 1 time"), ("Press",)))
    window_picture(app, "Set Time", os.path.join(out, "set-time.png"))
    press(app, set_time, "Close")
    poll("Set Time closed", lambda: showing_window(app, "Set Time") is None, 10)
    press(app, editor, "Cancel")
    poll("alarm editor closed", lambda: showing_window(app, "Set Alarms") is None, 10)

    toolbar(app, "Setup appointments")
    appts = poll("'Set Appointments' window", lambda: showing_window(app, "Set Appointments"), 30)
    window_picture(app, "Set Appointments", os.path.join(out, "appointment-editor.png"))
    set_date = until_window(app, "Set Date",
                            lambda: app.act(named(app, appts, "Appointment 1 date"), ("Press",)))
    window_picture(app, "Set Date", os.path.join(out, "set-date.png"))
    press(app, set_date, "Close")
    poll("Set Date closed", lambda: showing_window(app, "Set Date") is None, 10)
    press(app, appts, "Cancel")
    poll("appointment editor closed", lambda: showing_window(app, "Set Appointments") is None, 10)

    toolbar(app, "Set countdown time")
    ctdn = poll("'Set CountDown' window", lambda: showing_window(app, "Set CountDown"), 30)
    window_picture(app, "Set CountDown", os.path.join(out, "set-countdown.png"))
    press(app, ctdn, "Close")
    poll("Set CountDown closed", lambda: showing_window(app, "Set CountDown") is None, 10)

    app.menu_command("View", "Options")
    opts = poll("options window", lambda: showing_window(app, "Tollbrook Options"), 30)
    window_picture(app, "Tollbrook Options", os.path.join(out, "options.png"))
    press(app, opts, "OK")
    poll("options closed", lambda: showing_window(app, "Tollbrook Options") is None, 10)

    app.menu_command("Help", "About Tollbrook 2000...")
    about = poll("About window", lambda: showing_window(app, "About"), 30)
    window_picture(app, "About", os.path.join(out, "about.png"))
    press(app, about, "System Info...")
    info = poll("System Information window", lambda: showing_window(app, "System Information"), 60)
    window_picture(app, "System Information", os.path.join(out, "system-information.png"))
    press(app, info, "Close")
    poll("System Information closed", lambda: showing_window(app, "System Information") is None, 10)
    if showing_window(app, "About"):
        press(app, about, "OK")

    app.menu_command("File", "Open")
    dialog = poll("Open dialog", lambda: showing_window(app, "Open"), 30)
    window_picture(app, "Open", os.path.join(out, "open-dialog.png"))
    press(app, dialog, "Cancel")
    box = poll("'No file selected'", lambda: showing_window(app, "Tollbrook 2000"), 20)
    window_picture(app, "Tollbrook 2000", os.path.join(out, "message-box.png"))
    press(app, box, "OK")
    app.stop()

    # The pop-up: the alarm falls due while the window is in the notification area.
    home = Home(ctx.root, "popup", wake_up_calendar(ctx), {"PopUpAlarms": "1"})
    app = App(ctx, home, faketime="2026-03-10 07:29:50", log_name="popup")
    poll("main window", app.main_frame, 60)
    minimise_to_tray(ctx, app)
    poll("the pop-up", lambda: showing_window(app, "Tollbrook 2000"), 60)
    window_picture(app, "Tollbrook 2000", os.path.join(out, "pop-up.png"))
    save_capture(drawn_screen(), os.path.join(out, "pop-up-screen.png"))
    print("  pop-up-screen.png: the whole screen with the pop-up", flush=True)
    app.stop()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bin", required=True)
    p.add_argument("--shots", required=True)
    p.add_argument("--work", required=True)
    args = p.parse_args()
    ctx = Context(args)
    ctx.scenario = "window_shots"
    os.makedirs(ctx.root, exist_ok=True)
    os.makedirs(args.shots, exist_ok=True)
    poll("notification area", tray_present, 60)
    try:
        take(ctx, args.shots)
    except Exception as e:  # noqa: BLE001 - reported with a picture of the screen
        shot(os.path.join(args.shots, "failed.png"))
        print(f"FAIL: {type(e).__name__}: {e}", flush=True)
        return 1
    finally:
        for a in ctx.apps:
            try:
                a.stop()
            except Exception:  # noqa: BLE001
                pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
