#!/usr/bin/env python3
"""What a clock costs the whole desktop: the instructions per second of the clock itself, the X server (Xvfb) and
the window manager (openbox), and of the compositor (picom, XRender backend) when one runs, each counted by
callgrind over the same window of time with nothing else on the screen. Tidewisp against the bare Qt clock of
bench/reference_clock, with and without the compositor.

Callgrind, not a hardware counter: the X server's work for a clock is a few million instructions a second,
which callgrind counts exactly and the same on a busy machine as on an idle one, where `perf stat` needs a
kernel that lets it count (it often does not in a container) and still counts what the other users' processes
make the caches and the scheduler do. Xvfb, openbox and picom all run under callgrind without trouble; they are
only slow to start.

Run alone (python3 bench/system_cost.py --build build) it prints its table; run_bench.py calls measure() and
adds the table to its report.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
# Tidewisp's budget with a compositor running, as a multiple of the reference's system cost.
COMPOSITED_BUDGET = 1.2
TOOLS = ("Xvfb", "openbox", "picom", "xdotool", "valgrind", "callgrind_control")


def log(message):
    print(f"[system cost {time.strftime('%H:%M:%S')}] {message}", flush=True)


def stop(process, timeout=60):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for(condition, what, timeout):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not come up within {timeout} s")
        time.sleep(0.5)


def settings_lines():
    """Tidewisp in clock mode at 400, 100 with its colour and fonts as a user has them."""
    return [" 1500 ", " 6000 ", "2", "normal", "2024", "05", "01", "10", "00", "00", "bench", "", "no", "",
            "ＭＳ Ｐゴシック", "Arial Black", "18", "12", "太字", "標準"]


def picom_config(workdir):
    """picom's sample configuration (shadows and fading on), drawing with XRender and without vsync, as Xvfb
    needs."""
    sample = Path("/usr/share/doc/picom/examples/picom.sample.conf")
    lines = []
    for line in sample.read_text(encoding="utf-8").splitlines():
        if line.startswith("vsync ="):
            line = "vsync = false;"
        elif line.startswith("backend ="):
            line = 'backend = "xrender";'
        lines.append(line)
    path = workdir / "picom.conf"
    path.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return path


class Session:
    """Xvfb, openbox, picom when asked and one clock, every one under callgrind, on a display of their own."""

    def __init__(self, name, clock_argv, clock_title, composited, workdir, clock_folder=None):
        self.name = name
        self.clock_argv = clock_argv
        self.clock_title = clock_title
        self.composited = composited
        self.out = workdir / f"callgrind-{name}"
        self.out.mkdir()
        self.workdir = workdir
        self.clock_folder = clock_folder
        self.processes = {}  # role -> Popen
        self.env = None

    def wrapper(self, role):
        return ["valgrind", "--tool=callgrind", "--vgdb=yes", f"--callgrind-out-file={self.out}/{role}.%p"]

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.processes["X server"] = subprocess.Popen(
            self.wrapper("xserver") + ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24",
                                       "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            display = pipe.readline().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY",
                                                                   "QT_QPA_PLATFORM", "SESSION_MANAGER")}
        env["DISPLAY"] = ":" + display
        env["LC_ALL"] = "C.UTF-8"
        env["PULSE_SERVER"] = "unix:" + str(self.workdir / "no-sound-server")
        self.env = env
        self.processes["window manager"] = self.start("wm", ["openbox", "--sm-disable"])
        wait_for(lambda: self.property_set("_NET_SUPPORTING_WM_CHECK"), "openbox", 120)
        if self.composited:
            self.processes["compositor"] = self.start("compositor",
                                                      ["picom", "--config", str(picom_config(self.workdir))])
            wait_for(self.picom_ready, "picom", 120)
        runtime = self.workdir / f"runtime-{self.name}"
        runtime.mkdir(mode=0o700)
        clock_env = dict(env, XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(runtime / "config"))
        self.processes["clock"] = self.start("clock", self.clock_argv, clock_env, cwd=self.clock_folder)
        wait_for(self.clock_shown, f"the {self.name} window", 240)
        return self

    def __exit__(self, *exc):
        for role in ("clock", "compositor", "window manager", "X server"):
            if role in self.processes:
                stop(self.processes[role])

    def start(self, role, argv, env=None, cwd=None):
        return subprocess.Popen(self.wrapper(role.replace(" ", "")) + argv, env=env or self.env, cwd=cwd,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def run(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=60)

    def property_set(self, name):
        return "window id" in self.run(["xprop", "-root", name]).stdout

    def picom_ready(self):
        # picom's own window, which carries its class, is there once it has taken the screen over.
        return bool(self.run(["xdotool", "search", "--classname", "picom"]).stdout.strip())

    def clock_shown(self):
        result = self.run(["xdotool", "search", "--onlyvisible", "--name", f"^{self.clock_title}$"])
        return bool(result.stdout.strip())

    def count(self, warmup, window):
        """Instructions per second of each process over `window` seconds, opened `warmup` seconds from now."""
        time.sleep(warmup)
        began = {}
        for role, process in self.processes.items():
            if callgrind("--zero", process.pid, self.out):
                began[role] = time.monotonic()
        time.sleep(window)
        rates = {}
        for role, process in self.processes.items():
            if role not in began:
                continue
            callgrind("--dump", process.pid, self.out)
            seconds = time.monotonic() - began[role]
            dumps = sorted(self.out.glob(f"*.{process.pid}.*"))
            total = read_callgrind_total(dumps[-1]) if dumps else None
            if total is not None:
                rates[role] = total / seconds
        return rates


def callgrind(command, pid, cwd):
    result = subprocess.run(["callgrind_control", command, str(pid)], capture_output=True, text=True, cwd=cwd,
                            timeout=180)
    return result.returncode == 0


def read_callgrind_total(path):
    with open(path, errors="replace") as dump:
        for line in dump:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    return None


def tidewisp_folder(build, workdir):
    folder = workdir / "tidewisp"
    folder.mkdir()
    shutil.copy2(build / "app" / "tidewisp", folder / "tidewisp")
    text = "".join(line + "\r\n" for line in settings_lines())
    (folder / "position.www").write_bytes(text.encode("utf-8"))
    return folder


def measure(build, workdir, warmup=15, window=60):
    """One row per (program, compositor): the instructions per second of each process and their sum."""
    folder = tidewisp_folder(build, workdir)
    programs = [("reference", [str(build / "bench" / "tidewisp_reference_clock")], "reference clock", None),
                ("tidewisp", [str(folder / "tidewisp")], "Tidewisp", folder)]
    rows = []
    for composited in (False, True):
        for name, argv, title, cwd in programs:
            label = f"{name}-{'picom' if composited else 'bare'}"
            log(f"{label}: starting under callgrind, then {warmup} s to settle and {window} s counted")
            with Session(label, argv, title, composited, workdir, cwd) as session:
                rates = session.count(warmup, window)
            rows.append({"program": name, "composited": composited, "rates": rates,
                         "system": sum(rates.values()) if "clock" in rates and "X server" in rates else None})
    return rows


def table(rows, window):
    """The report's section, in Markdown."""
    lines = ["## System cost", "",
             f"Instructions per second counted by callgrind over {window} s, the clock alone on Xvfb 1280×800×24 "
             "with openbox, and picom (XRender backend, its sample configuration) where said. System: the clock, "
             "the X server, the window manager and the compositor together; in brackets the ratio to the Qt "
             "reference under the same conditions.", "",
             "| program | compositor | clock | X server | window manager | compositor | system |",
             "|---|---|---|---|---|---|---|"]
    reference = {r["composited"]: r["system"] for r in rows if r["program"] == "reference"}
    verdicts = []
    for row in rows:
        rates = row["rates"]
        cells = [f"{rates[role]:,.0f}".replace(",", " ") if role in rates else "–"
                 for role in ("clock", "X server", "window manager", "compositor")]
        system = row["system"]
        ref = reference.get(row["composited"])
        shown = f"{system:,.0f}".replace(",", " ") if system is not None else "–"
        if system is not None and ref and row["program"] != "reference":
            ratio = system / ref
            shown += f" ({ratio:.2f}×)"
            if row["composited"]:
                verdicts.append(f"With picom: {ratio:.2f}× the reference's system cost (budget ≤ "
                                f"{COMPOSITED_BUDGET}×): {'met' if ratio <= COMPOSITED_BUDGET else 'not met'}.")
            else:
                verdicts.append(f"Without a compositor: {ratio:.2f}× the reference's system cost.")
        lines.append(f"| {row['program']} | {'picom' if row['composited'] else 'none'} | " + " | ".join(cells)
                     + f" | {shown} |")
    lines.append("")
    lines.extend(verdicts)
    lines.append("")
    return "\n".join(lines)


def missing_tools():
    return [tool for tool in TOOLS if not shutil.which(tool)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=SOURCE / "build")
    parser.add_argument("--window", type=int, default=60, help="seconds counted")
    parser.add_argument("--warmup", type=int, default=15, help="seconds between the window appearing and counting")
    parser.add_argument("--out", type=Path, help="also write the table here")
    args = parser.parse_args()
    if missing := missing_tools():
        sys.exit(f"system cost: {' '.join(missing)} missing (scripts/install-deps bench installs them)")
    build = args.build.resolve()
    workdir = Path(tempfile.mkdtemp(prefix="tidewisp-system-cost-"))
    try:
        text = table(measure(build, workdir, args.warmup, args.window), args.window)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print(text)
    if args.out:
        args.out.parent.mkdir(parents=True, exist_ok=True)
        args.out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
