"""The Tidewisp program as a user has it: a folder holding the program, its settings file, tray icon and help.

Click positions are derived from the layout in twips, the unit the clock is designed in, so a scenario that
clicks the right places also proves the layout: a logical pixel is 15 twips, and the face panel starts at
-60, -60 twips (standard face) or -2895, -60 (alarm face) inside the window.
"""

import datetime
import os
import shutil
import time

from desktop import FileWatch, ScenarioFailure, check, wait_until

TWIPS_PER_PIXEL = 15
CLIENT_TWIPS = (2775, 675)
STANDARD_FACE_LEFT = -60
ALARM_FACE_LEFT = -2895
PANEL_TOP = -60

# Face controls in panel twips: left, top, width, height.
LABEL1_TIME = (555, 105, 1305, 435)
LABEL3_RED = (2400, 120, 180, 180)
LABEL7_GREY = (2400, 360, 180, 180)
LABEL6_BLUE = (2640, 120, 180, 180)
LABEL4_DATE = (2280, 540, 570, 225)
LABEL8_LEFT = (3780, 180, 765, 345)
LABEL13_RED = (5220, 135, 180, 180)
LABEL10_GREY = (5220, 375, 180, 180)
LABEL11_BLUE = (5460, 135, 180, 180)
LABEL2_DATE = (5100, 555, 570, 225)

SETTINGS_FILE = "position.www"
EXIT_CAPTION = "終了確認"
GUARD_CAPTION = "重複起動防止シークエンス"
ALARM_REACHED_CAPTION = "　設定日時になりました。"
ALARM_PASSED_CAPTION = " 設定した日時が過ぎました..."
PROGRAM_TITLE = "Tidewisp"

# What the colour cycle paints for the step before colorIndex.
CYCLE_COLOURS = {
    "1": (255, 0, 0), "2": (255, 255, 255), "3": (0, 0, 255), "4": (0, 255, 0), "5": (0, 0, 0),
    "6": (255, 255, 0), "7": (255, 128, 0), "8": (0, 255, 255), "9": (255, 0, 255), "0": (128, 128, 128),
}


def shown_colour(color_index):
    """The colour on show after start-up restored this saved colorIndex."""
    previous = str((int(color_index) - 1) % 10)
    return CYCLE_COLOURS[previous]


def face_point(panel_rect, face_left=STANDARD_FACE_LEFT, dx=0.5, dy=0.5):
    """A point of a face control, in window pixels; dx, dy pick the spot inside it (0.5 = centre)."""
    left, top, width, height = panel_rect
    return (round((left + width * dx + face_left) / TWIPS_PER_PIXEL),
            round((top + height * dy + PANEL_TOP) / TWIPS_PER_PIXEL))


def face_rect(panel_rect, face_left=STANDARD_FACE_LEFT):
    left, top, width, height = panel_rect
    return (round((left + face_left) / TWIPS_PER_PIXEL), round((top + PANEL_TOP) / TWIPS_PER_PIXEL),
            round(width / TWIPS_PER_PIXEL), round(height / TWIPS_PER_PIXEL))


def settings_lines(top=1500, left=6000, color_index="2", mode="normal", alarm=None, message="", sound="",
                   chime="no", chime_sound="", clock_font="ＭＳ Ｐゴシック", countdown_font="Arial Black",
                   clock_size="18", countdown_size="12", clock_style="太字", countdown_style="標準"):
    """The 20 lines of a settings file; alarm is a datetime (local time of the scenario) or None."""
    if alarm is None:
        date_parts, time_parts = ("2024", "05", "01"), ("7", "30", "00")
    else:
        date_parts = (f"{alarm.year:04d}", f"{alarm.month:02d}", f"{alarm.day:02d}")
        time_parts = (str(alarm.hour), f"{alarm.minute:02d}", f"{alarm.second:02d}")
    return [position_text(top), position_text(left), color_index, mode, *date_parts, *time_parts, message, sound,
            chime, chime_sound, clock_font, countdown_font, clock_size, countdown_size, clock_style,
            countdown_style]


def position_text(twips):
    return f" {twips} " if twips >= 0 else f"{twips} "


def read_settings(path):
    with open(path, "rb") as stream:
        data = stream.read()
    text = data.decode("utf-8")  # raises on anything but UTF-8: the program writes UTF-8
    check(text.endswith("\r\n"), "the settings file does not end with CR LF")
    lines = text[:-2].split("\r\n")
    check(len(lines) == 20, f"the settings file has {len(lines)} lines, not 20")
    return lines


def local_now():
    """The scenario's local time (the program runs with TZ=Asia/Tokyo too)."""
    return datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=9))).replace(tzinfo=None)


class Clock:
    """One copy of the program in its own folder, and at most one running process of it."""

    def __init__(self, desktop, program, data_folder=None, lines=None, encoding="utf-8", folder_name="clock",
                 scale=1):
        self.desktop = desktop
        # Qt's scale factor: every place and size on the screen is this many device pixels a logical one.
        self.scale = scale
        self.folder = desktop.path(folder_name)
        os.makedirs(self.folder)
        self.binary = os.path.join(self.folder, os.path.basename(program))
        shutil.copy2(program, self.binary)
        source = data_folder or os.path.dirname(program)
        for item in ("sss.ico", "twhlp"):
            origin = os.path.join(source, item)
            if os.path.isdir(origin):
                shutil.copytree(origin, os.path.join(self.folder, item))
            elif os.path.isfile(origin):
                shutil.copy2(origin, self.folder)
        self.settings_path = os.path.join(self.folder, SETTINGS_FILE)
        if lines is not None:
            self.write_settings(lines, encoding)
        self.proc = None
        self.window = None

    def write_settings(self, lines, encoding="utf-8"):
        with open(self.settings_path, "wb") as stream:
            stream.write("".join(line + "\r\n" for line in lines).encode(encoding))

    def settings_bytes(self):
        with open(self.settings_path, "rb") as stream:
            return stream.read()

    def watch_settings(self):
        return FileWatch(self.settings_path)

    def start(self, label="tidewisp"):
        env = {**self.desktop.env, "QT_SCALE_FACTOR": str(self.scale)} if self.scale != 1 else None
        proc = self.desktop.spawn(label, [self.binary], env=env, cwd=self.folder)
        if self.proc is None:
            self.proc = proc
        return proc

    def wait_shown(self, timeout=15):
        """Waits for the clock window of the first process to be on the screen."""
        self.window = self.desktop.wait_window(PROGRAM_TITLE, pid=self.proc.pid, timeout=timeout,
                                               what="the clock window")
        wait_until(lambda: self.clock_windows(), timeout, "the clock window to be viewable")
        return self.window

    def clock_windows(self):
        def clock_sized(window):
            info = window.info()  # once: the window may go between two looks, as when the clock makes it again
            return info and (info["width"], info["height"]) == client_pixels(self.scale)
        return [w for w in self.desktop.search(name=PROGRAM_TITLE, pid=self.proc.pid)
                if "_NET_WM_WINDOW_TYPE_DIALOG" not in w.window_types() and clock_sized(w)]

    def origin(self):
        x, y, _, _ = self.window.geometry()
        return x, y

    def _device(self, *values):
        return tuple(int(v * self.scale + 0.5) for v in values)

    def click_face(self, panel_rect, face_left=STANDARD_FACE_LEFT, button=1):
        x, y = self._device(*face_point(panel_rect, face_left))
        self.window.click(x, y, button)

    def screen_rect(self, panel_rect, face_left=STANDARD_FACE_LEFT):
        ox, oy = self.origin()
        x, y, w, h = self._device(*face_rect(panel_rect, face_left))
        return ox + x, oy + y, w, h

    def time_text_rect(self):
        """Where the glyphs of the time display can be: Label1's design box, clear of the buttons and date."""
        return self.screen_rect(LABEL1_TIME)

    def box(self, caption, pid=None, timeout=10):
        return self.desktop.wait_window(caption, pid=pid or self.proc.pid, timeout=timeout,
                                        what=f"the message box {caption!r}")

    def answer(self, box, key):
        self.desktop.key(box, key)
        wait_until(lambda: not box.is_viewable(), 5, f"the box {box.name()!r} to close")

    def request_exit(self):
        self.click_face(LABEL6_BLUE)
        return self.box(EXIT_CAPTION)

    def exit_confirmed(self, timeout=10):
        """Blue button, Yes; returns the exit status."""
        box = self.request_exit()
        self.desktop.key(box, "Return")
        return self.wait_ended(timeout)

    def wait_ended(self, timeout=10, proc=None):
        proc = proc or self.proc
        deadline = time.monotonic() + timeout
        while proc.poll() is None:
            if time.monotonic() > deadline:
                raise ScenarioFailure(f"the program (pid {proc.pid}) did not end within {timeout} s")
            time.sleep(0.05)
        return proc.returncode


def client_pixels(scale=1):
    """The clock window's size on the screen; Qt rounds a scaled size half up."""
    return tuple(int(t / TWIPS_PER_PIXEL * scale + 0.5) for t in CLIENT_TWIPS)


__all__ = ["Clock", "ScenarioFailure"]
