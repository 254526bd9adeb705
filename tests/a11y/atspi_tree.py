#!/usr/bin/env python3
"""Starts the windows program given on the command line and reads it through AT-SPI, as a screen reader does.

Prints every accessible object of every window with its role and name, then checks that each control a user
can operate has a name, that the names say what the controls are for, and that the list of lines shows a
screen reader only its shown columns. Runs inside a private session bus and a virtual X server
(atspi_check.sh); exits 77 when the accessibility bus cannot be reached.
"""

import subprocess
import sys
import time

import pyatspi

OPERABLE = {"push button", "radio button", "check box", "toggle button", "text", "password text", "table",
            "combo box", "spin button", "slider", "list", "entry"}
# Subtrees that are not the program's controls: the bookmaker's web page.
NOT_WALKED = {"Bookmaker's site"}

EXPECTED = {
    "Member Login": ["User name", "Password", "Log in", "Cancel"],
    "Velmora V1.6 - Test Lines": [
        "Options", "Exit", "Arbitrage lines", "Trade amount", "Stake on Alpha Bet", "Stake on Omega",
        "Stake on the draw", "Profit if Team A wins: 18.68", "Profit if Team B wins: 18.67", "Place trades"],
    "Options": ["Refresh rate in minutes", "Default amount to trade", "Arbitrage level", "Inclusion list",
                "Exclusion list", "Exclude the selected bookmaker", "Include the selected bookmaker", "Save",
                "Cancel"],
    "Alpha Bet": ["Total traded", "Show the window of Omega", "MAX: all profit if Team A wins",
                  "MAX: all profit if Team B wins", "Stake on Alpha Bet: 246.99", "Stake on Omega: 253.01",
                  "Profit if Team A wins: 18.68", "Max place on Alpha Bet", "Max place on Omega"],
    "Omega": ["Total traded", "Show the window of Alpha Bet", "MAX: all profit if Team B wins",
              "MAX: all profit if Team A wins", "Stake on Omega: 253.01"],
    "Trade journal - Velmora": [
        "Only trades recorded within the dates", "Recorded from date", "Recorded up to date", "Bookmaker filter",
        "State filter", "Recorded trades and their legs", "Turnover and net result per bookmaker",
        "Trades, turnover and realised profit per month", "All bookmakers", "All states", "Settle the trade by the outcome that won",
        "Void the selected leg: its stake comes back", "Edit the odds, commission or stake of the selected leg",
        "Delete the selected trade", "Bring back the trade deleted last", "Export the trades shown to a CSV file",
        "Back up the journal to a file"],
    "Stake planner - Velmora": [
        "Odds on Alpha Bet", "Commission on Alpha Bet", "Stake step on Alpha Bet", "Lock the stake on Alpha Bet",
        "Copy the stake on Alpha Bet", "Odds on Omega", "Copy the stake on Omega", "Total to stake",
        "Where the profit goes", "Record trade"],
}
GRID_COLUMNS = ["Arbitrage", "Sport", "Date", "Bookmaker A", "Player A", "Odds A", "Bookmaker B", "Player B",
                "Odds B", "Draw", "Odds D"]
HIDDEN_TEXTS = ["http://alpha.example/", "https://omega.example/bet?x=1"]

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def children(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(acc, depth, out):
    role, name = acc.getRoleName(), acc.name or ""
    out.append((depth, role, name, acc))
    if name in NOT_WALKED:
        out.append((depth + 1, "(page content)", "not walked", None))
        return
    for child in children(acc):
        walk(child, depth + 1, out)


def find_application(pid, deadline):
    desktop = pyatspi.Registry.getDesktop(0)
    while time.time() < deadline:
        for app in children(desktop):
            try:
                if app.get_process_id() == pid and app.childCount >= len(EXPECTED):
                    return app
            except Exception:  # an application leaving the bus while we look
                continue
        time.sleep(0.2)
    return None


def check_grid(grid):
    table = grid.queryTable()
    if table.nColumns != len(GRID_COLUMNS):
        fail("the list shows a screen reader %d columns, not the %d it shows" % (table.nColumns, len(GRID_COLUMNS)))
    titles = [table.getColumnHeader(c).name if table.getColumnHeader(c) else None for c in range(table.nColumns)]
    if titles != GRID_COLUMNS:
        fail("the list's column headers are %r" % titles)
    if table.nRows != 2:
        fail("the list has %d rows for a screen reader, not 2" % table.nRows)
    first = [table.getAccessibleAt(0, c).name for c in range(table.nColumns)]
    if first[3:5] != ["Bookmaker A: Alpha Bet", "Player A: Team A"]:
        fail("the first line reads %r" % first)
    out = []
    walk(grid, 0, out)
    leaked = [name for _, _, name, _ in out if name in HIDDEN_TEXTS]
    if leaked:
        fail("hidden columns reach the tree: %r" % leaked)
    headers = sum(1 for _, role, _, _ in out if role in ("column header", "table column header"))
    if headers != len(GRID_COLUMNS):
        fail("the list has %d column headers in the tree" % headers)


def main():
    program = sys.argv[1]
    proc = subprocess.Popen([program], stdout=subprocess.PIPE, text=True)
    try:
        line = proc.stdout.readline().strip()
        if line != "ready":
            fail("the windows program did not start (%r, status %s)" % (line, proc.poll()))
            return 1
        try:
            pyatspi.Registry.getDesktop(0)
        except Exception as error:
            print("SKIP: the accessibility bus cannot be reached: %s" % error)
            return 77
        app = find_application(proc.pid, time.time() + 30)
        if app is None:
            fail("the program's windows never appeared on the accessibility bus")
            return 1

        windows = {}
        for window in children(app):
            out = []
            walk(window, 0, out)
            windows[window.name] = out
            print()
            for depth, role, name, _ in out:
                print("%s%s: %r" % ("  " * depth, role, name))

        for title, names in EXPECTED.items():
            out = windows.get(title)
            if out is None:
                fail("no window %r on the bus (found %r)" % (title, sorted(windows)))
                continue
            # A screen reader announces a window by its title when the role says it is one.
            if out[0][1] not in ("frame", "dialog"):
                fail("window %r reads as a %s" % (title, out[0][1]))
            inner_frames = [name for depth, role, name, _ in out if depth > 0 and role == "frame"]
            if inner_frames:
                fail("window %r holds panels that read as windows: %r" % (title, inner_frames))
            found = {name for _, _, name, _ in out}
            for name in names:
                if name not in found:
                    fail("window %r has no control named %r" % (title, name))
            for depth, role, name, _ in out:
                if depth > 0 and role in OPERABLE and not name.strip():
                    fail("window %r has a %s without a name" % (title, role))
            grids = [acc for _, role, name, acc in out if role == "table" and name == "Arbitrage lines"]
            if title.startswith("Velmora"):
                if len(grids) != 1:
                    fail("the main window has %d lists named 'Arbitrage lines'" % len(grids))
                else:
                    check_grid(grids[0])
        print()
        print("%d windows read, %d failures" % (len(windows), len(failures)))
        return 1 if failures else 0
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()


if __name__ == "__main__":
    sys.exit(main())
