"""A private X desktop for one end-to-end scenario.

Xvfb with a solid root colour, openbox as window manager, optionally trayer as the notification area and a
PulseAudio server with a null sink. Every process is started here and stopped here, by its PID, whatever
way the scenario ends. Nothing leaks into the user's own session: the home, configuration and runtime
folders are private temporary folders.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import traceback

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
IMPORT = "/usr/bin/import"


class ScenarioFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise ScenarioFailure(message)


def wait_until(probe, timeout, what, interval=0.05):
    """Polls probe() until it returns something truthy; fails with `what` after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise ScenarioFailure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def xdotool_regex(text):
    """An exact-title pattern for xdotool search, which takes POSIX extended regular expressions."""
    return "^" + re.sub(r"([.^$*+?()\[\]{}|\\])", r"\\\1", text) + "$"


class Window:
    def __init__(self, desktop, wid):
        self.desktop = desktop
        self.id = int(wid)

    def __repr__(self):
        return f"Window(0x{self.id:x} {self.name()!r})"

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def info(self):
        """Absolute client position, size, depth and map state; None when the window is gone."""
        result = self.desktop.run(["xwininfo", "-id", str(self.id)], check=False)
        if result.returncode != 0:
            return None
        fields = {}
        for key, pattern in (("x", r"Absolute upper-left X:\s+(-?\d+)"), ("y", r"Absolute upper-left Y:\s+(-?\d+)"),
                             ("width", r"Width:\s+(\d+)"), ("height", r"Height:\s+(\d+)"),
                             ("depth", r"Depth:\s+(\d+)")):
            match = re.search(pattern, result.stdout)
            fields[key] = int(match.group(1)) if match else None
        state = re.search(r"Map State:\s+(\w+)", result.stdout)
        fields["viewable"] = bool(state and state.group(1) == "IsViewable")
        return fields

    def geometry(self):
        info = self.info()
        check(info is not None, f"window 0x{self.id:x} is gone")
        return info["x"], info["y"], info["width"], info["height"]

    def is_viewable(self):
        info = self.info()
        return bool(info and info["viewable"])

    def prop(self, name):
        result = self.desktop.run(["xprop", "-id", str(self.id), name], check=False)
        return result.stdout.strip() if result.returncode == 0 else ""

    def name(self):
        result = self.desktop.run(["xdotool", "getwindowname", str(self.id)], check=False)
        return result.stdout.rstrip("\n") if result.returncode == 0 else None

    def net_wm_state(self):
        return set(re.findall(r"_NET_WM_STATE_\w+", self.prop("_NET_WM_STATE")))

    def window_types(self):
        return set(re.findall(r"_NET_WM_WINDOW_TYPE_\w+", self.prop("_NET_WM_WINDOW_TYPE")))

    def activate(self):
        self.desktop.xdotool("windowactivate", "--sync", str(self.id))

    def click(self, x, y, button=1):
        """A click at a point given in the window's client coordinates."""
        left, top, _, _ = self.geometry()
        self.desktop.click(left + x, top + y, button)


class Desktop:
    """Context manager: the whole private desktop, torn down by PID on the way out."""

    def __init__(self, name, root_colour="#3c6e8c", tray=False, sound=False, artifacts=None, bus=False):
        self.name = name
        self.root_colour = root_colour
        self.want_tray = tray
        self.want_sound = sound
        self.want_bus = bus
        self.artifacts = artifacts
        self.processes = []
        self.temp = None
        self.display = None
        self.env = None
        self.pulse_socket = None

    # ---- life cycle ----

    def __enter__(self):
        self.temp = tempfile.mkdtemp(prefix=f"tidewisp-e2e-{self.name}-")
        try:
            self._start()
        except BaseException:
            self._stop(failed=True)
            raise
        return self

    def __exit__(self, kind, value, traceback):
        self._stop(failed=kind is not None)
        return False

    def _start(self):
        for sub in ("home", "config", "cache", "runtime", "data", "logs"):
            os.makedirs(self.path(sub), mode=0o700, exist_ok=True)
        os.chmod(self.path("runtime"), 0o700)
        client_conf = self.path("pulse-client.conf")
        with open(client_conf, "w", encoding="utf-8") as conf:
            conf.write("autospawn = no\n")

        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("QT_", "XDG_", "DBUS_", "PULSE_", "WAYLAND", "GTK_", "SESSION_MANAGER"))}
        env.update({
            "HOME": self.path("home"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_DATA_HOME": self.path("data"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "TZ": "Asia/Tokyo",
            "LC_ALL": "C.UTF-8",
            "LANG": "C.UTF-8",
            "NO_AT_BRIDGE": "1",
            "QT_ACCESSIBILITY": "0",
            # A program must never start a sound server of its own behind the test's back.
            "PULSE_CLIENTCONFIG": client_conf,
            "PULSE_SERVER": "unix:" + self.path("runtime", "no-sound-server"),
        })
        env.pop("DISPLAY", None)
        self.env = env

        self._start_xvfb()
        self.run(["xsetroot", "-solid", self.root_colour])
        self.spawn("openbox", ["openbox", "--sm-disable"])
        # The work area is announced once openbox has taken the screen over, after its check window.
        wait_until(lambda: all(marker in self.run(["xprop", "-root"]).stdout
                               for marker in ("_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA")), 10,
                   "openbox to manage the screen")
        if self.want_tray:
            self._start_trayer()
        if self.want_sound:
            self._start_pulseaudio()
        if self.want_bus:
            self._start_bus()

    def _start_trayer(self):
        # A panel that maps while openbox is still settling can stay unmanaged and invisible: start it again.
        for attempt in range(3):
            proc = self.spawn("trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "request",
                                         "--height", "24", "--SetDockType", "true", "--transparent", "false",
                                         "--expand", "true", "--padding", "0", "--margin", "0"])
            try:
                wait_until(lambda: self.tray_panel(), 5, "trayer's panel")
                return
            except ScenarioFailure:
                stop_process(proc)
                if attempt == 2:
                    raise

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            # -displayfd lets the server take the first free display number itself: no race between scenarios.
            self.spawn("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-dpi", "96", "-noreset", "-nolisten", "tcp"],
                       pass_fds=(write_end,))
        finally:
            os.close(write_end)
        try:
            number = b""
            deadline = time.monotonic() + 15
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                check(left > 0 and select.select([read_end], [], [], left)[0], "Xvfb did not report its display number")
                chunk = os.read(read_end, 32)
                check(chunk, "Xvfb ended before it reported its display number")
                number += chunk
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_pulseaudio(self):
        pulse_runtime = self.path("pulse")
        os.makedirs(pulse_runtime, mode=0o700, exist_ok=True)
        self.pulse_socket = os.path.join(pulse_runtime, "native")
        pulse_env = dict(self.env, XDG_RUNTIME_DIR=pulse_runtime)
        pulse_env.pop("PULSE_SERVER", None)
        self.spawn("pulseaudio", ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                  "--disable-shm=yes", "--log-target=stderr",
                                  "-L", "module-null-sink sink_name=e2e_sink rate=44100 channels=2",
                                  "-L", f"module-native-protocol-unix auth-anonymous=1 socket={self.pulse_socket}"],
                   env=pulse_env)
        self.env["PULSE_SERVER"] = "unix:" + self.pulse_socket
        wait_until(lambda: self.run(["pactl", "info"], check=False).returncode == 0, 15, "PulseAudio to answer")

    def _start_bus(self):
        """A private bus that serves as both the session and the system bus: mock services go on it."""
        address_file = self.path("bus-address")
        self.spawn("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                   f"--address=unix:path={self.path('runtime', 'bus')}", "--print-address=1"],
                   stdout_path=address_file)
        address = wait_until(lambda: open(address_file, encoding="utf-8").read().strip(), 10, "the private bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address

    def mock_service(self, template, log_name, system=False):
        """A python3-dbusmock template on the private bus; returns the path of its call log."""
        log = self.path("logs", f"{log_name}-calls.log")
        self.spawn(log_name, ["/usr/bin/python3", "-m", "dbusmock", "--system" if system else "--session",
                              "--template", template, "--logfile", log])
        return log

    def mock_object(self, name, path, interface, methods, log_name):
        """A bare python3-dbusmock object owning `name` on the private session bus, answering `methods`
        ((name, in signature, out signature, python code), as dbusmock's AddMethod takes them); returns the path
        of its call log."""
        log = self.path("logs", f"{log_name}-calls.log")
        self.spawn(log_name, ["/usr/bin/python3", "-m", "dbusmock", "--session", name, path, interface,
                              "--logfile", log])
        wait_until(lambda: self.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                     f"string:{name}"], check=False).stdout.find("boolean true") >= 0,
                   10, name)
        for method, in_sig, out_sig, code in methods:
            self.run(["dbus-send", "--session", "--print-reply", f"--dest={name}", path,
                      "org.freedesktop.DBus.Mock.AddMethod", f"string:{interface}", f"string:{method}",
                      f"string:{in_sig}", f"string:{out_sig}", f"string:{code}"])
        return log

    def _stop(self, failed):
        if failed and self.display and self.artifacts:
            self.save_artifacts()
        if self.display:
            # A key left down by a closing box must not outlive the scenario.
            for key in ("Return", "Escape", "space"):
                self.run(["xdotool", "keyup", key], check=False)
            self.run(["xdotool", "mouseup", "1"], check=False)
        for proc in reversed(self.processes):
            stop_process(proc)
        self.processes.clear()
        if failed and self.artifacts:
            self._copy_logs()
        if self.temp:
            shutil.rmtree(self.temp, ignore_errors=True)

    def save_artifacts(self):
        os.makedirs(self.artifacts, exist_ok=True)
        try:
            self.screenshot(os.path.join(self.artifacts, "screen-at-failure.png"))
            tree = self.run(["xwininfo", "-root", "-tree"], check=False).stdout
            with open(os.path.join(self.artifacts, "window-tree.txt"), "w", encoding="utf-8") as out:
                out.write(tree)
        except Exception as error:  # the report of the first failure matters more
            print(f"(could not save the screen: {error})")

    def _copy_logs(self):
        os.makedirs(self.artifacts, exist_ok=True)
        logs = self.path("logs")
        for entry in os.listdir(logs):
            shutil.copy(os.path.join(logs, entry), os.path.join(self.artifacts, entry))
        print(f"artifacts of the failed scenario: {self.artifacts}")

    # ---- processes ----

    def path(self, *parts):
        return os.path.join(self.temp, *parts)

    def spawn(self, label, argv, env=None, cwd=None, pass_fds=(), stdout_path=None):
        log = open(self.path("logs", f"{label}-{len(self.processes)}.log"), "wb")
        out = open(stdout_path, "wb") if stdout_path else log
        proc = subprocess.Popen(argv, env=env or self.env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                stderr=log, pass_fds=pass_fds, start_new_session=True)
        log.close()
        out.close()
        proc.label = label
        self.processes.append(proc)
        return proc

    def run(self, argv, check=True, timeout=20, input_bytes=None, text=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout,
                                input=input_bytes, text=text if input_bytes is None else False)
        if check and result.returncode != 0:
            raise ScenarioFailure(f"{' '.join(argv)} failed ({result.returncode}): {result.stderr}")
        return result

    def stub_url_opener(self, record_path):
        """Web pages, mail and help go to a recorder instead of a browser: xdg-open first on PATH."""
        folder = self.path("bin")
        os.makedirs(folder, exist_ok=True)
        opener = os.path.join(folder, "xdg-open")
        with open(opener, "w", encoding="utf-8") as script:
            script.write(f'#!/bin/sh\nprintf "%s\\n" "$@" >> "{record_path}"\n')
        os.chmod(opener, 0o755)
        self.env["PATH"] = folder + os.pathsep + self.env.get("PATH", "")

    # ---- X ----

    def xdotool(self, *args, check=True):
        return self.run(["xdotool", *args], check=check)

    def search(self, name=None, pid=None, visible=True, cls=None, classname=None):
        # --all: every condition must hold (xdotool's default is any of them).
        args = ["xdotool", "search", "--all"]
        if visible:
            args.append("--onlyvisible")
        if pid is not None:
            args += ["--pid", str(pid)]
        if cls is not None:
            args += ["--class", cls]
        if classname is not None:
            args += ["--classname", classname]
        if name is not None:
            args += ["--name", xdotool_regex(name)]
        elif cls is None and classname is None:
            args += ["--name", ""]
        result = self.run(args, check=False)
        return [Window(self, wid) for wid in result.stdout.split()]

    def wait_window(self, name, pid=None, timeout=10, what=None):
        found = wait_until(lambda: self.search(name=name, pid=pid), timeout, what or f"the window {name!r}")
        return found[0]

    def active_window(self):
        text = self.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], check=False).stdout
        match = re.search(r"window id # (0x[0-9a-f]+)", text)
        return Window(self, int(match.group(1), 16)) if match and int(match.group(1), 16) else None

    def stacking(self):
        """Managed windows, bottom to top."""
        text = self.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], check=False).stdout
        return [Window(self, int(wid, 16)) for wid in re.findall(r"0x[0-9a-f]+", text)]

    def pointer(self):
        text = self.xdotool("getmouselocation", "--shell").stdout
        values = dict(line.split("=", 1) for line in text.split())
        return int(values["X"]), int(values["Y"])

    def window_under_pointer(self):
        """The top-level window that takes a press at the pointer (it may be an input-only window of a client)."""
        text = self.xdotool("getmouselocation", "--shell").stdout
        values = dict(line.split("=", 1) for line in text.split())
        return Window(self, int(values["WINDOW"]))

    def move_pointer(self, x, y):
        # Not "mousemove --sync": that waits for a motion that never comes when the pointer is already there.
        self.xdotool("mousemove", str(x), str(y))
        wait_until(lambda: self.pointer() == (x, y), 5, f"the pointer to reach {x},{y}", interval=0.01)

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        self.xdotool("click", str(button))

    def key(self, window, *keys):
        """Keys into a window: focus it first, then a plain key; typing at a window directly can run away."""
        window.activate()
        self.xdotool("key", "--delay", "40", *keys)

    def type_text(self, window, text):
        window.activate()
        self.xdotool("type", "--delay", "30", text)

    def focus_holder(self):
        """An ordinary window that has the keyboard focus, so a scenario can see whether anything takes it."""
        proc = self.spawn("xmessage", ["xmessage", "-geometry", "+20+560", "-name", "focusholder",
                                       "someone else's window"])
        window = wait_until(lambda: self.search(classname="focusholder"), 10, "the focus-holding window")[0]
        window.activate()
        wait_until(lambda: self.active_window() == window, 5, "the focus-holding window to be active")
        return window

    def tray_panel(self):
        for window in self.search(cls="trayer"):
            if "_NET_WM_WINDOW_TYPE_DOCK" in window.window_types():
                return window
        return None

    # ---- pixels ----

    def grab(self):
        return Screenshot(self.run([IMPORT, "-window", "root", "-depth", "8", "ppm:-"], text=False).stdout)

    def screenshot(self, path, window=None, crop=None):
        args = [IMPORT, "-window", str(window.id) if window else "root"]
        if crop:
            x, y, w, h = crop
            args += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        self.run(args + [path])


class Screenshot:
    """The root window as RGB pixels, from a binary PPM."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        check(match is not None and match.group(3) == b"255", "import did not give an 8-bit PPM")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.pixels = ppm[match.end():]

    def pixel(self, x, y):
        index = (y * self.width + x) * 3
        return tuple(self.pixels[index:index + 3])

    def count(self, rect, colour):
        x, y, w, h = rect
        return sum(1 for row in range(y, y + h) for col in range(x, x + w) if self.pixel(col, row) == colour)


def parse_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def stop_process(proc):
    if proc.poll() is not None:
        return
    try:
        proc.terminate()
        proc.wait(timeout=3)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=3)
    except ProcessLookupError:
        pass


class FileWatch:
    """Counts completed writes of one file (closed after writing, or renamed into place) through inotify."""

    IN_CLOSE_WRITE = 0x00000008
    IN_MOVED_TO = 0x00000080
    IN_NONBLOCK = 0o4000

    def __init__(self, path):
        self.folder, self.file_name = os.path.split(path)
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(self.IN_NONBLOCK)
        check(self.fd >= 0, "inotify is not available")
        watch = self.libc.inotify_add_watch(self.fd, self.folder.encode(), self.IN_CLOSE_WRITE | self.IN_MOVED_TO)
        check(watch >= 0, f"cannot watch {self.folder}")
        self.writes = 0

    def poll(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return self.writes
            offset = 0
            while offset < len(data):
                _, _, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
                if name == self.file_name:
                    self.writes += 1
                offset += 16 + length

    def close(self):
        os.close(self.fd)


class GrabWatch:
    """Sees another client take the pointer over from a window: the window gets a LeaveNotify of mode NotifyGrab.

    Only listens (through a connection of its own that selects the window's crossing events), so it cannot change
    what it watches, as a trial grab of our own could. Start it before the press.
    """

    LEAVE_WINDOW_MASK = 1 << 5
    LEAVE_NOTIFY = 8
    NOTIFY_GRAB = 1

    def __init__(self, desktop, *windows):
        self.x11 = x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.connection = x11.XOpenDisplay(desktop.display.encode())
        check(self.connection, f"cannot open the display {desktop.display}")
        for window in windows:
            x11.XSelectInput(self.connection, window.id, self.LEAVE_WINDOW_MASK)
        x11.XSync(self.connection, 0)
        self.event = (ctypes.c_long * 24)()  # an XEvent
        self.grabbed = False

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x11.XCloseDisplay(self.connection)
        return False

    def taken(self):
        while self.x11.XPending(self.connection):
            self.x11.XNextEvent(self.connection, self.event)
            # XCrossingEvent on LP64: type at byte 0, mode at byte 80.
            kind = ctypes.c_int.from_buffer(self.event, 0).value
            mode = ctypes.c_int.from_buffer(self.event, 80).value
            if kind == self.LEAVE_NOTIFY and mode == self.NOTIFY_GRAB:
                self.grabbed = True
        return self.grabbed


def install_deadline(seconds):
    """Turns a hung scenario into an ordinary failure, so that its processes are still stopped."""

    def expire(signum, frame):
        raise ScenarioFailure(f"scenario exceeded its {seconds} s budget")

    def terminate(signum, frame):
        raise ScenarioFailure(f"scenario stopped by signal {signum}")

    signal.signal(signal.SIGALRM, expire)
    signal.signal(signal.SIGTERM, terminate)
    signal.signal(signal.SIGHUP, terminate)
    signal.alarm(seconds)


def run_scenario(scenario, name, budget):
    """Runs one scenario within its budget and prints PASS or FAIL with its time; returns the exit status."""
    install_deadline(budget)
    started = time.monotonic()
    try:
        scenario()
    except Exception:
        traceback.print_exc()
        print(f"FAIL {name} after {time.monotonic() - started:.1f} s")
        return 1
    print(f"PASS {name} in {time.monotonic() - started:.1f} s")
    return 0
