#!/usr/bin/env python3
"""The built program under kill -9, simultaneous starts, a stall, hostile files, a lost X server and a lost
notification area, on a private X desktop.

real_clock_test.py SCENARIO --tidewisp PATH. Uses the end-to-end desktop helpers of tests/e2e as they are.
"""

import argparse
import datetime
import os
import shutil
import signal
import stat
import sys
import time

sys.dont_write_bytecode = True  # keep the source folders clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import clock as tw  # noqa: E402
import scenarios as e2e  # noqa: E402
from clock import Clock, settings_lines  # noqa: E402
from desktop import Desktop, check, run_scenario, stop_process, wait_until  # noqa: E402

ARTIFACTS = None  # where a failing scenario leaves its screen and logs; set from --artifacts

SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__] = function
    return function


def desktop_for(name):
    if ARTIFACTS:
        shutil.rmtree(ARTIFACTS, ignore_errors=True)  # what is there belongs to an earlier run
    return Desktop(name, artifacts=ARTIFACTS)


def clock_shown(desk, pid):
    return [w for w in desk.search(name=tw.PROGRAM_TITLE, pid=pid)
            if "_NET_WM_WINDOW_TYPE_DIALOG" not in w.window_types()]


def guard_box(desk, pid):
    return desk.search(name=tw.GUARD_CAPTION, pid=pid)


def kill_hard(proc):
    os.kill(proc.pid, signal.SIGKILL)
    proc.wait(timeout=10)


@scenario
def killed_clock_is_replaced(args):
    """kill -9 of a running clock: a new start runs at once, with no guard box."""
    with desktop_for("killed_clock_is_replaced") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        first = clock.start()
        clock.wait_shown()
        kill_hard(first)

        started = time.monotonic()
        second = clock.start(label="after-kill")
        wait_until(lambda: clock_shown(desk, second.pid) or guard_box(desk, second.pid), 15,
                   "the new start to show its clock or the guard's box")
        check(not guard_box(desk, second.pid), "the start after kill -9 was refused as a second instance")
        print(f"clock shown {time.monotonic() - started:.2f} s after the start that followed kill -9")
        check(second.poll() is None, "the new clock ended")


@scenario
def simultaneous_starts(args):
    """Two starts released at the same instant, several rounds: one clock, and one guard box that ends its program."""
    with desktop_for("simultaneous_starts") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        for round_number in range(args.rounds):
            gate = desk.path(f"gate-{round_number}")
            os.mkfifo(gate)
            # Both wait for a line on the same pipe, then exec the program. Held open for reading and writing, the
            # pipe never blocks its opener, and a start that opens it late still finds its line waiting.
            gate_fd = os.open(gate, os.O_RDWR)
            procs = [desk.spawn(f"start-{round_number}-{n}",
                                ["sh", "-c", 'read _ < "$1"; exec "$2"', "sh", gate, clock.binary], cwd=clock.folder)
                     for n in range(2)]
            os.write(gate_fd, b"go\ngo\n")

            def settled():
                shown = [p for p in procs if clock_shown(desk, p.pid)]
                refused = [p for p in procs if guard_box(desk, p.pid)]
                return (shown, refused) if len(shown) + len(refused) == 2 else None

            shown, refused = wait_until(settled, 20, "both starts to show a clock or the guard's box")
            check(len(shown) == 1 and len(refused) == 1,
                  f"round {round_number}: {len(shown)} clocks and {len(refused)} guard boxes")
            loser = refused[0]
            desk.key(guard_box(desk, loser.pid)[0], "Return")
            wait_until(lambda: loser.poll() is not None, 10, "the refused start to end")
            check(loser.returncode == 1, f"the refused start ended with {loser.returncode}, not 1")
            check(shown[0].poll() is None, "the clock that won ended")
            shown[0].terminate()
            shown[0].wait(timeout=10)
            os.close(gate_fd)
        print(f"{args.rounds} rounds: exactly one clock each time")


@scenario
def stall_across_alarm(args):
    """SIGSTOP across the alarm second for 3 s: on SIGCONT the alarm still rings (late), with no 'passed' box."""
    with desktop_for("stall_across_alarm") as desk:
        now = tw.local_now()
        # Room for a slow start on a busy machine: the clock must be up before it is stopped.
        alarm = now.replace(microsecond=0) + datetime.timedelta(seconds=10)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=alarm, message="stalled"))
        proc = clock.start()
        clock.wait_shown()

        def sleep_until(moment):
            time.sleep(max(0.0, (moment - tw.local_now()).total_seconds()))

        stop_at = alarm - datetime.timedelta(seconds=0.5)
        check(tw.local_now() < stop_at, "the clock took too long to start to stop it before its alarm")
        sleep_until(stop_at)
        os.kill(proc.pid, signal.SIGSTOP)
        sleep_until(alarm + datetime.timedelta(seconds=2.5))
        check(not desk.search(name=tw.ALARM_REACHED_CAPTION), "the alarm window came while the clock was stopped")
        os.kill(proc.pid, signal.SIGCONT)

        desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=proc.pid, timeout=5, what="the late alarm window")
        late = (tw.local_now() - alarm).total_seconds()
        check(not desk.search(name="アラーム設定", pid=proc.pid), "the stalled alarm was reported as passed")
        print(f"the alarm rang {late:.1f} s after its second, after a 3 s stall")


def log_text(desk, proc):
    """What the process wrote to its standard error (and output)."""
    logs = desk.path("logs")
    for entry in os.listdir(logs):
        if entry.startswith(f"{proc.label}-"):
            with open(os.path.join(logs, entry), encoding="utf-8", errors="replace") as stream:
                return stream.read()
    return ""


@scenario
def settings_fifo_then_term(args):
    """position.www is a named pipe: the clock starts at once on its starting values and leaves the pipe alone;
    SIGTERM ends it at once, the failed save told on stderr and no box waiting (the pipe used to hold it in open()
    for good, past any number of SIGTERMs)."""
    with Desktop("settings_fifo_then_term") as desk:
        clock = Clock(desk, args.tidewisp)
        os.mkfifo(clock.settings_path)
        proc = clock.start()
        clock.wait_shown(timeout=10)
        time.sleep(0.5)
        started = time.monotonic()
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except Exception:
            raise AssertionError("SIGTERM did not end the clock within 5 s") from None
        print(f"SIGTERM ended the clock in {time.monotonic() - started:.2f} s with status {proc.returncode}")
        check(proc.returncode == 1, f"the clock whose save failed ended with {proc.returncode}, not 1")
        stderr = log_text(desk, proc)
        check("cannot save the settings to " + clock.settings_path in stderr, f"stderr said: {stderr!r}")
        check(stat.S_ISFIFO(os.lstat(clock.settings_path).st_mode), "the named pipe was replaced")


@scenario
def display_lost(args):
    """The X server goes away (how xinit and window-manager sessions end): the clock saves its colour and the
    place it was dragged to before Qt ends it (it used to end with status 1 and lose both)."""
    with Desktop("display_lost") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000, color_index="2"))
        proc = clock.start()
        clock.wait_shown()
        e2e.drag_time_by(desk, clock, 100, 50)
        wait_until(lambda: clock.window.geometry()[:2] == (500, 150), 5, "the window to follow the mouse")
        clock.click_face(tw.LABEL3_RED)
        e2e.wait_time_drawn(desk, clock, tw.shown_colour("3"))
        check(tw.read_settings(clock.settings_path)[:3] == [" 1500 ", " 6000 ", "2"], "the clock saved too early")
        xvfb = next(p for p in desk.processes if p.label == "xvfb")
        os.kill(xvfb.pid, signal.SIGKILL)
        xvfb.wait(timeout=10)
        started = time.monotonic()
        proc.wait(timeout=10)
        print(f"the clock ended {time.monotonic() - started:.2f} s after the X server, with status {proc.returncode}")
        lines = tw.read_settings(clock.settings_path)
        check(lines[:3] == [" 2250 ", " 7500 ", "3"], f"after the X server went away the file holds {lines[:3]}")


@scenario
def tray_lost(args):
    """The notification area goes away while the clock is in it: the clock comes back on screen where it was, and
    stays there when a notification area returns (it used to stay hidden, unreachable by anyone)."""
    with Desktop("tray_lost", tray=True) as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        clock.start()
        clock.wait_shown()
        e2e.send_to_tray(desk, clock)
        trayer = next(p for p in desk.processes if p.label == "trayer" and p.poll() is None)
        stop_process(trayer)
        started = time.monotonic()
        wait_until(lambda: clock.window.is_viewable(), 5, "the clock to come back when the tray went away")
        print(f"back on screen {time.monotonic() - started:.2f} s after the notification area went away")
        check(clock.window.geometry()[:2] == (400, 100), f"the clock came back at {clock.window.geometry()[:2]}")

        desk._start_trayer()
        time.sleep(3)
        check(clock.window.is_viewable(), "the clock left the screen when a notification area came back")
        check(not e2e.tray_icons(desk, clock), "the icon came back with the notification area")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


def inherited_sockets(pid):
    """The sockets of a running process that a program it starts would inherit."""
    leaks = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
            with open(f"/proc/{pid}/fdinfo/{fd}", encoding="ascii") as info:
                flags = int(info.read().split("flags:")[1].split()[0], 8)
        except (OSError, IndexError, ValueError):
            continue
        if int(fd) > 2 and target.startswith("socket:") and not flags & 0o2000000:  # O_CLOEXEC
            leaks.append(f"{fd} -> {target}")
    return leaks


@scenario
def no_descriptor_leaks(args):
    """A program the clock starts (browser, mail, help viewer) inherits no descriptor of the clock's beyond its
    standard ones: the signal socket used to go along, and one byte written to it ended the clock. Checked once
    everything is in use (sound, alarm window): no socket of the clock's may be inherited, and a program it starts
    (through xdg-open, as the support page, mail and help are) holds nothing else, not even what libraries opened
    without close-on-exec (the sound server's shared memory, the bell's sound file)."""
    with Desktop("no_descriptor_leaks", tray=True, sound=True) as desk:
        record = desk.path("opener-descriptors.txt")
        folder = desk.path("bin")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "xdg-open"), "w", encoding="utf-8") as script:
            script.write("#!/usr/bin/python3 -S\n"
                         "import os\n"
                         "names = os.listdir('/proc/self/fd')\n"
                         "lines = []\n"
                         "for fd in names:\n"
                         "    try:\n"
                         "        lines.append(fd + ' -> ' + os.readlink('/proc/self/fd/' + fd))\n"
                         "    except OSError:\n"
                         "        pass\n"
                         f"with open({record!r}, 'w') as out:\n"
                         "    out.write('\\n'.join(lines) + '\\n')\n")
        os.chmod(os.path.join(folder, "xdg-open"), 0o755)
        desk.env["PATH"] = folder + os.pathsep + desk.env.get("PATH", "")

        now = tw.local_now()
        alarm = now.replace(microsecond=0) + datetime.timedelta(seconds=4)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=alarm, message="fds"))
        proc = clock.start()
        clock.wait_shown()
        alarm_window = desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=proc.pid, timeout=15,
                                        what="the alarm window (and its beep)")
        time.sleep(1)
        leaks = inherited_sockets(proc.pid)
        check(not leaks, f"sockets of the clock that a started program inherits: {leaks}")
        # The alarm window opens centred, above everything: its O K closes it so that the About window is in reach.
        alarm_window.click(round((1380 + 1455 / 2) / 15), round((1440 + 375 / 2) / 15))

        clock.click_face(tw.LABEL10_GREY, face_left=tw.ALARM_FACE_LEFT, button=3)
        about = wait_until(lambda: e2e.about_window(desk, clock), 5, "the About window")
        about.click(*e2e.about_point(about, 3900, 1740, 615, 255))  # 表示: the support page, through xdg-open
        wait_until(lambda: os.path.exists(record) and os.path.getsize(record) > 0, 10, "the opener to run")
        with open(record, encoding="utf-8") as stream:
            inherited = [line for line in stream.read().split("\n") if line and int(line.split()[0]) > 2]
        check(not inherited, f"the program the clock started inherited {inherited}")
        print(f"{len(os.listdir(f'/proc/{proc.pid}/fd'))} descriptors open in the clock, none inherited")
        check(proc.poll() is None, "the clock ended")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--tidewisp", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--budget", type=int, default=100)
    parser.add_argument("--artifacts", help="where a failing scenario leaves its screen and logs")
    args = parser.parse_args()
    global ARTIFACTS
    ARTIFACTS = args.artifacts
    return run_scenario(lambda: SCENARIOS[args.scenario](args), args.scenario, args.budget)


if __name__ == "__main__":
    sys.exit(main())
