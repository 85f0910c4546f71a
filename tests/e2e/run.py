#!/usr/bin/env python3
"""Runs one end-to-end scenario on a private X desktop: run.py SCENARIO --tidewisp PATH [...]."""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop  # noqa: E402
import scenarios  # noqa: E402

TOOLS = ("Xvfb", "openbox", "trayer", "xdotool", "xprop", "xwininfo", "xsetroot", "xmessage", "pulseaudio",
         "pactl", "parec", "sox", "dbus-daemon", "dbus-send", "pgrep")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("scenario", choices=sorted(scenarios.REGISTRY))
    parser.add_argument("--tidewisp", required=True, help="the built program")
    parser.add_argument("--wardpage-host", help="the built Wardpage host, when there is one")
    parser.add_argument("--wardpage-library", help="the Wardpage library the host shows")
    parser.add_argument("--sound-player", help="the built player of one sound file through the platform layer")
    parser.add_argument("--artifacts", help="where a failing scenario leaves its screen and logs")
    parser.add_argument("--budget", type=int, default=100, help="seconds before the scenario counts as hung")
    args = parser.parse_args()

    missing = [tool for tool in TOOLS if not any(os.access(os.path.join(d, tool), os.X_OK)
                                                  for d in os.environ.get("PATH", "").split(os.pathsep))]
    missing += [] if os.access(desktop.IMPORT, os.X_OK) else [desktop.IMPORT]
    if missing:
        print(f"missing tools: {' '.join(missing)} (scripts/install-deps test installs them)")
        return 1

    return desktop.run_scenario(lambda: scenarios.REGISTRY[args.scenario](args), args.scenario, args.budget)


if __name__ == "__main__":
    sys.exit(main())
