#!/usr/bin/env python3
"""The built program under kill -9, simultaneous starts and a stall, on a private X desktop.

real_clock_test.py SCENARIO --tidewisp PATH. Uses the end-to-end desktop helpers of tests/e2e as they are.
"""

import argparse
import datetime
import os
import shutil
import signal
import sys
import time

sys.dont_write_bytecode = True  # keep the source folders clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import clock as tw  # noqa: E402
from clock import Clock, settings_lines  # noqa: E402
from desktop import Desktop, check, run_scenario, wait_until  # noqa: E402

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
