#!/usr/bin/env python3
"""The plotter's window as a screen reader sees it through AT-SPI.

Run by run_atspi_test.sh inside a private session bus with the
accessibility bus and an X server of its own. Starts hlx202w on a data file
and checks, in the tree of its window: the chart, both panes named with
their titles, the read-out, menu items whose names hold no tab (the key is
their accelerator), and that moving the mouse and the day cursor's keys
over a pane change the read-out's name with an event the tools hear, and
the day cursor's keys the focused chart's own name too.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program, data_file = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def walk(node, depth=0):
    yield node, depth
    if depth > 12:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_app(timeout):
    end = time.time() + timeout
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "hlx202w":
                for node, _ in walk(app):
                    if node.name.startswith("Read-out"):
                        return app
        time.sleep(0.2)
    return None


def pump(seconds):
    """Runs the main loop for that long, so that events arrive."""
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
work = os.path.dirname(os.path.abspath(data_file))
app_process = subprocess.Popen([program, data_file], cwd=work, env=env)
try:
    app = find_app(20)
    check(app is not None, "hlx202w appears on the accessibility bus")
    if app is None:
        sys.exit(1)
    nodes = [node for node, _ in walk(app)]
    names = [node.name for node in nodes]
    check(any(n == "Solar data chart" for n in names), "the chart is named")
    chart = next(node for node in nodes if node.name == "Solar data chart")
    titles = [n for n in names if n.startswith("Solar Data Plot From ") and n.endswith(" Days")]
    check(len(titles) == 2, "both panes carry their titles (found %r)" % titles)
    read_out = next(node for node in nodes if node.name.startswith("Read-out"))
    items = [node for node in nodes if node.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM)]
    check(len(items) > 20, "the menu items are in the tree (%d)" % len(items))
    tabbed = [node.name for node in items if "\t" in node.name]
    check(not tabbed, "no menu item's name holds a tab (%r)" % tabbed)
    check(any(node.name == "Open..." for node in items), "Open... is named without its key")

    heard = []
    chart_heard = []

    def on_name(event):
        if event.source is None:
            return
        if event.source.name.startswith("Read-out: Date "):
            heard.append(event.source.name)
        elif event.source.name.startswith("Date "):
            # The focused chart's own name: what a screen reader speaks.
            chart_heard.append(event.source.name)

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    overall = next(node for node in nodes if node.name in titles[:1])
    box = overall.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for step in range(5):
        x = box.x + box.width * (step + 1) // 7
        pyatspi.Registry.generateMouseEvent(x, box.y + box.height // 2, pyatspi.MOUSE_ABS)
        pump(0.3)
    pump(0.5)
    check(len(heard) >= 2, "a mouse over the overall pane changes the read-out, heard %d times" % len(heard))
    check(all(", Sun spots " in n and ", Solar flux " in n and ", Cursor value " in n for n in heard),
          "the read-out is spoken with its labels (%r)" % heard[:2])

    # The keyboard: Tab shows the day cursor in the other pane, Shift+Right
    # moves it. With no window manager the keys go to the window under the
    # pointer, which rests over the chart.
    heard.clear()
    pyatspi.Registry.generateKeyboardEvent(0xFF09, None, pyatspi.KEY_SYM)  # Tab
    pump(0.3)
    shift = 50  # Shift_L's key code in the X server's default map
    for _ in range(2):
        pyatspi.Registry.generateKeyboardEvent(shift, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(0xFF53, None, pyatspi.KEY_SYM)  # Right
        pyatspi.Registry.generateKeyboardEvent(shift, None, pyatspi.KEY_RELEASE)
        pump(0.3)
    pump(0.5)
    check(chart.description.startswith("Date "),
          "the focused chart describes the day cursor's day (%r)" % chart.description)
    check(len(heard) >= 3, "the day cursor's keys change the read-out, heard %d times" % len(heard))
    check(len(chart_heard) >= 3 and chart_heard[-1] == chart.description,
          "the focused chart's name follows the day cursor, heard %d times" % len(chart_heard))
    # Each change is told once: a screen reader would speak a second event again.
    repeated = [a for a, b in zip(heard, heard[1:]) if a == b]
    check(not repeated, "each change of the read-out is heard once (%r)" % repeated[:2])
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
finally:
    app_process.terminate()
    try:
        app_process.wait(10)
    except subprocess.TimeoutExpired:
        app_process.kill()

print("atspi_tree: %s" % ("FAILED: " + "; ".join(failures) if failures else "passed"))
sys.exit(1 if failures else 0)
