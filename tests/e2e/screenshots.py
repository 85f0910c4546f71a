#!/usr/bin/env python3
"""Takes the README's screenshots of the real program on a private X desktop.

screenshots.py --tidewisp PATH [--wardpage-host PATH --wardpage-library PATH] --out FOLDER [ONLY...]
"""

import argparse
import datetime
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clock as tw  # noqa: E402
import scenarios  # noqa: E402
from clock import Clock, settings_lines  # noqa: E402
from desktop import Desktop, wait_until  # noqa: E402

LIGHT = "#dfe7ee"
DARK = "#1f2b36"
SHOTS = {}


def shot(function):
    SHOTS[function.__name__.replace("_", "-")] = function
    return function


def frame_rect(window, margin=0):
    """The window with its title bar and border, from the extents the window manager announces."""
    x, y, w, h = window.geometry()
    extents = [int(v) for v in re.findall(r"\d+", window.prop("_NET_FRAME_EXTENTS").split("=")[-1])] or [0, 0, 0, 0]
    left, right, top, bottom = extents
    return (x - left - margin, y - top - margin, w + left + right + 2 * margin, h + top + bottom + 2 * margin)


def save(desk, out, name, rect, scale=1):
    x, y, w, h = rect
    x, y = max(0, x), max(0, y)
    path = os.path.join(out, name + ".png")
    desk.run(["/usr/bin/import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
              *(["-filter", "point", "-resize", f"{scale * 100}%"] if scale != 1 else []), "-strip", path])
    print(f"wrote {path}")


def clock_on(desk, args, lines):
    clock = Clock(desk, args.tidewisp, lines=lines)
    clock.start()
    clock.wait_shown()
    return clock


def face_rect(clock, margin=16):
    x, y, w, h = clock.window.geometry()
    return (x - margin, y - margin, w + 2 * margin, h + 2 * margin)


def wait_drawn(desk, clock, color_index):
    """Until the face's large text shows in its colour."""
    colour = tw.shown_colour(color_index)
    wait_until(lambda: desk.grab().count(clock.window.geometry(), colour) >= 40, 10, "the face drawn")


@shot
def face_light(args, out):
    with Desktop("shot-light", root_colour=LIGHT) as desk:
        clock = clock_on(desk, args, settings_lines(color_index="4"))
        wait_drawn(desk, clock, "4")
        save(desk, out, "face-light-desktop", face_rect(clock), scale=2)


@shot
def face_dark(args, out):
    with Desktop("shot-dark", root_colour=DARK) as desk:
        clock = clock_on(desk, args, settings_lines(color_index="2"))
        wait_drawn(desk, clock, "2")
        save(desk, out, "face-dark-desktop", face_rect(clock), scale=2)


@shot
def alarm_face(args, out):
    with Desktop("shot-alarm-face", root_colour=DARK) as desk:
        alarm = (tw.local_now() + datetime.timedelta(days=2, hours=3, minutes=25)).replace(microsecond=0)
        clock = clock_on(desk, args, settings_lines(color_index="8", mode="unnormal", alarm=alarm,
                                                    message="お茶の時間です。"))
        wait_drawn(desk, clock, "8")
        save(desk, out, "alarm-face-counting-down", face_rect(clock), scale=2)


@shot
def settings_dialog(args, out):
    with Desktop("shot-settings", root_colour=DARK) as desk:
        clock = clock_on(desk, args, settings_lines(chime="yes"))
        clock.click_face(tw.LABEL7_GREY)
        dialog = desk.wait_window(scenarios.FORM2_CAPTION, pid=clock.proc.pid)
        settle(desk)
        save(desk, out, "settings-standard-mode", frame_rect(dialog))
        narrow = dialog.geometry()[2]
        dialog.click(*scenarios.twips_centre(960, 1080, 2655, 195))
        wait_until(lambda: dialog.geometry()[2] > narrow + 200, 5, "the dialog to widen")
        dialog.click(*scenarios.twips_centre(4440, 3300, 3195, 255))
        settle(desk)
        save(desk, out, "settings-alarm-mode", frame_rect(dialog))
        dialog.click(*scenarios.twips_centre(600, 3180, 1275, 315))  # フォント設定
        fonts = desk.wait_window("フォント設定", pid=clock.proc.pid)
        settle(desk)
        save(desk, out, "font-dialog", frame_rect(fonts))


@shot
def alarm_window(args, out):
    with Desktop("shot-alarm-window", root_colour=DARK) as desk:
        yesterday = (tw.local_now() - datetime.timedelta(days=1)).replace(microsecond=0)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=yesterday,
                                                                 message="お茶の時間です。ポットのお湯を確かめてください。"))
        clock.start()
        box = wait_until(lambda: [w for w in desk.search(name=tw.PROGRAM_TITLE, pid=clock.proc.pid)
                                  if "_NET_WM_WINDOW_TYPE_DIALOG" in w.window_types()], 10, "the passed box")[0]
        clock.answer(box, "Return")
        form3 = desk.wait_window(tw.ALARM_PASSED_CAPTION, pid=clock.proc.pid)
        form3.activate()  # the title bar drawn as a window the user looks at
        settle(desk)
        save(desk, out, "alarm-window", frame_rect(form3))


@shot
def panel_menu(args, out):
    with Desktop("shot-panel-menu", root_colour=DARK, tray=True) as desk:
        clock = clock_on(desk, args, settings_lines())
        icon = scenarios.send_to_tray(desk, clock)
        menu = scenarios.open_panel_menu(desk, clock, icon)
        x, y, w, h = menu.geometry()
        desk.move_pointer(x + 60, y + round((960 + 190) / 15))  # hover アプリ情報 to show the highlight
        settle(desk)
        save(desk, out, "panel-menu", (x - 40, y - 20, 1024 - (x - 40), 768 - (y - 20)))


@shot
def about_window(args, out):
    with Desktop("shot-about", root_colour=DARK) as desk:
        clock = clock_on(desk, args, settings_lines())
        clock.click_face(tw.LABEL7_GREY, button=3)
        about = wait_until(lambda: scenarios.about_window(desk, clock), 5, "the About window")
        settle(desk)
        save(desk, out, "about-window", frame_rect(about))


@shot
def calendar(args, out):
    with Desktop("shot-calendar", root_colour=DARK) as desk:
        clock = clock_on(desk, args, settings_lines())
        clock.click_face(tw.LABEL4_DATE)
        window = desk.wait_window("Tidewisp  カレンダー", pid=clock.proc.pid)
        settle(desk)
        save(desk, out, "calendar", frame_rect(window))


@shot
def wardpage(args, out):
    if not args.wardpage_host:
        print("no wardpage-host: skipping the Wardpage page")
        return
    with Desktop("shot-wardpage", root_colour=DARK) as desk:
        argv = [args.wardpage_host] + ([args.wardpage_library] if args.wardpage_library else [])
        host = desk.spawn("wardpage-host", argv)
        page = desk.wait_window("Wardpage", pid=host.pid, timeout=20)
        settle(desk)
        save(desk, out, "wardpage", frame_rect(page))


def settle(desk):
    """Waits until two grabs in a row agree, so a window is shot fully drawn."""
    previous = [None]

    def steady():
        pixels = desk.grab().pixels
        same = pixels == previous[0]
        previous[0] = pixels
        return same
    wait_until(steady, 10, "the screen to settle", interval=0.15)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tidewisp", required=True)
    parser.add_argument("--wardpage-host")
    parser.add_argument("--wardpage-library")
    parser.add_argument("--out", required=True)
    parser.add_argument("only", nargs="*", help=f"take only these: {', '.join(SHOTS)}")
    args = parser.parse_args()
    unknown = set(args.only) - set(SHOTS)
    if unknown:
        parser.error(f"no such screenshot: {', '.join(sorted(unknown))}")
    os.makedirs(args.out, exist_ok=True)
    for name, function in SHOTS.items():
        if not args.only or name in args.only:
            function(args, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
