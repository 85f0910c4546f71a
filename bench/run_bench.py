#!/usr/bin/env python3
"""Measures Tidewisp beside a bare Qt 6 clock and xclock on a private Xvfb + openbox desktop.

Everything runs on its own X display with its own window manager and tray host, so nothing of the user's desktop
is touched and every program sees the same conditions. Figures per program:

  start-up      exec to its first window mapped, taken from the X server's MapNotify (median of N runs)
  start-up instructions
                callgrind's count from exec to the first picture the window receives (below)
  RSS, PSS      after the program has settled for a few seconds, alone on the desktop
  CPU, ctxt     CPU time and context switches (all threads) per second over an idle window
  RSS growth    resident memory at the end of the idle window minus at its start
  instructions  callgrind's count of instructions per second over a window that starts well after start-up

and for Tidewisp alone the alarm latency: the time from the start of the alarm second to the alarm window being
mapped, with an idle machine and with every core kept busy.

Instruction counts do not depend on how busy the machine is, so they are what the budgets rest on; the CPU
figures are shown for completeness and vary a lot on a shared machine.
"""

import argparse
import datetime
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
TIDEWISP_TITLE = "Tidewisp"
# The red button of the standard face, in window pixels: its label's place on the panel (2400, 120 twips) less
# the panel's offset (-60, -60 twips), 15 twips a pixel, 12 pixels square. Only the glyph itself is part of the
# window's shape, so the click goes to a red pixel found inside that square.
RED_BUTTON = ((2400 - 60) // 15, (120 - 60) // 15, 12)


def log(message):
    print(f"[bench {datetime.datetime.now():%H:%M:%S}] {message}", flush=True)


def now_ns():
    return time.time_ns()


# ---------------------------------------------------------------- the desktop


class Desktop:
    """Xvfb, openbox and trayer on a display of their own; the map watcher listening from the start."""

    def __init__(self, build, workdir):
        self.build = build
        self.workdir = workdir
        self.processes = []
        self.env = None
        self.watch = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.processes.append(xvfb)
        with os.fdopen(read_fd) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")

        env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY",
                                                                   "QT_QPA_PLATFORM", "SESSION_MANAGER")}
        env["DISPLAY"] = ":" + display
        env["LC_ALL"] = "C.UTF-8"
        # Alarm beeps must not reach, or start, a sound server of the host.
        env["PULSE_SERVER"] = "unix:" + str(self.workdir / "no-sound-server")
        self.env = env

        self.processes.append(subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        self._wait_for(lambda: self.selection_owner("WM_S0"), "openbox")
        self.processes.append(subprocess.Popen(
            ["trayer", "--edge", "bottom", "--align", "right", "--width", "10", "--height", "24",
             "--SetDockType", "true"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self._wait_for(lambda: self.selection_owner("_NET_SYSTEM_TRAY_S0"), "trayer")
        self.watch = MapWatch(self.build / "bench" / "tidewisp_xwatch", env)
        return self

    def __exit__(self, *exc):
        if self.watch:
            self.watch.stop()
        for process in reversed(self.processes):
            stop(process)

    def selection_owner(self, name):
        result = subprocess.run([str(self.build / "bench" / "tidewisp_xwatch"), "owner", name], env=self.env,
                                capture_output=True, text=True)
        return result.returncode == 0 and result.stdout.strip() not in ("", "0")

    @staticmethod
    def _wait_for(condition, what, timeout=20):
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise RuntimeError(f"{what} did not come up")
            time.sleep(0.1)


class MapWatch:
    """Every top-level map and unmap, stamped by the real-time clock the moment the X server reported it."""

    def __init__(self, program, env):
        self.process = subprocess.Popen([str(program), "maps"], env=env, stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("the map watcher did not start")
        self.events = []
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            parts = line.split()
            if len(parts) == 3:
                with self.changed:
                    self.events.append((int(parts[0]), parts[1], parts[2]))
                    self.changed.notify_all()

    def wait(self, kind, after_ns, timeout, count=1):
        """The time of the count-th `kind` event after after_ns, or None when it does not come in time."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                seen = [e for e in self.events if e[1] == kind and e[0] >= after_ns]
                if len(seen) >= count:
                    return seen[count - 1][0]
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def stop(self):
        stop(self.process)


def stop(process, timeout=10):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


# ---------------------------------------------------------------- the programs


def settings_lines(top_twips, mode="normal", alarm=None):
    """A settings file as a user would have it; each program gets its own place, as they run side by side."""
    alarm = alarm or datetime.datetime(2024, 5, 1, 10, 0, 0)
    return [f" {top_twips} ", " 6000 ", "2", mode,
            f"{alarm.year:04d}", f"{alarm.month:02d}", f"{alarm.day:02d}",
            str(alarm.hour), f"{alarm.minute:02d}", f"{alarm.second:02d}",
            "bench", "", "no", "", "ＭＳ Ｐゴシック", "Arial Black", "18", "12", "太字", "標準"]


class Program:
    """One program under test: how to start it, and what it needs before and after."""

    def __init__(self, name, label, title, argv, env, folder=None, settings=None, to_tray=False):
        self.name = name
        self.label = label
        self.title = title  # of its window, to find it among others
        self.argv = argv
        self.env = env
        self.folder = folder
        self.settings = settings
        self.to_tray = to_tray

    def prepare(self):
        if self.settings:
            text = "".join(line + "\r\n" for line in self.settings())
            (self.folder / "position.www").write_bytes(text.encode("utf-8"))

    def start(self, wrapper=()):
        self.prepare()
        return subprocess.Popen(list(wrapper) + self.argv, env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, cwd=self.folder or None)


def tidewisp_install(build, workdir, name):
    """A copy of the program in a folder of its own, so its settings file and single-instance lock are its own."""
    folder = workdir / name
    runtime = folder / "runtime"
    runtime.mkdir(parents=True, mode=0o700)
    shutil.copy2(build / "app" / "tidewisp", folder / "tidewisp")
    data = build / "data"
    if data.is_dir():
        for item in data.iterdir():
            if item.is_file() and item.suffix in (".ico", ".png"):
                shutil.copy2(item, folder / item.name)
    return folder, runtime


def make_programs(build, workdir, env):
    def tidewisp(name, label, settings, to_tray=False):
        folder, runtime = tidewisp_install(build, workdir, name)
        program_env = dict(env, XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(folder / "config"))
        return Program(name, label, TIDEWISP_TITLE, [str(folder / "tidewisp")], program_env, folder, settings,
                       to_tray)

    week_ahead = lambda: settings_lines(3000, "unnormal", datetime.datetime.now().replace(microsecond=0)
                                        + datetime.timedelta(days=7))
    return [
        Program("reference", "Qt reference", "reference clock", [str(build / "bench" / "tidewisp_reference_clock")],
                env),
        # Placed clear of the others, so that no window covers another while they run side by side.
        Program("xclock", "xclock", "xclock", ["xclock", "-digital", "-update", "1", "-geometry", "+700+500"], env),
        tidewisp("clock", "Tidewisp clock", lambda: settings_lines(1500)),
        tidewisp("countdown", "Tidewisp countdown", week_ahead),
        tidewisp("tray", "Tidewisp tray", lambda: settings_lines(4500), to_tray=True),
    ]


def window_of(pid, env, title):
    """A visible window of the process with this title; any process when pid is None."""
    by_pid = ["--pid", str(pid)] if pid is not None else []
    result = subprocess.run(["xdotool", "search", "--all", "--onlyvisible"] + by_pid + ["--name", f"^{title}$"],
                            env=env, capture_output=True, text=True)
    ids = result.stdout.split()
    return ids[0] if ids else None


def window_geometry(window, env):
    result = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env, capture_output=True,
                            text=True)
    values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
    return int(values.get("X", 0)), int(values.get("Y", 0))


def red_pixel(window, env):
    """Screen position of a pure red pixel inside the red button, or None."""
    left, top = window_geometry(window, env)
    x, y, size = RED_BUTTON
    grab = subprocess.run(["import", "-window", "root", "-crop", f"{size}x{size}+{left + x}+{top + y}", "txt:-"],
                          env=env, capture_output=True, text=True)
    reds = []
    for line in grab.stdout.splitlines()[1:]:
        place, _, colour = line.partition(":")
        channels = colour.split("(", 1)[-1].split(")", 1)[0].split(",")
        if len(channels) >= 3 and int(channels[0]) in (255, 65535) and channels[1:3] == ["0", "0"]:
            px, py = (int(v) for v in place.split(","))
            reds.append((left + x + px, top + y + py))
    if not reds:
        return None
    reds.sort()
    return reds[len(reds) // 2]


def send_to_tray(process, env, timeout):
    """A right click on the red button: the clock leaves the screen for the notification area."""
    deadline = time.monotonic() + timeout
    target = window = None
    while target is None and time.monotonic() < deadline:
        window = window_of(process.pid, env, TIDEWISP_TITLE)
        target = red_pixel(window, env) if window else None
        if target is None:
            time.sleep(0.3)
    if target is None:
        return False
    subprocess.run(["xdotool", "mousemove", "--sync", str(target[0]), str(target[1]), "click", "3"], env=env,
                   check=False)
    # The tray icon carries the program's title too: what counts is that the clock window itself is unmapped.
    while time.monotonic() < deadline:
        state = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True).stdout
        if "IsUnMapped" in state:
            return True
        time.sleep(0.2)
    return False


# ---------------------------------------------------------------- /proc readings


def proc_status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def rss_kb(pid):
    return int(proc_status(pid)["VmRSS"].split()[0])


def pss_kb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def switches(pid):
    """Voluntary and involuntary context switches of every thread of the process."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            status = proc_status(f"{pid}/task/{task}")
        except FileNotFoundError:
            continue
        total += int(status["voluntary_ctxt_switches"]) + int(status["nonvoluntary_ctxt_switches"])
    return total


def cpu_seconds(pid):
    """CPU time of all threads: from schedstat in nanoseconds where the kernel offers it, else from stat."""
    total = 0
    tasks = os.listdir(f"/proc/{pid}/task")
    try:
        for task in tasks:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        return total / 1e9
    except (FileNotFoundError, ValueError, IndexError):
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Sample:
    def __init__(self, pid):
        self.at = time.monotonic()
        self.cpu = cpu_seconds(pid)
        self.switches = switches(pid)
        self.rss = rss_kb(pid)


# ---------------------------------------------------------------- the phases


def measure_startup(desktop, programs, runs, results):
    log(f"start-up: {runs} interleaved rounds")
    for round_number in range(runs):
        for program in programs:
            if program.to_tray:
                continue  # it starts exactly as the clock does
            program.prepare()
            started = now_ns()
            process = program.start()
            mapped = desktop.watch.wait("map", started, timeout=30)
            stop(process)
            if mapped is not None:
                results[program.name]["startup_ms"].append((mapped - started) / 1e6)
            time.sleep(0.3)


# Content reaches an X window through the backing store's upload of its pixels, shared-memory or plain; the first
# one ends the count. The map alone shows an empty frame, and the marker lies in both Qt programs alike, so nothing
# outside the process (the window manager's pace, a busy machine) moves the figure. xclock draws with Xlib and has
# no such upload.
FIRST_CONTENT = ("xcb_shm_put_image", "xcb_put_image")


def measure_startup_instructions(desktop, programs, runs, workdir, results):
    log(f"start-up instructions: {runs} round(s) under callgrind, counted up to the first picture")
    out = workdir / "callgrind-startup"
    out.mkdir(exist_ok=True)
    for round_number in range(runs):
        for program in programs:
            if program.to_tray or program.name == "xclock":
                continue
            prefix = out / f"{program.name}-{round_number}"
            wrapper = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={prefix}.%p"]
            wrapper += [f"--dump-after={marker}" for marker in FIRST_CONTENT]
            process = program.start(wrapper)
            first = Path(f"{prefix}.{process.pid}.1")
            deadline = time.monotonic() + 240
            total = None
            while total is None and time.monotonic() < deadline and process.poll() is None:
                time.sleep(0.2)
                # A dump is written at once but not in one piece: its total line comes last.
                total = read_callgrind_total(first, "totals:") if first.exists() else None
            stop(process, timeout=60)
            if total is None:
                log(f"{program.name}: no picture under callgrind")
            else:
                results[program.name]["startup_instr"].append(total)


def start_settled(desktop, program, timeout=30):
    """Starts a program and brings it to its measured state; the process, or None when that failed."""
    started = now_ns()
    process = program.start()
    if desktop.watch.wait("map", started, timeout=timeout) is None:
        stop(process)
        log(f"{program.name}: no window appeared")
        return None
    if program.to_tray and not send_to_tray(process, desktop.env, timeout):
        stop(process)
        log(f"{program.name}: did not go to the notification area")
        return None
    return process


def measure_memory(desktop, programs, rounds, settle, results):
    log(f"memory: {rounds} interleaved rounds, each program alone, read after {settle} s")
    for _ in range(rounds):
        for program in programs:
            process = start_settled(desktop, program)
            if process is None:
                continue
            time.sleep(settle)
            results[program.name]["rss_kb"].append(rss_kb(process.pid))
            results[program.name]["pss_kb"].append(pss_kb(process.pid))
            stop(process)
            time.sleep(0.3)


def measure_idle(desktop, programs, rounds, warmup, window, results):
    log(f"idle: {rounds} rounds of a {window} s window, all programs side by side, after {warmup} s")
    for round_number in range(rounds):
        order = programs[round_number % len(programs):] + programs[:round_number % len(programs)]
        running = []
        for program in order:
            process = start_settled(desktop, program)
            if process:
                running.append((program, process))
        # Every digit has been drawn once before the window opens, so glyph caches are filled for all alike.
        time.sleep(warmup)
        first = {program.name: Sample(process.pid) for program, process in running}
        time.sleep(window)
        for program, process in running:
            last = Sample(process.pid)
            begin = first[program.name]
            seconds = last.at - begin.at
            results[program.name]["cpu_pct"].append(100 * (last.cpu - begin.cpu) / seconds)
            results[program.name]["ctxt_per_s"].append((last.switches - begin.switches) / seconds)
            results[program.name]["rss_growth_kb"].append(last.rss - begin.rss)
        for _, process in running:
            stop(process)
        time.sleep(0.5)


def callgrind(command, pid, workdir):
    result = subprocess.run(["callgrind_control", command, str(pid)], capture_output=True, text=True,
                            cwd=workdir, timeout=120)
    return result.returncode == 0


def measure_instructions(desktop, programs, rounds, warmup, window, workdir, results):
    log(f"instructions: {rounds} round(s) of a {window} s callgrind window, all programs side by side")
    for round_number in range(rounds):
        out = workdir / f"callgrind-{round_number}"
        out.mkdir()
        running = []
        for program in programs:
            wrapper = ["valgrind", "--tool=callgrind", "--vgdb=yes",
                       f"--callgrind-out-file={out}/{program.name}.%p"]
            started = now_ns()
            process = program.start(wrapper)
            running.append((program, process, started))
        ready = []
        for program, process, started in running:
            # Under valgrind a start takes many times longer, and five start at once. xclock does not say
            # which process it is, but it is the only one of its name.
            pid = None if program.name == "xclock" else process.pid
            deadline = time.monotonic() + 240
            while window_of(pid, desktop.env, program.title) is None and time.monotonic() < deadline:
                time.sleep(0.5)
            if time.monotonic() >= deadline:
                log(f"{program.name}: no window under valgrind")
                continue
            if program.to_tray and not send_to_tray(process, desktop.env, 120):
                log(f"{program.name}: did not go to the notification area under valgrind")
                continue
            ready.append((program, process))
        time.sleep(warmup)
        # Counting starts here: what came before (valgrind's own start, the program's start-up) is thrown away.
        began = {}
        for program, process in ready:
            if callgrind("--zero", process.pid, out):
                began[program.name] = time.monotonic()
        time.sleep(window)
        for program, process in ready:
            if program.name not in began:
                continue
            callgrind("--dump", process.pid, out)
            seconds = time.monotonic() - began[program.name]
            dumps = sorted(out.glob(f"{program.name}.{process.pid}.*"))
            total = read_callgrind_total(dumps[-1]) if dumps else None
            if total is not None:
                results[program.name]["instr_per_s"].append(total / seconds)
        for _, process, _ in running:
            stop(process, timeout=60)


def read_callgrind_total(path, *markers):
    markers = markers or ("summary:", "totals:")
    with open(path, errors="replace") as dump:
        for line in dump:
            if line.startswith(markers):
                return int(line.split()[1])
    return None


class BusyLoops:
    """One spinning process per core, so the clock has to compete for every slice of CPU."""

    def __init__(self, count):
        self.processes = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for process in self.processes:
            process.kill()
            process.wait()


def measure_alarms(desktop, program, count, lead, results, key):
    """Starts the clock with an alarm `lead` seconds ahead, count times; the alarm window's map after the alarm
    second begins is the latency. An alarm rang when its window came within that second."""
    latencies = []
    rang = 0
    for _ in range(count):
        moment = datetime.datetime.now().replace(microsecond=0) + datetime.timedelta(seconds=lead)
        program.settings = lambda moment=moment: settings_lines(1500, "unnormal", moment)
        started = now_ns()
        process = program.start()
        alarm_ns = int(moment.timestamp()) * 1_000_000_000
        mapped_clock = desktop.watch.wait("map", started, timeout=lead + 10)
        alarm_window = None
        if mapped_clock is not None:
            alarm_window = desktop.watch.wait("map", max(mapped_clock + 1, alarm_ns - 1_000_000_000),
                                              timeout=lead + 5)
        stop(process)
        if alarm_window is not None and alarm_ns <= alarm_window < alarm_ns + 1_000_000_000:
            rang += 1
            latencies.append((alarm_window - alarm_ns) / 1e6)
        time.sleep(0.3)
    results[key] = {"latencies": latencies, "rang": rang, "count": count}


# ---------------------------------------------------------------- the report


MEASURES = [
    # key, heading, format, lower is better
    ("startup_ms", "start-up ms", "{:.0f}"),
    ("startup_instr", "start-up instructions", "{:,.0f}"),
    ("rss_kb", "RSS MiB", "{:.1f}"),
    ("pss_kb", "PSS MiB", "{:.1f}"),
    ("instr_per_s", "instructions/s", "{:,.0f}"),
    ("ctxt_per_s", "ctxt switches/s", "{:.2f}"),
    ("cpu_pct", "CPU %", "{:.3f}"),
    ("rss_growth_kb", "RSS growth KiB", "{:.0f}"),
]


def median(values):
    return statistics.median(values) if values else None


def shown(key, value):
    if value is None:
        return "—"
    if key in ("rss_kb", "pss_kb"):
        value = value / 1024
    fmt = dict((k, f) for k, _, f in MEASURES)[key]
    return fmt.format(value)


def budgets(results, alarms):
    ref = {key: median(results["reference"][key]) for key, _, _ in MEASURES}
    rows = []

    def ratio(name, key):
        value = median(results[name][key])
        return None if value is None or not ref[key] else value / ref[key]

    def check(what, value, limit, text, passed=None):
        if value is None:
            rows.append((what, "not measured", text, "—"))
            return
        if passed is None:
            passed = value <= limit
        rows.append((what, f"{value:.2f}" if isinstance(value, float) else str(value), text,
                     "met" if passed else "**not met**"))

    # On screen the clock should cost less than the bare Qt clock; in the tray it should hardly cost at all.
    instruction_limits = {"clock": 0.8, "countdown": 0.8, "tray": 0.3}
    for name in ("clock", "countdown", "tray"):
        limit = instruction_limits[name]
        check(f"{name}: instructions/s ÷ reference", ratio(name, "instr_per_s"), limit, f"≤ {limit}")
        check(f"{name}: context switches/s", median(results[name]["ctxt_per_s"]), 5.0, "≤ 5")
        check(f"{name}: RSS ÷ reference", ratio(name, "rss_kb"), 1.05, "≤ 1.05")
        growth = median(results[name]["rss_growth_kb"])
        check(f"{name}: RSS growth KiB", None if growth is None else float(growth), 0.0, "0")
    for name in ("clock", "countdown"):
        check(f"{name}: start-up ÷ reference", ratio(name, "startup_ms"), 1.5, "≤ 1.5")
        check(f"{name}: start-up instructions ÷ reference", ratio(name, "startup_instr"), 1.2, "≤ 1.2")
    idle = alarms.get("idle")
    if idle:
        lat = idle["latencies"]
        check("alarm window, median ms after the second begins", median(lat), 30.0, "≤ 30")
        check("alarm window, worst ms", max(lat) if lat else None, 100.0, "≤ 100")
        check("alarms rung, idle machine", idle["rang"], None, f"{idle['count']} of {idle['count']}",
              idle["rang"] == idle["count"])
    loaded = alarms.get("loaded")
    if loaded:
        check("alarms rung, all cores busy", loaded["rang"], None, f"{loaded['count']} of {loaded['count']}",
              loaded["rang"] == loaded["count"])
    return rows


def report(results, alarms, programs, settings, path):
    lines = []
    add = lines.append
    add("# Tidewisp benchmark")
    add("")
    add(f"Run {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC on {os.cpu_count()} cores, "
        f"Xvfb 1280×800×24 + openbox + trayer. Medians; in brackets the ratio to the Qt reference "
        f"(a bare Qt 6 frameless window with one label set by a 1000 ms timer).")
    add("")
    add(settings)
    add("")
    header = "| program | " + " | ".join(h for _, h, _ in MEASURES) + " |"
    add(header)
    add("|" + "---|" * (len(MEASURES) + 1))
    ref = {key: median(results["reference"][key]) for key, _, _ in MEASURES}
    for program in programs:
        cells = []
        for key, _, _ in MEASURES:
            value = median(results[program.name][key])
            if program.to_tray and key in ("startup_ms", "startup_instr"):
                cells.append("as clock")
                continue
            cell = shown(key, value)
            if (value is not None and program.name != "reference" and ref[key] and key != "rss_growth_kb"):
                cell += f" ({value / ref[key]:.2f}×)"
            cells.append(cell)
        add(f"| {program.label} | " + " | ".join(cells) + " |")
    add("")
    for key, title in (("idle", "idle machine"), ("loaded", "every core busy")):
        data = alarms.get(key)
        if not data:
            continue
        lat = data["latencies"]
        if lat:
            add(f"Alarm window mapped after the alarm second began, {title}: median {median(lat):.1f} ms, "
                f"worst {max(lat):.1f} ms, best {min(lat):.1f} ms; rang {data['rang']} of {data['count']}.")
        else:
            add(f"Alarm window, {title}: rang {data['rang']} of {data['count']}.")
        add("")
    add("## Budgets")
    add("")
    add("| budget | measured | limit | |")
    add("|---|---|---|---|")
    for what, value, limit, verdict in budgets(results, alarms):
        add(f"| {what} | {value} | {limit} | {verdict} |")
    add("")
    add("## Raw samples")
    add("")
    for program in programs:
        parts = []
        for key, _, _ in MEASURES:
            values = results[program.name][key]
            if values:
                parts.append(f"{key} " + ", ".join(shown(key, v) for v in values))
        add(f"- {program.label}: " + "; ".join(parts))
    for key in ("idle", "loaded"):
        if alarms.get(key):
            add(f"- alarm latencies ms, {key}: " + ", ".join(f"{v:.1f}" for v in alarms[key]["latencies"]))
    add("")
    text = "\n".join(lines)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)
    print(text)


# ---------------------------------------------------------------- main


PHASES = ("startup", "startup-instructions", "memory", "idle", "instructions", "alarms", "system")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=SOURCE / "build")
    parser.add_argument("--out", type=Path, default=SOURCE / "bench" / "results" / "latest.md")
    parser.add_argument("--quick", action="store_true", help="short windows and few rounds, to try the bench")
    parser.add_argument("--only", default=",".join(PHASES),
                        help="comma-separated phases: " + ", ".join(PHASES))
    args = parser.parse_args()

    quick = args.quick
    phases = set(args.only.split(","))
    if phases - set(PHASES):
        sys.exit(f"bench: no such phase: {', '.join(sorted(phases - set(PHASES)))}")
    if quick or phases != set(PHASES):
        # A trial or partial run never takes the place of a real one.
        args.out = args.build / "bench" / ("results-quick.md" if quick else "results-partial.md")
    config = {
        "startup_runs": 2 if quick else 7,
        "startup_instr_runs": 1 if quick else 3,
        "memory_rounds": 1 if quick else 3,
        "settle_s": 2 if quick else 5,
        "idle_rounds": 1 if quick else 3,
        "warmup_s": 3 if quick else 11,
        "idle_window_s": 5 if quick else 30,
        "instr_rounds": 1,
        # A running countdown changes the shape of its text twice a minute ("59s", "9s"), and lays each new shape
        # out once: after a minute every shape has been seen, and a minute's window holds its turns in proportion.
        # What is counted is the cost of a clock that runs all day, not of its first minute.
        "instr_warmup_s": 5 if quick else 65,
        "instr_window_s": 5 if quick else 60,
        "alarms": 2 if quick else 10,
        "loaded_alarms": 2 if quick else 20,
    }
    build = args.build.resolve()
    for tool in ("Xvfb", "openbox", "trayer", "xdotool", "xclock", "valgrind", "callgrind_control"):
        if not shutil.which(tool):
            sys.exit(f"bench: {tool} is missing (scripts/install-deps bench installs it)")
    for built in (build / "app" / "tidewisp", build / "bench" / "tidewisp_reference_clock",
                  build / "bench" / "tidewisp_xwatch"):
        if not built.exists():
            sys.exit(f"bench: {built} is not built")

    workdir = Path(tempfile.mkdtemp(prefix="tidewisp-bench-"))
    keys = [k for k, _, _ in MEASURES]
    began = time.monotonic()
    try:
        with Desktop(build, workdir) as desktop:
            programs = make_programs(build, workdir, desktop.env)
            results = {p.name: {k: [] for k in keys} for p in programs}
            alarms = {}
            if "startup" in phases:
                measure_startup(desktop, programs, config["startup_runs"], results)
            if "startup-instructions" in phases:
                measure_startup_instructions(desktop, programs, config["startup_instr_runs"], workdir, results)
            if "memory" in phases:
                measure_memory(desktop, programs, config["memory_rounds"], config["settle_s"], results)
            if "idle" in phases:
                measure_idle(desktop, programs, config["idle_rounds"], config["warmup_s"],
                             config["idle_window_s"], results)
            if "instructions" in phases:
                measure_instructions(desktop, programs, config["instr_rounds"], config["instr_warmup_s"],
                                     config["instr_window_s"], workdir, results)
            if "alarms" in phases:
                alarm_clock = next(p for p in programs if p.name == "clock")
                log(f"alarms: {config['alarms']} on an idle machine")
                measure_alarms(desktop, alarm_clock, config["alarms"], 3, alarms, "idle")
                cores = os.cpu_count() or 2
                log(f"alarms: {config['loaded_alarms']} with {cores} busy loops")
                with BusyLoops(cores):
                    measure_alarms(desktop, alarm_clock, config["loaded_alarms"], 5, alarms, "loaded")
            settings = (f"Start-up: median of {config['startup_runs']} runs; its instructions from exec to the "
                        f"first picture, median of {config['startup_instr_runs']}. Memory: {config['memory_rounds']} "
                        f"rounds, read after {config['settle_s']} s alone. Idle: {config['idle_rounds']} rounds "
                        f"of {config['idle_window_s']} s, all five side by side, opened {config['warmup_s']} s "
                        f"after start-up. Instructions: callgrind over {config['instr_window_s']} s, opened "
                        f"{config['instr_warmup_s']} s after the window appeared. Whole run "
                        f"{(time.monotonic() - began) / 60:.1f} min.")
            report(results, alarms, programs, settings, args.out)
        if "system" in phases:
            import system_cost  # desktops of its own, with the X server and window manager under callgrind
            window = 10 if quick else 60
            section = system_cost.table(system_cost.measure(build, workdir, 5 if quick else 15, window), window)
            args.out.write_text(args.out.read_text() + "\n" + section)
            print(section)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
