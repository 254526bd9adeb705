#!/usr/bin/env bash
# Reads the program's windows through the accessibility bus, as a screen reader does: a private session bus
# (dbus-run-session), a virtual X server (xvfb-run) and a walk of the AT-SPI tree (tests/a11y/atspi_tree.py).
# Exits 77 (skipped) with the reason where the buses or the X server cannot start here.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${1:?usage: atspi_check.sh PROGRAM}

# Debian's interpreter, which python3-pyatspi installs into, whatever python3 comes first on the PATH.
python=/usr/bin/python3
[[ -x $python ]] || python=$(command -v python3 || true)
if [[ -z $python ]]; then
    echo "SKIP: python3 is not installed"
    exit 77
fi
for tool in dbus-run-session xvfb-run; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (tools/setup.sh lists its package)"
        exit 77
    fi
done
if ! "$python" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed (tools/setup.sh lists it)"
    exit 77
fi
if ! dbus-run-session -- true 2>/dev/null; then
    echo "SKIP: no private D-Bus session bus can start here"
    exit 77
fi

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
exec dbus-run-session -- xvfb-run -a -s '-screen 0 1600x1000x24' "$python" "$here/atspi_tree.py" "$program"
