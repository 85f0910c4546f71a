"""The end-to-end scenarios: each starts the real program on its own desktop, acts like a user, and checks
what the screen and the settings file show."""

import datetime
import os
import re
import shutil
import signal
import time

import clock as tw
from clock import Clock, settings_lines
from desktop import Desktop, GrabWatch, ScenarioFailure, check, parse_colour, wait_until

REGISTRY = {}


def scenario(function):
    REGISTRY[function.__name__] = function
    return function


def desktop_for(args, name, **options):
    artifacts = os.path.join(args.artifacts, name) if args.artifacts else None
    if artifacts:
        shutil.rmtree(artifacts, ignore_errors=True)  # what is there belongs to an earlier run
    return Desktop(name, artifacts=artifacts, **options)


def glyph_pixels(shot, rect, colour):
    x, y, w, h = rect
    return [(col, row) for row in range(y, y + h) for col in range(x, x + w) if shot.pixel(col, row) == colour]


def wait_time_drawn(desk, clock, colour, minimum=40):
    """The time display painted in this colour; returns the screenshot that shows it."""
    def drawn():
        shot = desk.grab()
        return shot if len(glyph_pixels(shot, clock.time_text_rect(), colour)) >= minimum else None
    return wait_until(drawn, 10, f"the time text drawn in {colour}")


# ---- start, colour, drag, exit ----

@scenario
def start(args):
    with desktop_for(args, "start") as desk:
        holder = desk.focus_holder()
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000, color_index="2"))
        clock.start()
        window = clock.wait_shown()

        check(window.geometry() == (400, 100) + tw.client_pixels(),
              f"the clock maps at {window.geometry()}, not at 400,100 with the client area 185 x 45")
        check("_NET_WM_STATE_ABOVE" in window.net_wm_state(), f"the clock is not kept above: {window.net_wm_state()}")
        shot = wait_time_drawn(desk, clock, tw.shown_colour("2"))
        check(desk.active_window() == holder, f"the clock took the focus: {desk.active_window()}")
        # Qt's own buttons and choosers speak Japanese in a session that is not: its translation is mapped in.
        with open(f"/proc/{clock.proc.pid}/maps") as maps:
            check("/qtbase_ja.qm" in maps.read(), "Qt's Japanese translation (qtbase_ja.qm) is not loaded")

        root = parse_colour(desk.root_colour)
        # Bare panel: the corner, left of the maker's name, and the gap above the colour button.
        for x, y in ((1, 1), (2, 28), (145, 2)):
            check(shot.pixel(400 + x, 100 + y) == root,
                  f"the panel at {x},{y} shows {shot.pixel(400 + x, 100 + y)}, not the desktop {root}")
        # The text itself is solid (wait_time_drawn found it in its colour); between its glyphs the desktop shows.
        check(shot.count(clock.time_text_rect(), root) > 100, "the time display's background hides the desktop")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def colour(args):
    with desktop_for(args, "colour") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(color_index="2"))
        clock.start()
        clock.wait_shown()
        wait_time_drawn(desk, clock, tw.CYCLE_COLOURS["1"])

        clock.click_face(tw.LABEL3_RED)
        shot = wait_time_drawn(desk, clock, tw.CYCLE_COLOURS["2"])
        check(not glyph_pixels(shot, clock.time_text_rect(), tw.CYCLE_COLOURS["1"]), "red is left in the time text")

        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
        check(tw.read_settings(clock.settings_path)[2] == "3", "the new colorIndex was not saved")


def drag_time_by(desk, clock, dx, dy):
    """Presses on the time text and moves the mouse by dx, dy in ten steps; returns where the press was."""
    shot = wait_time_drawn(desk, clock, tw.shown_colour("2"))
    # The press must land on the text itself: the rest of the panel lets the click through to the desktop.
    glyphs = glyph_pixels(shot, clock.time_text_rect(), tw.shown_colour("2"))
    # On the hour digits: the seconds may change between the screenshot and the press, and a press in the gap
    # of a new digit falls through to the desktop.
    x, y = sorted(glyphs)[len(glyphs) // 10]
    desk.move_pointer(x, y)
    # The window manager moves the window by the pointer's way from where it took the press over, so a move before
    # then is lost: wait until it has grabbed the pointer away from the clock.
    # The press may land on a window of the clock's own that lies over the text to take presses between its strokes.
    with GrabWatch(desk, clock.window, desk.window_under_pointer()) as watch:
        desk.xdotool("mousedown", "1")
        wait_until(watch.taken, 5, "the window manager to take the press over", interval=0.01)
    for step in range(1, 11):
        desk.move_pointer(x + dx * step // 10, y + dy * step // 10)
    desk.xdotool("mouseup", "1")


@scenario
def drag(args):
    with desktop_for(args, "drag") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        clock.start()
        clock.wait_shown()
        drag_time_by(desk, clock, 100, 50)
        wait_until(lambda: clock.window.geometry()[:2] == (500, 150), 5,
                   "the window to follow the mouse by 100, 50 pixels")

        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
        lines = tw.read_settings(clock.settings_path)
        check(lines[:2] == [" 2250 ", " 7500 "], f"the new position was saved as {lines[:2]}")


@scenario
def drag_at_once(args):
    """A drag started as soon as the clock shows moves it by the mouse's way, not by its own offset as well."""
    with desktop_for(args, "drag_at_once") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        for attempt in range(6):
            clock.write_settings(settings_lines(top=1500, left=6000))
            clock.proc = None
            clock.start(label=f"tidewisp-{attempt}")
            clock.wait_shown()
            drag_time_by(desk, clock, 100, 50)
            try:
                wait_until(lambda: clock.window.geometry()[:2] == (500, 150), 3, "the drag")
            except AssertionError:
                raise AssertionError(f"attempt {attempt}: a drag by 100, 50 right after the start took the window "
                                     f"from 400,100 to {clock.window.geometry()[:2]}") from None
            check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


def press_catcher_at(desk, x, y):
    """An unnamed window straight on the root that holds the point: the clock's input-only press catcher."""
    text = desk.run(["xwininfo", "-root", "-children"]).stdout
    for match in re.finditer(r"\(has no name\): \(\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", text):
        w, h, left, top = map(int, match.groups())
        if left <= x < left + w and top <= y < top + h and (w, h) != (1, 1):
            return True
    return False


def follows(desk, clock, x, y, dx, x0, y0):
    """With the button held at x, y, moves the pointer dx to the side in steps; true when the clock follows.
    The window manager takes over the pointer only once the clock has asked it to: the first step is repeated,
    a pixel either way, until the clock moves with it."""
    step = dx // 5
    deadline = time.monotonic() + 3
    jiggle = 0
    while clock.origin() != (x0 + step + jiggle, y0):
        if time.monotonic() > deadline:
            return False
        jiggle = 1 - jiggle
        desk.move_pointer(x + step + jiggle, y)
    for n in range(2, 6):
        desk.move_pointer(x + step * n, y)
    return True


@scenario
def grab_anywhere(args, composited=False, scale=1):
    """Every press on the time drags the clock, between the strokes of its glyphs as well as on them."""
    name = "grab_anywhere" + ("_composited" if composited else "") + ("_144dpi" if scale != 1 else "")
    with desktop_for(args, name) as desk:
        if composited:
            start_picom(desk)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000), scale=scale)
        clock.start()
        clock.wait_shown()
        wait_time_drawn(desk, clock, tw.shown_colour("2"))
        _, _, w, h = clock.time_text_rect()
        # A 6 x 4 grid over the time's design box, clear of its edges.
        points = [(2 + (w - 4) * (2 * i + 1) // 12, 2 + (h - 4) * (2 * j + 1) // 8) for j in range(4) for i in range(6)]
        missed = []
        for n, (px, py) in enumerate(points):
            x0, y0 = clock.origin()
            tx, ty, _, _ = clock.time_text_rect()
            dx = 30 if n % 2 == 0 else -30
            x, y = tx + px, ty + py
            if not composited:
                # The window that takes presses between the strokes follows the clock once it has moved; a
                # clock without one is left to fail on the presses themselves.
                try:
                    wait_until(lambda: press_catcher_at(desk, x, y), 2, f"a press catcher over {x},{y}")
                except ScenarioFailure:
                    pass
            desk.move_pointer(x, y)
            desk.xdotool("mousedown", "1")
            if not follows(desk, clock, x, y, dx, x0, y0):
                missed.append((px, py))
            desk.xdotool("mouseup", "1")
            if (px, py) not in missed:
                wait_until(lambda: clock.origin() == (x0 + dx, y0), 5, "the end of the drag")
        check(not missed, f"{len(missed)} of {len(points)} presses on the time did not drag the clock: {missed}")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def all_workspaces(args):
    """The clock shows on every workspace, and a workspace switch leaves it where it was."""
    with desktop_for(args, "all_workspaces") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        clock.start()
        clock.wait_shown()
        wait_until(lambda: "0xffffffff" in clock.window.prop("_NET_WM_DESKTOP").lower()
                   or "4294967295" in clock.window.prop("_NET_WM_DESKTOP"), 5,
                   "the clock to be on all desktops")
        desk.xdotool("set_desktop", "1")
        wait_until(lambda: "= 1" in desk.run(["xprop", "-root", "_NET_CURRENT_DESKTOP"]).stdout, 5,
                   "the switch to the second workspace")
        check(clock.window.is_viewable(), "the clock is hidden on the second workspace")
        check(clock.window.geometry()[:2] == (400, 100),
              f"the clock moved to {clock.window.geometry()[:2]} on the second workspace")
        wait_time_drawn(desk, clock, tw.shown_colour("2"))
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def off_screen_place(args):
    """A saved place that would leave only an empty corner of the clock on screen gives way to the design place."""
    with desktop_for(args, "off_screen_place") as desk:
        # 10 pixels of the window's empty top left corner on the 1024 x 768 screen, none of its time.
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=(768 - 10) * 15, left=(1024 - 10) * 15))
        clock.start()
        clock.wait_shown()
        width, _ = tw.client_pixels()
        design = (desk_width(desk) - 1 - width - 40, 40)
        wait_until(lambda: clock.window.geometry()[:2] == design, 5,
                   f"the clock at its design place {design}")
        wait_time_drawn(desk, clock, tw.shown_colour("2"))
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


def crop_pixels(shot, rect):
    x, y, w, h = rect
    return [shot.pixel(col, row) for row in range(y, y + h) for col in range(x, x + w)]


def seconds_on_screen(args, scale=1):
    """Second after second, the screen shows the running clock as a clock started afresh in that second shows
    itself: every new digit reaches the screen whole, with nothing of the one before left over and no stale
    desktop where a new stroke goes, though what a new shape uncovers is shown without the server's exposures."""
    name = "seconds_on_screen" + ("_144dpi" if scale != 1 else "")
    with desktop_for(args, name) as desk:
        running = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=1500), scale=scale)
        running.start()
        running.wait_shown()
        wait_time_drawn(desk, running, tw.shown_colour("2"))
        fresh = Clock(desk, args.tidewisp, lines=settings_lines(top=4500, left=1500), folder_name="fresh")
        # A runtime folder of its own, so that the single-instance guard lets the second copy run.
        runtime = desk.path("fresh-runtime")
        os.makedirs(runtime, mode=0o700)
        env = {**desk.env, "XDG_RUNTIME_DIR": runtime, "QT_SCALE_FACTOR": str(scale)}
        differing = []
        for sample in range(8):
            proc = desk.spawn(f"fresh-{sample}", [fresh.binary], env=env, cwd=fresh.folder)
            window = wait_until(lambda: [w for w in desk.search(name=tw.PROGRAM_TITLE, pid=proc.pid)
                                         if w.is_viewable() and w.geometry()[2:] == tw.client_pixels(scale)],
                                15, "the fresh clock")[0]
            fresh_rect = window.geometry()
            running_rect = running.window.geometry()

            def same_second():
                shot = desk.grab()
                if len(glyph_pixels(shot, fresh_rect, tw.shown_colour("2"))) < 40:
                    return None  # not painted yet
                return shot if crop_pixels(shot, running_rect) == crop_pixels(shot, fresh_rect) else None
            # Two clocks can straddle a second's turn for a moment; a wrong picture stays wrong.
            try:
                wait_until(same_second, 3, "the same picture")
            except ScenarioFailure:
                desk.screenshot(desk.path(f"differing-{sample}.png"))
                differing.append(sample)
            proc.terminate()
            proc.wait(10)
            # The next sample in a later second, with other digits changed on the running clock.
            time.sleep(0.7)
        check(not differing, f"the running clock did not look as a fresh one in samples {differing}")
        check(running.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def seconds_on_screen_1x(args):
    seconds_on_screen(args)


@scenario
def seconds_on_screen_144dpi(args):
    seconds_on_screen(args, scale=1.5)


def start_picom(desk):
    """picom with its sample configuration (shadows on), drawing with XRender and without vsync as it can on Xvfb."""
    with open("/usr/share/doc/picom/examples/picom.sample.conf", encoding="utf-8") as sample:
        conf = re.sub(r"(?m)^vsync = .*$", "vsync = false;", sample.read())
    conf = re.sub(r"(?m)^backend = .*$", 'backend = "xrender";', conf)
    path = desk.path("picom.conf")
    with open(path, "w", encoding="utf-8") as out:
        out.write(conf)
    process = desk.spawn("picom", ["picom", "--config", path])
    # Its selection window appears once it has taken the screen over.
    wait_until(lambda: desk.search(visible=False, classname="picom"), 10, "picom to take the screen")
    return process


@scenario
def no_shadow(args):
    """Under a compositor that draws shadows, nothing darkens the desktop around or under the clock."""
    with desktop_for(args, "no_shadow") as desk:
        start_picom(desk)
        time.sleep(1)  # picom paints the whole screen once before it draws windows
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        clock.start()
        clock.wait_shown()
        # Unfaded: the time in its own colour, though the clock is never the active window.
        wait_time_drawn(desk, clock, tw.shown_colour("2"))
        time.sleep(0.5)  # picom's fade-in
        shot = desk.grab()
        root = shot.pixel(5, 5)  # picom paints the desktop itself
        x, y, w, h = clock.window.geometry()
        # A shadow falls within its radius (7) and offsets (-7, -7) of the window: 20 pixels all round.
        around = [(cx, cy) for cy in range(y - 20, y + h + 20) for cx in range(x - 20, x + w + 20)
                  if not (x <= cx < x + w and y <= cy < y + h)]
        dark = [p for p in around if shot.pixel(*p) != root]
        check(not dark, f"{len(dark)} pixels around the clock are not the desktop, e.g. {dark[:5]}")
        for px, py in ((1, 1), (2, 28), (145, 2)):
            check(shot.pixel(x + px, y + py) == root, f"the bare panel at {px},{py} is {shot.pixel(x + px, y + py)}")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


KEY_COLOUR = (0, 0, 0x40)


def key_tinted(pixel, colours):
    """The key colour itself, or a pixel between it and one of the colours drawn on the face: an edge blended
    with the key colour, which shows as a dark blue outline."""
    if pixel == KEY_COLOUR:
        return True
    for colour in colours:
        spans = [c - k for c, k in zip(colour, KEY_COLOUR)]
        widest = max(range(3), key=lambda i: abs(spans[i]))
        if spans[widest] == 0:
            continue
        share = (pixel[widest] - KEY_COLOUR[widest]) / spans[widest]
        # Near either end a blend cannot be told from the anti-aliased greys of the date box's white on black.
        if 0.08 < share < 0.92 and all(abs(KEY_COLOUR[i] + share * spans[i] - pixel[i]) <= 2 for i in range(3)):
            return True
    return False


@scenario
def no_halo(args, composited=False):
    """No pixel of the see-through key colour, pure or blended into an edge, on light or dark desktops, at 1x,
    1.5x (144 dpi: a glyph's edge falls inside a device pixel) and 2x scale."""
    face_colours = [tw.shown_colour("2"), (0, 0, 0), (255, 255, 255), (128, 128, 128), (0, 0, 255), (255, 0, 0)]
    with desktop_for(args, "no_halo" + ("_composited" if composited else "")) as desk:
        if composited:
            start_picom(desk)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        found = []
        for root in ("#3c6e8c", "#f0f0f0", "#202020"):
            desk.run(["xsetroot", "-solid", root])
            for scale in ("1", "1.5", "2"):
                proc = desk.spawn(f"tidewisp-{scale}", [args.tidewisp], env={**desk.env, "QT_SCALE_FACTOR": scale},
                                  cwd=clock.folder)
                window = wait_until(lambda: [w for w in desk.search(name=tw.PROGRAM_TITLE, pid=proc.pid)
                                             if w.is_viewable() and w.geometry()[2] > 100], 15, "the clock")[0]
                x, y, w, h = window.geometry()

                def drawn():
                    shot = desk.grab()
                    return shot if len(glyph_pixels(shot, (x, y, w, h), tw.shown_colour("2"))) > 40 else None
                shot = wait_until(drawn, 10, "the time drawn")
                tinted = [(cx - x, cy - y) for cy in range(y, y + h) for cx in range(x, x + w)
                          if key_tinted(shot.pixel(cx, cy), face_colours)]
                if tinted:
                    desk.screenshot(desk.path(f"halo-{root[1:]}-{scale}x.png"), crop=(x, y, w, h))
                    found.append(f"{len(tinted)} on {root} at {scale}x, e.g. {tinted[:4]}")
                proc.terminate()
                proc.wait(10)
        check(not found, "key-coloured pixels on screen: " + "; ".join(found))


@scenario
def grab_anywhere_composited(args):
    grab_anywhere(args, composited=True)


@scenario
def grab_anywhere_144dpi(args):
    grab_anywhere(args, scale=1.5)


@scenario
def grab_anywhere_composited_144dpi(args):
    grab_anywhere(args, composited=True, scale=1.5)


@scenario
def no_halo_composited(args):
    no_halo(args, composited=True)


@scenario
def compositor_leaves(args):
    """A compositor that stops while the clock shows leaves the clock see-through, not a black box."""
    face_colours = [tw.shown_colour("2"), (0, 0, 0), (255, 255, 255), (128, 128, 128), (0, 0, 255), (255, 0, 0)]
    with desktop_for(args, "compositor_leaves") as desk:
        picom = start_picom(desk)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        clock.start()
        clock.wait_shown()
        wait_time_drawn(desk, clock, tw.shown_colour("2"))
        picom.terminate()
        picom.wait(10)
        # An opaque window is a new window: a native window's visual cannot change.
        wait_until(lambda: clock.window.info() is None, 10, "the 32-bit clock window to go")
        clock.wait_shown()
        root = parse_colour(desk.root_colour)

        def see_through():
            x, y, w, h = clock.window.geometry()
            shot = desk.grab()
            bare = all(shot.pixel(x + px, y + py) == root for px, py in ((1, 1), (2, 28), (145, 2)))
            drawn = len(glyph_pixels(shot, (x, y, w, h), tw.shown_colour("2"))) > 40
            return shot if bare and drawn else None
        shot = wait_until(see_through, 10, "the bare panel to show the desktop again")
        x, y, w, h = clock.window.geometry()
        tinted = [(cx, cy) for cy in range(y, y + h) for cx in range(x, x + w)
                  if key_tinted(shot.pixel(cx, cy), face_colours)]
        check(not tinted, f"{len(tinted)} key-coloured pixels once the compositor left, e.g. {tinted[:4]}")
        check(clock.window.geometry()[:2] == (400, 100), f"the clock moved to {clock.window.geometry()[:2]}")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def compositor_arrives(args):
    """A compositor that starts while the clock shows: the clock turns see-through by its alpha, with neither key
    colour nor a black panel on the screen at any moment it is looked at, in its place, and still dragged by its
    time."""
    face_colours = [tw.shown_colour("2"), (0, 0, 0), (255, 255, 255), (128, 128, 128), (0, 0, 255), (255, 0, 0)]
    with desktop_for(args, "compositor_arrives") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        clock.start()
        first = clock.wait_shown()
        wait_time_drawn(desk, clock, tw.shown_colour("2"))
        check(first.info()["depth"] == 24, f"the clock starts {first.info()['depth']}-bit without a compositor")
        start_picom(desk)
        faults = []

        def look(settled=False):
            """The clock as the screen shows it now; the window once it is the 32-bit one with its time drawn. While
            the compositor fades the new window in, its edges blend with the desktop in every proportion, and only
            the key colour itself tells; once settled, a blend of it does too."""
            windows = clock.clock_windows()
            info = windows[0].info() if windows else None
            if not info:
                return None  # between the two windows
            shot = desk.grab()
            x, y, w, h = info["x"], info["y"], info["width"], info["height"]
            desktop = shot.pixel(5, 5)  # picom paints the desktop itself

            def keyed(pixel):
                return key_tinted(pixel, face_colours) if settled else pixel == KEY_COLOUR
            tinted = [(cx - x, cy - y, shot.pixel(cx, cy)) for cy in range(y, y + h) for cx in range(x, x + w)
                      if keyed(shot.pixel(cx, cy))]
            covered = [(px, py, shot.pixel(x + px, y + py)) for px, py in ((1, 1), (2, 28), (145, 2))
                       if shot.pixel(x + px, y + py) != desktop]
            if tinted or covered:
                faults.append(f"{info['depth']}-bit: key colour at {tinted[:3]}, bare panel at {covered}")
            drawn = len(glyph_pixels(shot, (x, y, w, h), tw.shown_colour("2"))) > 40
            return windows[0] if info["depth"] == 32 and drawn else None
        # A window's visual is fixed: the 32-bit one is a new window.
        clock.window = wait_until(look, 10, "the 32-bit clock window drawn")
        check(first.info() is None, "the opaque clock window is still there")
        deadline = time.monotonic() + 1.5  # another tick or two, drawn over the desktop by the compositor
        while time.monotonic() < deadline:
            look()
        look(settled=True)
        check(not faults, f"{len(faults)} looks at the clock while the compositor came showed: {faults[:3]}")
        check(clock.window.geometry()[:2] == (400, 100), f"the clock moved to {clock.window.geometry()[:2]}")
        x0, y0 = clock.origin()
        tx, ty, w, h = clock.time_text_rect()
        desk.move_pointer(tx + w // 2, ty + h // 2)
        desk.xdotool("mousedown", "1")
        moved = follows(desk, clock, tx + w // 2, ty + h // 2, 30, x0, y0)
        desk.xdotool("mouseup", "1")
        check(moved, "a press on the time no longer drags the clock")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


def desk_width(desk):
    text = desk.run(["xwininfo", "-root"]).stdout
    return int(re.search(r"Width:\s+(\d+)", text).group(1))


@scenario
def exit_confirmation(args):
    with desktop_for(args, "exit_confirmation") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        clock.start()
        clock.wait_shown()
        before = clock.settings_bytes()
        watch = clock.watch_settings()

        box = clock.request_exit()
        check("_NET_WM_WINDOW_TYPE_DIALOG" in box.window_types(), "the exit question is not a dialog box")
        clock.answer(box, "Escape")
        time.sleep(0.3)  # a save or an exit after No would show by now
        check(clock.proc.poll() is None, "No ended the program")
        check(clock.window.is_viewable(), "No hid the clock")
        check(watch.poll() == 0 and clock.settings_bytes() == before, "No wrote the settings file")

        box = clock.request_exit()
        desk.key(box, "Return")
        check(clock.wait_ended() == 0, "Yes did not end the program with status 0")
        check(watch.poll() == 1, f"Yes wrote the settings file {watch.writes} times, not once")
        saved = tw.read_settings(clock.settings_path)
        # The position lines belong to the drag and tray scenarios.
        check(saved[2:] == settings_lines()[2:], f"Yes changed the saved settings: {saved}")


@scenario
def second_instance(args):
    with desktop_for(args, "second_instance") as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        clock.start()
        first_window = clock.wait_shown()
        place = first_window.geometry()
        before = clock.settings_bytes()
        watch = clock.watch_settings()

        second = clock.start(label="second")
        box = desk.wait_window(tw.GUARD_CAPTION, pid=second.pid, what="the guard's message box")
        check(not [w for w in desk.search(name=tw.PROGRAM_TITLE, pid=second.pid)],
              "the second start showed a clock window")
        desk.key(box, "Return")
        check(clock.wait_ended(proc=second) == 1, f"the refused start ended with status {second.returncode}, not 1")

        check(clock.proc.poll() is None, "the first instance ended")
        check(first_window.is_viewable() and first_window.geometry() == place, "the first clock moved or vanished")
        check(watch.poll() == 0 and clock.settings_bytes() == before, "the refused start wrote the settings file")
        check(clock.exit_confirmed() == 0, "the first instance did not end with status 0")


@scenario
def first_start(args):
    """No settings file yet: the clock shows near the top right corner, and the exit writes a whole file."""
    with desktop_for(args, "first_start") as desk:
        clock = Clock(desk, args.tidewisp)
        clock.start()
        window = clock.wait_shown()
        x, y, w, h = window.geometry()
        check(1024 - 300 <= x and x + w <= 1024 and 0 <= y < 100, f"the first clock shows at {x},{y}")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
        lines = tw.read_settings(clock.settings_path)
        check(lines[:2] == [tw.position_text(y * 15), tw.position_text(x * 15)] and lines[3] == "normal",
              f"the first exit wrote {lines}")


@scenario
def cp932_file(args):
    with desktop_for(args, "cp932_file") as desk:
        lines = settings_lines(color_index="7", message="会議の時間です（第２会議室）", clock_font="ＭＳ Ｐゴシック",
                               countdown_font="ＭＳ 明朝", clock_style="太字・斜体", countdown_style="斜体")
        clock = Clock(desk, args.tidewisp, lines=lines, encoding="cp932")
        try:
            clock.settings_bytes().decode("utf-8")
            raise AssertionError("the code page 932 fixture happens to be valid UTF-8")
        except UnicodeDecodeError:
            pass
        clock.start()
        clock.wait_shown()
        wait_time_drawn(desk, clock, tw.shown_colour("7"))
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
        saved = tw.read_settings(clock.settings_path)
        check(saved[2:] == lines[2:], f"the settings came back as {saved}, not unchanged as UTF-8")


# ---- alarms ----

@scenario
def alarm_passed(args):
    with desktop_for(args, "alarm_passed") as desk:
        yesterday = (tw.local_now() - datetime.timedelta(days=1)).replace(microsecond=0)
        clock = Clock(desk, args.tidewisp,
                      lines=settings_lines(mode="unnormal", alarm=yesterday, message="歯医者の予約"))
        clock.start()

        def passed_box():
            return [w for w in desk.search(name=tw.PROGRAM_TITLE, pid=clock.proc.pid)
                    if "_NET_WM_WINDOW_TYPE_DIALOG" in w.window_types()]
        box = wait_until(passed_box, 10, "the box telling that the set time has passed")[0]
        check(not desk.search(name=tw.ALARM_PASSED_CAPTION, pid=clock.proc.pid),
              "the alarm window came before the box was answered")
        clock.answer(box, "Return")
        form3 = desk.wait_window(tw.ALARM_PASSED_CAPTION, pid=clock.proc.pid, what="the passed-alarm window")
        clock.wait_shown()

        form3.click(*alarm_window_ok())
        wait_until(lambda: not form3.is_viewable(), 5, "the alarm window to close on O K")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
        check(tw.read_settings(clock.settings_path)[3] == "normal", "closing the alarm window did not end alarm mode")


def alarm_window_ok():
    """Centre of the alarm window's O K button, in its client pixels."""
    return round((1380 + 1455 / 2) / 15), round((1440 + 375 / 2) / 15)


@scenario
def alarm_ahead(args):
    with desktop_for(args, "alarm_ahead", sound=True) as desk:
        tone_seconds = 0.8
        tone = make_tone(desk, "tone.wav", tone_seconds, 880)
        recorder, recording = record_sink(desk)
        holder = desk.focus_holder()

        now = tw.local_now()
        alarm = now.replace(microsecond=0) + datetime.timedelta(seconds=4 if now.microsecond > 500000 else 3)
        clock = Clock(desk, args.tidewisp,
                      lines=settings_lines(mode="unnormal", alarm=alarm, message="お茶の時間", sound=tone))
        clock.start()
        clock.wait_shown()
        check(not desk.search(name=tw.ALARM_REACHED_CAPTION), "the alarm window came before the alarm second")

        form3 = desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=clock.proc.pid, timeout=10, what="the alarm window")
        seen = tw.local_now()
        lateness = (seen - alarm).total_seconds()
        print(f"the alarm window was seen {lateness:.2f} s into the alarm second")
        # In its second; a quarter second more for looking at the screen on a busy machine.
        check(-0.1 <= lateness < 1.25, f"the alarm window came {lateness:.2f} s after the alarm moment")
        check("_NET_WM_STATE_ABOVE" in form3.net_wm_state(), "the alarm window is not kept above")
        stack = desk.stacking()
        check(stack.index(form3) > stack.index(holder), "the alarm window opened below another window")
        check(desk.active_window() == holder, f"the alarm window took the focus: {desk.active_window()}")

        # Heard whole: wait for the tone's length and a little more, then look at the recording.
        time.sleep(max(0.0, tone_seconds + 0.6 - (tw.local_now() - alarm).total_seconds()))
        time.sleep(0.4)
        recorder.terminate()
        recorder.wait(timeout=5)
        heard = sound_span(desk, recording)
        check(abs(heard["length"] - tone_seconds) < 0.06, f"the sink heard {heard['length']:.3f} s of sound, "
              f"not the {tone_seconds} s tone")
        check(0.4 < heard["peak"] < 0.6, f"the tone reached the sink at peak {heard['peak']:.2f}, not 0.5")

        form3.click(*alarm_window_ok())
        wait_until(lambda: not form3.is_viewable(), 5, "the alarm window to close on O K")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
        check(tw.read_settings(clock.settings_path)[3] == "normal", "closing the alarm window did not end alarm mode")


def bus_name_owned(desk, name):
    result = desk.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus.NameHasOwner", f"string:{name}"], check=False)
    return "boolean true" in result.stdout


def logged_calls(log, method):
    """The argument texts of each call of `method` in a dbusmock call log."""
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as stream:
        return [line.split(" ", 2)[2].strip() if line.count(" ") >= 2 else ""
                for line in stream if line.split(" ")[1:2] == [method]]


@scenario
def alarm_notification(args):
    """The desktop's notification service hears of the alarm as it rings, and the notification goes with the alarm
    window."""
    with desktop_for(args, "alarm_notification", bus=True) as desk:
        log = desk.mock_service("notification_daemon", "notifications")
        wait_until(lambda: bus_name_owned(desk, "org.freedesktop.Notifications"), 10, "the notification service")
        now = tw.local_now()
        alarm = now.replace(microsecond=0) + datetime.timedelta(seconds=3 if now.microsecond > 500000 else 2)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=alarm, message="お茶の時間"))
        clock.start()
        clock.wait_shown()
        check(not logged_calls(log, "Notify"), "a notification came before the alarm")
        form3 = desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=clock.proc.pid, timeout=10, what="the alarm window")
        notified = wait_until(lambda: logged_calls(log, "Notify"), 5, "the notification")
        print(f"Notify {notified[0]}")
        check(len(notified) == 1, f"{len(notified)} notifications for one alarm")
        check(notified[0].startswith('"Tidewisp" 0 "tidewisp" "設定日時になりました。" "お茶の時間" [] {'),
              f"the notification says {notified[0]}")
        check('"urgency": 2' in notified[0], "the notification is not critical")
        check('"desktop-entry": "com.quillora.tidewisp"' in notified[0], "the notification names no desktop entry")

        form3.click(*alarm_window_ok())
        wait_until(lambda: not form3.is_viewable(), 5, "the alarm window to close on O K")
        closed = wait_until(lambda: logged_calls(log, "CloseNotification"), 5, "the notification to be withdrawn")
        check(closed == ["1"], f"the clock withdrew {closed}, not the notification 1 the service gave it")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def alarm_without_services(args):
    """A session bus with no notification service and no logind on it: the alarm rings as ever, and the clock
    closes normally."""
    with desktop_for(args, "alarm_without_services", bus=True) as desk:
        now = tw.local_now()
        alarm = now.replace(microsecond=0) + datetime.timedelta(seconds=3 if now.microsecond > 500000 else 2)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=alarm, message="お茶の時間"))
        clock.start()
        clock.wait_shown()
        form3 = desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=clock.proc.pid, timeout=10, what="the alarm window")
        lateness = (tw.local_now() - alarm).total_seconds()
        check(-0.1 <= lateness < 1.25, f"the alarm window came {lateness:.2f} s after the alarm moment")
        form3.click(*alarm_window_ok())
        wait_until(lambda: not form3.is_viewable(), 5, "the alarm window to close on O K")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


def logind_inhibitors(desk):
    result = desk.run(["dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.login1",
                       "/org/freedesktop/login1", "org.freedesktop.login1.Manager.ListInhibitors"], check=False)
    return re.findall(r'string "([^"]*)"', result.stdout)


@scenario
def alarm_keeps_awake(args):
    """With the alarm near, logind holds the clock's idle inhibitor and a helper holds a wake timer for the alarm
    moment; both are let go when the alarm rings."""
    with desktop_for(args, "alarm_keeps_awake", bus=True) as desk:
        log = desk.mock_service("logind", "logind", system=True)
        wait_until(lambda: bus_name_owned(desk, "org.freedesktop.login1"), 10, "logind")
        # GNOME suspends on idle through its own session manager, which logind's inhibitor does not hold back.
        session_log = desk.mock_object("org.gnome.SessionManager", "/org/gnome/SessionManager",
                                       "org.gnome.SessionManager",
                                       [("Inhibit", "susu", "u", "ret = 4711"), ("Uninhibit", "u", "", "")],
                                       "gnome-session")
        now = tw.local_now()
        alarm = now.replace(microsecond=0) + datetime.timedelta(seconds=6)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=alarm, message="wake"))
        helper = os.path.join(os.path.dirname(args.tidewisp), "tidewisp-wake")
        shutil.copy2(helper, clock.folder)
        # Whether this machine lets us arm a wake timer at all (root, or the capability the package gives).
        can_wake = desk.run([helper, "4000000000"], check=False, input_bytes=b"").returncode == 0
        clock.start()
        clock.wait_shown()
        moment = int((alarm - datetime.datetime(1970, 1, 1)).total_seconds()) - 9 * 3600
        helper_argv = f"{clock.folder}/tidewisp-wake {moment}"

        def helper_running():
            return desk.run(["pgrep", "-f", "-x", helper_argv], check=False).returncode == 0
        if can_wake:
            wait_until(helper_running, 5, "the wake timer helper to hold the alarm moment")
        else:
            print("no wake timer here: the helper check is left out")
        held = wait_until(lambda: logind_inhibitors(desk), 5, "the idle inhibitor")
        check(held[:4] == ["idle", "Tidewisp", "10分以内にアラームが鳴ります。", "block"],
              f"logind holds {held}")
        check(len(logged_calls(log, "Inhibit")) == 1, f"inhibitors asked: {logged_calls(log, 'Inhibit')}")
        asked = wait_until(lambda: logged_calls(session_log, "Inhibit"), 5, "the session manager's inhibitor")
        # 8: inhibit the session being marked idle, which is what starts GNOME's idle suspend.
        check(asked == ['"com.quillora.tidewisp" 0 "10分以内にアラームが鳴ります。" 8'],
              f"the session manager was asked {asked}")
        desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=clock.proc.pid, timeout=10, what="the alarm window")
        wait_until(lambda: not logind_inhibitors(desk), 5, "the inhibitor to be let go as the alarm rang")
        wait_until(lambda: not helper_running(), 5, "the wake timer helper to end as the alarm rang")
        released = wait_until(lambda: logged_calls(session_log, "Uninhibit"), 5,
                              "the session manager's inhibitor to be let go as the alarm rang")
        check(released == ["4711"], f"the clock let go of {released}, not the cookie 4711 it was given")
        check(len(logged_calls(log, "Inhibit")) == 1, "the inhibitor was taken again after the alarm")
        check(len(logged_calls(session_log, "Inhibit")) == 1, "the session inhibitor was taken again after the alarm")


@scenario
def alarm_beep(args):
    """An alarm without a wave file beeps: the desktop's bell sound reaches the sound server."""
    with desktop_for(args, "alarm_beep", sound=True) as desk:
        recorder, recording = record_sink(desk)
        now = tw.local_now()
        alarm = now.replace(microsecond=0) + datetime.timedelta(seconds=3 if now.microsecond > 500000 else 2)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=alarm, message="beep"))
        clock.start()
        clock.wait_shown()
        desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=clock.proc.pid, timeout=10, what="the alarm window")
        wait_until(lambda: os.path.getsize(recording) > 44100 * 2 and sound_span(desk, recording)["peak"] > 0.05, 5,
                   "the beep to reach the sound server")
        recorder.terminate()


def make_tone(desk, name, seconds, frequency):
    """A wave file of one sine tone at half level; returns its path."""
    path = desk.path(name)
    desk.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", path, "synth", str(seconds), "sine", str(frequency),
              "vol", "0.5"])
    return path


def record_sink(desk):
    """Starts recording the null sink's monitor as raw 16-bit mono; returns the recorder and the file."""
    recording = desk.path("sink.raw")
    recorder = desk.spawn("parec", ["parec", "--device=e2e_sink.monitor", "--format=s16le", "--rate=44100",
                                    "--channels=1", "--raw", "--latency-msec=20"], stdout_path=recording)
    return recorder, recording


def sound_span(desk, raw_path):
    """Length between the first and last audible sample of a raw recording, and its peak level, by sox."""
    size = os.path.getsize(raw_path)
    check(size > 44100, f"the recording is only {size} bytes: the sink recorded nothing")
    result = desk.run(["sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "1", raw_path, "-n",
                       "silence", "1", "0.002", "2%", "reverse", "silence", "1", "0.002", "2%", "reverse", "stat"])
    stats = result.stderr
    length = re.search(r"Length \(seconds\):\s+([\d.]+)", stats)
    peak = re.search(r"Maximum amplitude:\s+(-?[\d.]+)", stats)
    check(length is not None and peak is not None, f"sox gave no statistics: {stats}")
    return {"length": float(length.group(1)), "peak": float(peak.group(1))}


# Sound files as users have them, each played once through the platform's sound path into the recorded sink:
# name, sox output options (or None for a file that is no sound), role asked for, role the stream must carry.
SOUND_FILES = [
    ("8-bit unsigned mono 8 kHz", ["-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned-integer"], "alarm", "alarm"),
    ("16-bit stereo 44.1 kHz", ["-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer"], "alarm", "alarm"),
    ("16-bit mono chime", ["-r", "44100", "-c", "1", "-b", "16", "-e", "signed-integer"], "chime", "event"),
    ("24-bit plain mono 48 kHz", ["-t", "wavpcm", "-r", "48000", "-c", "1", "-b", "24", "-e", "signed-integer"],
     "alarm", "alarm"),
    ("24-bit extensible stereo 48 kHz", ["-r", "48000", "-c", "2", "-b", "24", "-e", "signed-integer"], "alarm",
     "alarm"),
    ("32-bit stereo 22.05 kHz", ["-r", "22050", "-c", "2", "-b", "32", "-e", "signed-integer"], "alarm", "alarm"),
    ("32-bit float mono 44.1 kHz", ["-r", "44100", "-c", "1", "-b", "32", "-e", "floating-point"], "alarm", "alarm"),
    ("64-bit float stereo 96 kHz", ["-r", "96000", "-c", "2", "-b", "64", "-e", "floating-point"], "alarm", "alarm"),
]
WAVE_FORMAT_PCM, WAVE_FORMAT_EXTENSIBLE = 1, 0xFFFE


def wave_format_tag(path):
    with open(path, "rb") as stream:
        header = stream.read(22)
    return int.from_bytes(header[20:22], "little")


def play_through_platform(desk, player, path, role, seconds, name):
    """Records the sink while the player plays one file; returns its answer, the recording and the roles seen."""
    recording = desk.path(f"sink-{name}.raw")
    recorder = desk.spawn("parec", ["parec", "--device=e2e_sink.monitor", "--format=s16le", "--rate=44100",
                                    "--channels=1", "--raw", "--latency-msec=20"], stdout_path=recording)
    # The monitor streams silence as soon as the recorder is connected: start the sound only then.
    wait_until(lambda: os.path.getsize(recording) > 4410, 5, "the recorder to run")
    answer_path = desk.path(f"answer-{name}.txt")
    proc = desk.spawn("sound_player", [player, path, role, str(seconds)], stdout_path=answer_path)
    roles = set()
    deadline = time.monotonic() + seconds + 10
    while proc.poll() is None:
        check(time.monotonic() < deadline, f"the player of {name} did not end")
        listing = desk.run(["pactl", "list", "sink-inputs"], check=False).stdout
        roles.update(re.findall(r'media\.role = "([^"]*)"', listing))
    recorder.terminate()
    recorder.wait(timeout=5)
    with open(answer_path, encoding="utf-8") as stream:
        answer = stream.read().strip()
    return answer, recording, roles


def recorded_peak(desk, raw_path):
    result = desk.run(["sox", "-t", "raw", "-r", "44100", "-e", "signed", "-b", "16", "-c", "1", raw_path, "-n",
                       "stat"])
    peak = re.search(r"Maximum amplitude:\s+(-?[\d.]+)", result.stderr)
    check(peak is not None, f"sox gave no statistics: {result.stderr}")
    return float(peak.group(1))


@scenario
def sound_formats(args):
    """Every common wave format is heard whole, at its level and with its role; what cannot be decoded is refused
    and stays silent."""
    check(args.sound_player, "--sound-player is needed")
    with desktop_for(args, "sound_formats", sound=True) as desk:
        tone_seconds = 0.7
        for index, (name, options, role, stream_role) in enumerate(SOUND_FILES):
            path = desk.path(f"tone-{index}.wav")
            desk.run(["sox", "-n", *options, path, "synth", str(tone_seconds), "sine", "440", "vol", "0.5"])
            if "extensible" in name:
                check(wave_format_tag(path) == WAVE_FORMAT_EXTENSIBLE, f"sox did not write {name} as extensible")
            elif "plain" in name:
                check(wave_format_tag(path) == WAVE_FORMAT_PCM, f"sox did not write {name} as plain PCM")
            answer, recording, roles = play_through_platform(desk, args.sound_player, path, role,
                                                             tone_seconds + 1.0, str(index))
            check(answer == "played", f"{name}: the platform answered {answer!r}")
            heard = sound_span(desk, recording)
            print(f"{name}: heard {heard['length']:.3f} s at peak {heard['peak']:.3f}, roles {sorted(roles)}")
            check(abs(heard["length"] - tone_seconds) < 0.06,
                  f"{name}: the sink heard {heard['length']:.3f} s of sound, not the {tone_seconds} s tone")
            check(0.4 < heard["peak"] < 0.6, f"{name}: the tone reached the sink at peak {heard['peak']:.2f}")
            check(roles == {stream_role}, f"{name}: the stream carried the roles {sorted(roles)}, not {stream_role}")

        whole = desk.path("tone-1.wav")
        truncated = desk.path("truncated.wav")
        with open(whole, "rb") as source, open(truncated, "wb") as target:
            target.write(source.read(30))  # cut inside the format chunk
        text = desk.path("notes.wav")
        with open(text, "w", encoding="utf-8") as stream:
            stream.write("RIFF? no, a shopping list: tea, milk\n" * 40)
        for name, path in (("truncated", truncated), ("not audio", text)):
            answer, recording, _ = play_through_platform(desk, args.sound_player, path, "alarm", 0.8, name[:3])
            check(answer == "refused", f"{name}: the platform answered {answer!r}")
            peak = recorded_peak(desk, recording)
            check(peak < 0.01, f"{name}: the sink heard a peak of {peak:.3f}")


# ---- notification area ----

def tray_icons(desk, clock):
    panel = desk.tray_panel()
    if not panel:
        return []
    px, py, pw, ph = panel.geometry()
    icons = []
    for window in desk.search(pid=clock.proc.pid):
        info = window.info()
        if info and info["viewable"] and px <= info["x"] < px + pw and py <= info["y"] < py + ph:
            icons.append(window)
    return icons


def send_to_tray(desk, clock):
    clock.click_face(tw.LABEL3_RED, button=3)
    wait_until(lambda: not clock.window.is_viewable(), 5, "the clock to leave the screen")
    return wait_until(lambda: tray_icons(desk, clock), 5, "the icon in the notification area")[0]


@scenario
def tray(args):
    with desktop_for(args, "tray", tray=True) as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        clock.start()
        clock.wait_shown()
        check(not tray_icons(desk, clock), "an icon is in the notification area before background running")

        icon = send_to_tray(desk, clock)
        x, y, w, h = icon.geometry()
        # The tip: resting the pointer on the icon brings up a tooltip window of the program next to the icon.

        def tip_at_icon():
            for window in desk.search(pid=clock.proc.pid):
                info = window.info()
                if info and "_NET_WM_WINDOW_TYPE_TOOLTIP" in window.window_types() and abs(info["y"] - y) < 60:
                    return window
            return None

        # Qt shows a tip once the pointer has rested on the icon for a while; on a busy machine that while is longer.
        tip = None
        for attempt in range(5):
            desk.move_pointer(x + w // 2 + attempt % 2, y + h // 2)
            try:
                tip = wait_until(tip_at_icon, 4, "the icon's tip")
                break
            except AssertionError:
                desk.move_pointer(x - 100, y - 100)
        check(tip is not None, "resting the pointer on the icon brought no tip")
        check(tip.geometry()[2] > 30, "the icon's tip is empty")

        desk.click(x + w // 2, y + h // 2, 1)
        wait_until(lambda: clock.window.is_viewable(), 5, "the clock to come back on a left click on the icon")
        wait_until(lambda: not tray_icons(desk, clock), 5, "the icon to leave the notification area")
        check(clock.window.geometry()[:2] == (400, 100), f"the clock came back at {clock.window.geometry()[:2]}")

        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def position_at_once(args):
    """An exit right after the clock appears, or right after it comes back from the tray, saves where it is."""
    with desktop_for(args, "position_at_once", tray=True) as desk:
        clock = Clock(desk, args.tidewisp, lines=settings_lines(top=1500, left=6000))
        for attempt in range(6):
            clock.proc = None
            clock.start(label=f"tidewisp-{attempt}")
            clock.wait_shown()
            if attempt % 2:
                icon = send_to_tray(desk, clock)
                x, y, w, h = icon.geometry()
                desk.click(x + w // 2, y + h // 2, 1)
                wait_until(lambda: clock.window.is_viewable(), 5, "the clock to come back from the tray")
            check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
            saved = tw.read_settings(clock.settings_path)[:2]
            check(saved == [" 1500 ", " 6000 "],
                  f"attempt {attempt}: the clock at 400,100 on screen saved its position as {saved}")


# ---- Wardpage ----

GATE_TEXT1 = (840, 1200, 1935, 270)
GATE_COMMAND1 = (2880, 1200, 1335, 255)
GATE_PASSWORD = "pjumskjgip"


def gate_rect(page, twips_rect):
    ox, oy, _, _ = page.geometry()
    left, top, width, height = twips_rect
    return (ox + round(left / 15), oy + round(top / 15), round(width / 15), round(height / 15))


def gate_boxes(desk, host):
    return [w for w in desk.search(name="Wardpage", pid=host.pid) if "_NET_WM_WINDOW_TYPE_DIALOG" in w.window_types()]


def confirm_password(desk, host, page, password, boxes):
    """Types a password into the box and presses "confirmation"; expects that many boxes, one after another."""
    x, y, w, h = gate_rect(page, GATE_TEXT1)
    desk.click(x + w // 2, y + h // 2)
    desk.key(page, "ctrl+a", "BackSpace")
    if password:
        desk.xdotool("type", "--delay", "20", password)
    x, y, w, h = gate_rect(page, GATE_COMMAND1)
    desk.click(x + w // 2, y + h // 2)
    for number in range(1, boxes + 1):
        box = wait_until(lambda: gate_boxes(desk, host), 5, f"message box {number} of {boxes} for {password!r}")[0]
        desk.key(box, "Return")
        wait_until(lambda: not box.is_viewable(), 5, "the Wardpage box to close")
    time.sleep(0.3)  # room for a box too many
    check(not gate_boxes(desk, host), f"{password!r} gave more than {boxes} boxes")


@scenario
def wardpage(args):
    check(args.wardpage_host, "no wardpage-host was given")
    with desktop_for(args, "wardpage") as desk:
        opened = desk.path("opened-urls.txt")
        desk.stub_url_opener(opened)
        argv = [args.wardpage_host] + ([args.wardpage_library] if args.wardpage_library else [])
        host = desk.spawn("wardpage-host", argv)
        page = desk.wait_window("Wardpage", pid=host.pid, timeout=20, what="the Wardpage page")
        wait_until(lambda: desk.active_window() == page, 5, "the page to have the focus")

        text_area = gate_rect(page, GATE_TEXT1)
        wait_until(lambda: desk.grab().count(text_area, (255, 255, 255)) > text_area[2] * text_area[3] // 2, 10,
                   "the password box drawn on the page")

        confirm_password(desk, host, page, "Pjumskjgip", boxes=1)
        confirm_password(desk, host, page, "", boxes=1)
        confirm_password(desk, host, page, GATE_PASSWORD, boxes=0)
        wait_until(lambda: os.path.exists(opened), 5, "the support page to be opened")
        with open(opened, encoding="utf-8") as stream:
            urls = stream.read().split()
        check(urls == ["https://tidewisp.quillora.example/index.htm"], f"the right password opened {urls}")

        # Two wrong tries are counted already: the third locks the page, with two boxes.
        confirm_password(desk, host, page, GATE_PASSWORD + " ", boxes=2)
        shot = desk.grab()
        check(shot.count(text_area, (255, 255, 255)) == 0, "the password box is still shown on the locked page")
        button = gate_rect(page, GATE_COMMAND1)
        check(shot.count(button, (0, 0, 0)) == button[2] * button[3], "the button is still shown on the locked page")


# ---- panel menu, About window, help, calendar ----

MENU_SIZE_TWIPS = (2040, 2055)
MENU_ENTRY_TOPS = {"パネル表示": 240, "詳細設定": 600, "アプリ情報": 960, "ヘルプドキュメント": 1320, "閉じる": 1680}
ABOUT_CLIENT_TWIPS = (4635, 3270)


def menu_entry_point(caption):
    return round((-120 + 2235 / 2) / 15), round((MENU_ENTRY_TOPS[caption] + 375 / 2) / 15)


def panel_menu_windows(desk, clock):
    size = tuple(round(t / 15) for t in MENU_SIZE_TWIPS)
    return [m for m in desk.search(name=tw.PROGRAM_TITLE, pid=clock.proc.pid)
            if m.info() and (m.info()["width"], m.info()["height"]) == size]


def open_panel_menu(desk, clock, icon):
    x, y, w, h = icon.geometry()
    desk.click(x + w // 2, y + h // 2, 3)
    menu = wait_until(lambda: panel_menu_windows(desk, clock), 5, "the panel menu")[0]
    # On this tray the right button is ours alone: Qt pops up no menu of its own with the panel menu, and a popup
    # would have been mapped before it.
    others = [window for window in desk.search(pid=clock.proc.pid) if window not in (icon, menu)
              and "_NET_WM_WINDOW_TYPE_TOOLTIP" not in window.window_types()]
    check(not others, f"windows beside the icon and the panel menu: {others}")
    return menu


def about_window(desk, clock):
    found = [w for w in desk.search(name=tw.PROGRAM_TITLE, pid=clock.proc.pid)
             if "_NET_WM_WINDOW_TYPE_UTILITY" in w.window_types() and (w.info() or {}).get("width") == round(4635 / 15)]
    return found[0] if found else None


def about_point(about, left, top, width, height):
    """A control of the About window, below its menu bar."""
    _, _, _, client_height = about.geometry()
    menu_bar = client_height - round(ABOUT_CLIENT_TWIPS[1] / 15)
    return round((left + width / 2) / 15), menu_bar + round((top + height / 2) / 15)


def recorded_urls(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as stream:
        return stream.read().split()


@scenario
def panel_menu(args):
    with desktop_for(args, "panel_menu", tray=True) as desk:
        opened = desk.path("opened-urls.txt")
        desk.stub_url_opener(opened)
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        clock.start()
        clock.wait_shown()
        icon = send_to_tray(desk, clock)

        menu = open_panel_menu(desk, clock, icon)
        x, y, w, h = menu.geometry()
        # Lower right corner, 380 twips above the bottom edge: 1024 x 768 pixels are 15360 x 11520 twips.
        check(x == 888 and abs(y - (11520 - 2055 - 380) / 15) <= 1, f"the panel menu opened at {x},{y}")
        menu.click(*menu_entry_point("パネル表示"))
        wait_until(lambda: clock.window.is_viewable(), 5, "パネル表示 to bring the clock back")
        wait_until(lambda: not tray_icons(desk, clock) and not menu.is_viewable(), 5,
                   "the icon and the menu to go")

        icon = send_to_tray(desk, clock)
        menu = open_panel_menu(desk, clock, icon)
        menu.click(*menu_entry_point("閉じる"))
        clock.answer(clock.box(tw.EXIT_CAPTION), "Escape")
        wait_until(lambda: not menu.is_viewable(), 5, "No to close the panel menu")
        # Each on its own, so that a failure says which part of "still in the tray" did not hold.
        check(clock.proc.poll() is None, "No to the exit question ended the program")
        check(not clock.window.is_viewable(), "No to the exit question brought the clock back from the tray")
        check(tray_icons(desk, clock), "No to the exit question took the icon out of the tray")

        menu = open_panel_menu(desk, clock, icon)
        menu.click(*menu_entry_point("アプリ情報"))
        about = wait_until(lambda: about_window(desk, clock), 5, "アプリ情報 to open the About window")
        wait_until(lambda: not menu.is_viewable(), 5, "the menu to close after its choice")
        check(not clock.window.is_viewable(), "アプリ情報 brought the clock back")

        # The About window's help menu opens the help page shipped beside the program.
        about.click(20, 8)
        desk.key(about, "Down", "Return")
        wait_until(lambda: recorded_urls(opened), 5, "the help document to be handed to the desktop")
        help_page = os.path.join(clock.folder, "twhlp", "index.htm")
        check(recorded_urls(opened) == ["file://" + help_page], f"the help opened {recorded_urls(opened)}")
        wait_until(lambda: not about.is_viewable(), 5, "the About window to close after the help")

        menu = open_panel_menu(desk, clock, icon)
        menu.click(*menu_entry_point("閉じる"))
        desk.key(clock.box(tw.EXIT_CAPTION), "Return")
        check(clock.wait_ended() == 0, "閉じる and Yes did not end the program with status 0")


PANEL_MENU_CAPTIONS = list(MENU_ENTRY_TOPS)


def start_status_notifier_host(desk):
    """The watcher and host of a desktop that draws tray icons' menus itself: the scenario's view of them, and their
    process."""
    from status_notifier import StatusNotifierView  # GLib's bindings: only the scenarios on such a desktop need them
    proc = desk.spawn("status-notifier",
                      ["/usr/bin/python3", os.path.join(os.path.dirname(__file__), "status_notifier.py")])
    view = StatusNotifierView(desk.env["DBUS_SESSION_BUS_ADDRESS"])
    wait_until(view.host_ready, 10, "the StatusNotifier host to be registered")
    return view, proc


def send_to_status_notifier_host(clock, host):
    """The red button's right click; returns the clock's item and the ids of its menu's entries by caption."""
    clock.click_face(tw.LABEL3_RED, button=3)
    wait_until(lambda: not clock.window.is_viewable(), 5, "the clock to leave the screen")
    item = wait_until(host.items, 5, "the clock's item to register with the watcher")[0]
    check(host.menu_path(item) != "/NO_DBUSMENU", "the icon exports no menu")
    entries = host.menu_entries(item)
    check([label for _, label in entries] == PANEL_MENU_CAPTIONS, f"the icon's menu holds {entries}")
    return item, dict((label, entry_id) for entry_id, label in entries)


@scenario
def status_notifier_menu(args):
    """Where the tray is a StatusNotifier host that never asks the program for its menu (GNOME's AppIndicator
    extension), the icon's own menu holds the panel menu's entries, and they do what the panel menu's entries do."""
    with desktop_for(args, "status_notifier_menu", bus=True) as desk:
        host, _ = start_status_notifier_host(desk)
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        clock.start()
        clock.wait_shown()
        check(not host.items(), f"items registered before background running: {host.items()}")

        item, ids = send_to_status_notifier_host(clock, host)
        host.click(item, ids["パネル表示"])
        wait_until(lambda: clock.window.is_viewable(), 5, "パネル表示 to bring the clock back")
        wait_until(lambda: not host.items(), 5, "the item to leave the watcher")

        item, ids = send_to_status_notifier_host(clock, host)
        host.click(item, ids["アプリ情報"])
        wait_until(lambda: about_window(desk, clock), 5, "アプリ情報 to open the About window")
        check(not clock.window.is_viewable(), "アプリ情報 brought the clock back")

        host.click(item, ids["閉じる"])
        clock.answer(clock.box(tw.EXIT_CAPTION), "Escape")
        # Each on its own, so that a failure says which part of "still in the tray" did not hold.
        check(clock.proc.poll() is None, "No to the exit question ended the program")
        check(not clock.window.is_viewable(), "No to the exit question brought the clock back from the tray")
        check(host.items() == [item], f"No to the exit question changed the registered items: {host.items()}")
        # The desktop draws the menu; no window of ours stands in for it.
        check(not panel_menu_windows(desk, clock), "a panel menu window opened beside the desktop's menu")

        host.click(item, ids["閉じる"])
        desk.key(clock.box(tw.EXIT_CAPTION), "Return")
        check(clock.wait_ended() == 0, "閉じる and Yes did not end the program with status 0")


@scenario
def status_notifier_gone(args):
    """A StatusNotifier tray that hangs holds the clock up in nothing; one that goes away brings the clock back on
    screen, as an X11 notification area that goes does."""
    with desktop_for(args, "status_notifier_gone", bus=True) as desk:
        host, watcher = start_status_notifier_host(desk)
        # A pending alarm: the icon's tip tells the time left, so it changes every second the clock runs.
        alarm = tw.local_now().replace(microsecond=0) + datetime.timedelta(minutes=30)
        clock = Clock(desk, args.tidewisp, lines=settings_lines(mode="unnormal", alarm=alarm, message="wake"))
        clock.start()
        clock.wait_shown()
        item, _ = send_to_status_notifier_host(clock, host)

        os.kill(watcher.pid, signal.SIGSTOP)
        try:
            # Asked straight, without the watcher: the clock answers, and its tip moves on second by second.
            tips = set()
            wait_until(lambda: tips.add(host.tip(item)) or len(tips - {None}) >= 3, 10,
                       "the tip to tell three different times left while the tray hangs")
        finally:
            os.kill(watcher.pid, signal.SIGCONT)
        check(not clock.window.is_viewable(), "the clock came back while the tray only hung")

        watcher.terminate()
        wait_until(lambda: clock.window.is_viewable(), 5, "the clock to come back once the tray is gone")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


@scenario
def about_calendar(args):
    with desktop_for(args, "about_calendar") as desk:
        opened = desk.path("opened-urls.txt")
        desk.stub_url_opener(opened)
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        clock.start()
        clock.wait_shown()

        clock.click_face(tw.LABEL7_GREY, button=3)
        about = wait_until(lambda: about_window(desk, clock), 5, "the About window")
        # A fixed tool window: the window manager offers neither maximising nor resizing it.
        actions = wait_until(lambda: [a for a in [about.prop("_NET_WM_ALLOWED_ACTIONS")] if "_NET_WM_ACTION_" in a],
                             5, "the About window's allowed actions")[0]
        check("MAXIMIZE" not in actions and "_NET_WM_ACTION_RESIZE" not in actions,
              f"the About window can be maximised or resized: {actions}")
        about.click(*about_point(about, 3900, 1740, 615, 255))  # 表示
        wait_until(lambda: recorded_urls(opened), 5, "the support page to be opened")
        check(recorded_urls(opened) == ["https://tidewisp.quillora.example/index.htm"],
              f"表示 opened {recorded_urls(opened)}")
        wait_until(lambda: not about.is_viewable(), 5, "表示 to close the About window")

        calendar_caption = "Tidewisp  カレンダー"
        clock.click_face(tw.LABEL4_DATE)
        calendar = desk.wait_window(calendar_caption, pid=clock.proc.pid, what="the calendar")
        x, y, w, h = calendar.geometry()
        desk.click(x + w // 2, y + h // 2, 3)  # the right button's release closes it
        wait_until(lambda: not calendar.is_viewable(), 5, "a right click to close the calendar")

        clock.click_face(tw.LABEL4_DATE)
        calendar = desk.wait_window(calendar_caption, pid=clock.proc.pid, what="the calendar again")
        clock.click_face(tw.LABEL4_DATE)
        wait_until(lambda: not calendar.is_viewable(), 5, "a second click on the date to close the calendar")
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")


# ---- settings dialog ----

FORM2_CAPTION = "設定 & アプリ情報"


def twips_centre(left, top, width, height):
    return round((left + width / 2) / 15), round((top + height / 2) / 15)


def choose_in_list(desk, dialog, list_rect, text):
    """Opens a drop-down list with the mouse and picks an item with the keyboard: Home, then Down to it.

    Typing the item would depend on what is selected already: the list's search skips the current item, so "1"
    typed on "1" selects "10". The lists hold their numbers in order from 0, so the item's number is its row."""
    pid = int(dialog.prop("_NET_WM_PID").split("=")[-1])
    before = set(desk.search(pid=pid))
    dialog.click(*twips_centre(*list_rect))
    popup = wait_until(lambda: set(desk.search(pid=pid)) - before, 5, f"the list to drop down for {text!r}").pop()
    desk.xdotool("key", "Home")
    if int(text) > 0:
        desk.xdotool("key", "--delay", "15", "--repeat", str(int(text)), "Down")
    desk.xdotool("key", "Return")
    wait_until(lambda: not popup.is_viewable(), 5, f"the list to close on {text!r}")


def replace_text(desk, dialog, box_rect, text):
    dialog.click(*twips_centre(*box_rect))
    desk.xdotool("key", "ctrl+a", "BackSpace")
    desk.xdotool("type", "--delay", "15", text)


@scenario
def settings_dialog_alarm(args):
    with desktop_for(args, "settings_dialog_alarm", sound=True) as desk:
        tone_seconds = 0.6
        tone = make_tone(desk, "chime.wav", tone_seconds, 660)
        recorder, recording = record_sink(desk)
        if tw.local_now().time() > datetime.time(23, 59, 45):
            # Today's date goes into the alarm: let the day turn first.
            wait_until(lambda: tw.local_now().time() < datetime.time(0, 1), 20, "midnight to pass")
        clock = Clock(desk, args.tidewisp, lines=settings_lines())
        clock.start()
        clock.wait_shown()

        clock.click_face(tw.LABEL7_GREY)
        dialog = desk.wait_window(FORM2_CAPTION, pid=clock.proc.pid, what="the settings dialog")
        narrow = dialog.geometry()[2]
        dialog.click(*twips_centre(960, 1080, 2655, 195))  # アラームモード
        wait_until(lambda: dialog.geometry()[2] > narrow + 200, 5, "the dialog to widen for alarm mode")
        dialog.click(*twips_centre(4440, 3300, 3195, 255))  # 現在日時をアラーム設定する
        replace_text(desk, dialog, (4620, 1260, 1935, 270), tone)
        replace_text(desk, dialog, (4620, 1980, 2955, 315), "tea time")

        alarm = tw.local_now().replace(microsecond=0) + datetime.timedelta(seconds=5)
        choose_in_list(desk, dialog, (960, 1680, 675, 300), str(alarm.hour))
        choose_in_list(desk, dialog, (1920, 1680, 675, 300), f"{alarm.minute:02d}")
        choose_in_list(desk, dialog, (2880, 1680, 675, 300), f"{alarm.second:02d}")
        dialog.click(*twips_centre(2160, 3180, 1275, 315))  # O K
        wait_until(lambda: not dialog.is_viewable(), 5, "O K to close the dialog")

        saved = tw.read_settings(clock.settings_path)
        expected = settings_lines(mode="unnormal", alarm=alarm, message="tea time", sound=tone)
        check(saved[2:] == expected[2:], f"O K saved {saved}, not {expected}")

        form3 = desk.wait_window(tw.ALARM_REACHED_CAPTION, pid=clock.proc.pid, timeout=10, what="the alarm window")
        lateness = (tw.local_now() - alarm).total_seconds()
        check(-0.1 <= lateness < 1.5, f"the alarm window came {lateness:.2f} s after the alarm moment")
        time.sleep(max(0.0, tone_seconds + 1.0 - lateness))
        recorder.terminate()
        recorder.wait(timeout=5)
        heard = sound_span(desk, recording)
        check(abs(heard["length"] - tone_seconds) < 0.06, f"the sink heard {heard['length']:.3f} s, not the tone")
        form3.click(*alarm_window_ok())
        check(clock.exit_confirmed() == 0, "the confirmed exit did not end with status 0")
