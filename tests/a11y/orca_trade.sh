#!/usr/bin/env bash
# One trade by keyboard alone with Orca, Debian's screen reader, listening: log in, move to a line, Tab through
# the trade amount and the stakes to Place Trades, press it, record the trade with Ctrl+R in a bookmaker window.
# Then checks what Orca said (its debug log keeps every word it would speak) and what the journal holds.
#
#   orca_trade.sh PROGRAM DATASERVER SCHEMA SEED
#
# Runs the demo data service on a free loopback port, then itself again inside a private session bus
# (dbus-run-session, which starts the accessibility bus) and a virtual X server (xvfb-run). Exits 77 (skipped)
# with the reason where those cannot start here. What Orca said is left in orca_trade.speech in the working
# folder.
set -uo pipefail

readonly USER_NAME=demo PASSWORD=velmora-demo

if [[ ${1:-} != --inside ]]; then
    program=${1:?usage: orca_trade.sh PROGRAM DATASERVER SCHEMA SEED}
    server=${2:?} schema=${3:?} seed=${4:?}
    for tool in orca xdotool xvfb-run dbus-run-session sqlite3; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (tools/setup.sh lists its package)"
            exit 77
        fi
    done
    if ! dbus-run-session -- true 2>/dev/null; then
        echo "SKIP: no private D-Bus session bus can start here"
        exit 77
    fi

    work=$(mktemp -d) || exit 1
    server_pid=
    finish() {
        [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
        rm -rf "$work"
    }
    trap finish EXIT

    "$server" --port 0 --user "$USER_NAME" --password "$PASSWORD" >"$work/server.log" 2>&1 &
    server_pid=$!
    port=
    for ((tries = 0; tries < 100; ++tries)); do
        port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
        [[ -n $port ]] && break
        sleep 0.1
    done
    if [[ -z $port ]]; then
        echo "FAIL: the demo data service did not start:"
        cat "$work/server.log"
        exit 1
    fi
    # The shipped rows, with the bookmaker pages at the address the service runs on.
    if ! { cat "$schema"; sed "s|'http://127\.0\.0\.1:8765/|'http://127.0.0.1:$port/|g" "$seed"; } |
        sqlite3 -bail "$work/main.mdb"; then
        echo "FAIL: main.mdb could not be made from $schema and $seed"
        exit 1
    fi

    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
    # xvfb-run takes the first free display from the number given: a number of its own makes it unlikely that
    # another test starting at the same moment takes the same one.
    dbus-run-session -- xvfb-run -a -n $((200 + RANDOM % 500)) -s '-screen 0 1600x1000x24' \
        "$0" --inside "$program" "http://127.0.0.1:$port/" "$work"
    exit $?
fi

# Inside the session bus and the X server.
program=$2 base_url=$3 work=$4
speech=$PWD/orca_trade.speech
log=$work/orca.log
# A home of its own: the program's settings and journal, Orca's preferences and its lock are kept there.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C.UTF-8

pids=()
failures=0
stop_all() {
    local pid tries alive
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    # Orca does not always end on SIGTERM.
    for ((tries = 0; tries < 30; ++tries)); do
        alive=0
        for pid in "${pids[@]}"; do
            kill -0 "$pid" 2>/dev/null && alive=1
        done
        ((alive)) || break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
# What Orca said is kept; its whole log too when something failed.
trap 'stop_all; said_since 0 >"$speech"; ((failures == 0)) || cat "$log" "$work/orca.out" >"${speech%.speech}.log"' EXIT

if command -v openbox >/dev/null; then
    openbox >"$work/openbox.log" 2>&1 &
    pids+=($!)
fi
# Orca itself, with its debug log written line by line rather than in blocks, so that each word said can be
# waited for as soon as it is said. Speech itself is off: the log keeps every word it would speak.
/usr/bin/python3 -c '
import builtins, runpy, shutil, sys
log = sys.argv[sys.argv.index("--debug-file") + 1]
plain_open = builtins.open
def line_by_line(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return plain_open(file, mode, 1)
    return plain_open(file, mode, *args, **kwargs)
builtins.open = line_by_line
sys.argv[0] = shutil.which("orca")
runpy.run_path(sys.argv[0], run_name="__main__")
' --replace -u "$work/orca-prefs" -d speech -d braille --debug-file "$log" >"$work/orca.out" 2>&1 &
pids+=($!)

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# What Orca has said since line MARK of its log, one utterance a line.
said_since() {
    tail -n "+$(($1 + 1))" "$log" 2>/dev/null |
        perl -ne "print \"\$1\n\" if /SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s*(?:\{'.*)?\$/"
}
mark() {
    wc -l <"$log" 2>/dev/null || echo 0
}
# Waits up to SECONDS for Orca to say something matching the extended REGEX after line MARK; prints the match.
wait_said() {
    local from=$1 regex=$2 seconds=$3 found
    local until=$((SECONDS + seconds))
    while ((SECONDS <= until)); do
        found=$(said_since "$from" | grep -E -m 1 -- "$regex")
        if [[ -n $found ]]; then
            printf '%s\n' "$found"
            return 0
        fi
        sleep 0.3
    done
    return 1
}
# Presses the keys, then waits for Orca to say REGEX about them; fails with what it said instead.
press_and_hear() {
    local regex=$1 seconds=$2 from heard
    shift 2
    from=$(mark)
    xdotool key --delay 150 "$@"
    if heard=$(wait_said "$from" "$regex" "$seconds"); then
        printf '%s\n' "$heard"
        return 0
    fi
    fail "after $*, Orca never said /$regex/; it said: $(said_since "$from" | tr '\n' '|')"
    return 1
}
window_named() {
    local name=$1 seconds=$2 id
    local until=$((SECONDS + seconds))
    while ((SECONDS <= until)); do
        id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)
        [[ -n $id ]] && printf '%s\n' "$id" && return 0
        sleep 0.3
    done
    return 1
}
bring_forward() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
}
give_up() {
    fail "$*"
    exit 1
}

for ((tries = 0; tries < 100; ++tries)); do
    grep -q 'Startup complete' "$log" 2>/dev/null && break
    sleep 0.2
done
grep -q 'Startup complete' "$log" 2>/dev/null || {
    cat "$work/orca.out"
    give_up "Orca did not start"
}

"$program" "$base_url" "$work/main.mdb" >"$work/program.log" 2>&1 &
pids+=($!)

# Log in, once the program has joined the accessibility bus (slow on a busy machine).
login=$(window_named '^Member Login$' 30) || give_up "no login window appeared: $(cat "$work/program.log")"
joined=$((SECONDS + 45))
until grep -qi 'children-changed:add .*application | velmora' "$log" || ((SECONDS > joined)); do
    sleep 0.3
done
grep -qi 'children-changed:add .*application | velmora' "$log" ||
    give_up "the program never appeared on the accessibility bus: $(cat "$work/program.log")"
echo "on the bus after ${SECONDS}s"
bring_forward "$login"
wait_said 0 '^User ?name' 15 >/dev/null || fail "the login window did not say its user name field"
xdotool type --delay 20 "$USER_NAME"
xdotool key Tab
xdotool type --delay 20 "$PASSWORD"
xdotool key Return

# The main window, then Tab to the list of lines.
main=$(window_named '^Velmora V[0-9.]* - ' 30) || give_up "no main window after logging in"
bring_forward "$main"
sleep 1 # the first lines arrive
in_list=0
for ((tabs = 0; tabs < 4 && !in_list; ++tabs)); do
    from=$(mark)
    xdotool key Tab
    wait_said "$from" '^Arbitrage lines' 3 >/dev/null && in_list=1
done
((in_list)) || give_up "Tab did not reach the list of lines: $(said_since 0 | tr '\n' '|')"

# Moving to a line reads it whole, each figure with its column's name. Down to the first line with a split
# (half a percent or more; a figure shown as 0.5 may be just under it).
line=
for ((moves = 0; moves < 30; ++moves)); do
    from=$(mark)
    xdotool key Down
    if ! wait_said "$from" '^Odds D: ' 10 >/dev/null; then
        fail "moving to a line did not read it to its last odds: $(said_since "$from" | tr '\n' '|')"
        break
    fi
    line=$(said_since "$from")
    arbitrage=$(sed -n 's/^Arbitrage: \([0-9.]*\)\.$/\1/p' <<<"$line" | head -n 1)
    [[ -n $arbitrage ]] && awk -v a="$arbitrage" 'BEGIN { exit !(a > 0.5) }' && break
done
for column in Arbitrage Sport Date 'Bookmaker A' 'Player A' 'Odds A' 'Bookmaker B' 'Player B' 'Odds B'; do
    grep -qE "^$column: [^ ]" <<<"$line" || fail "the line was read without \"$column: ...\": $(tr '\n' '|' <<<"$line")"
done
bookmaker_a=$(sed -n 's/^Bookmaker A: \(.*\)\.$/\1/p' <<<"$line" | head -n 1)
bookmaker_b=$(sed -n 's/^Bookmaker B: \(.*\)\.$/\1/p' <<<"$line" | head -n 1)
player_a=$(sed -n 's/^Player A: \(.*\)\.$/\1/p' <<<"$line" | head -n 1)
player_b=$(sed -n 's/^Player B: \(.*\)\.$/\1/p' <<<"$line" | head -n 1)
two_way=0
grep -qE '^Odds D: NA\.?$' <<<"$line" && two_way=1

# Tab leaves the list for the trade amount, then each stake with its bookmaker and its profit.
press_and_hear '^Trade amount' 10 Tab >/dev/null || give_up "Tab did not leave the list for the trade amount"
stake_heard() { # SIDE BOOKMAKER PLAYER: sets stake to the figure Orca read
    local bookmaker=$2 player=$3 from heard
    stake=
    from=$(mark)
    xdotool key Tab
    if ! wait_said "$from" "^Profit if .* wins" 10 >/dev/null; then
        fail "the stake on $1 was not read with its profit: $(said_since "$from" | tr '\n' '|')"
        return
    fi
    sleep 0.3
    heard=$(said_since "$from")
    # Names as read in the line lost a closing full stop to the reading's own.
    grep -F "Stake on $bookmaker" <<<"$heard" | grep -qE '^Stake on .*[^ ] text\.$' ||
        fail "the stake on $1 was not named by its bookmaker $bookmaker: $(tr '\n' '|' <<<"$heard")"
    grep -F "Profit if $player" <<<"$heard" | grep -qE ' wins: -?[0-9]+(\.[0-9]+)?\.?$' ||
        fail "the stake on $1 did not say the profit if $player wins: $(tr '\n' '|' <<<"$heard")"
    stake=$(grep -E -m 1 '^[0-9]+(\.[0-9]+)?$' <<<"$heard")
    [[ -n $stake ]] || fail "the stake on $1 was not read as a figure: $(tr '\n' '|' <<<"$heard")"
}
stake_heard A "$bookmaker_a" "$player_a"
stake_a=$stake
stake_heard B "$bookmaker_b" "$player_b"
stake_b=$stake
# A two-way line has no draw stake to stop at.
((two_way)) || press_and_hear '^Stake on the draw' 10 Tab >/dev/null
press_and_hear '^Place trades push button' 10 Tab >/dev/null || give_up "Tab did not reach Place Trades"

# Place Trades opens the two bookmaker windows; Ctrl+R in one records the trade.
xdotool key space
window=$(window_named "^$bookmaker_a\$" 30) || give_up "Place Trades opened no window for $bookmaker_a"
sleep 2 # the windows fill in
bring_forward "$window"
press_and_hear 'Recorded in the journal as trade [0-9]+' 20 ctrl+r >/dev/null ||
    give_up "Ctrl+R in the window of $bookmaker_a did not say the trade was recorded"
xdotool key Return

# The journal holds the stakes Orca read.
journal=$(find "$HOME" -name '*.sqlite' -print -quit)
if [[ -z $journal ]]; then
    fail "the program left no journal in its data folder"
else
    recorded=$(sqlite3 "$journal" "SELECT bookmaker || '=' || stake FROM journal_leg ORDER BY position" | tr '\n' ' ')
    [[ $recorded == "$bookmaker_a=$stake_a $bookmaker_b=$stake_b "* ]] ||
        fail "the journal holds \"$recorded\", while Orca read $bookmaker_a=$stake_a $bookmaker_b=$stake_b"
fi

echo "Orca read the line, the stakes ($bookmaker_a $stake_a, $bookmaker_b $stake_b) and the recording; its words" \
    "are in $speech"
((failures == 0))
