<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>The trade was not recorded: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded in the journal as trade %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded in the journal as trade %1: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Already recorded as trade %1 at %2. Record again?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the MAX split, all profit if %1 wins</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>app::LoginDialog</name>
    <message>
        <source>The data server&apos;s redirect was not followed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::BookmakerWindow</name>
    <message>
        <source>Record trade in journal</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::Browser</name>
    <message>
        <source>This page cannot be shown: the web browser component could not be loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading %1…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::JournalModel</name>
    <message>
        <source>No.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sport</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Players / bookmaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Odds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comm. %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Expected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Profit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::JournalWindow</name>
    <message>
        <source>Trade journal - Velmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded trades and their legs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read only: %1. The trades are shown as they stand; settling, voiding, editing, deleting and recording are off until the file can be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Recorded from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only trades recorded within the dates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded from date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recorded up to date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Bookmaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bookmaker filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;State</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>State filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All states</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Void</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Se&amp;ttle: who won?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settle the trade by the outcome that won</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settle: who won?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Void leg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Void the selected leg: its stake comes back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit leg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the odds, commission or stake of the selected leg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete trade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected trade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring back the trade deleted last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xport CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export the trades shown to a CSV file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up &amp;journal…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up the journal to a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Realised profit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stakes still open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Realised profit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stakes still open:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per bookmaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bookmaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turnover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Net</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turnover and net result per bookmaker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Per month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trades</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Realised</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trades, turnover and realised profit per month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All bookmakers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 trades, %3 legs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 won</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trade %1 settled: %2 won.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The leg at %1 of trade %2 is void: its stake comes back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trade %1: the leg is changed and its figures worked out again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete trade %1 (%2) with its %3 legs from the journal?

Undo delete brings it back until the next deletion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trade %1 deleted. Undo delete (Ctrl+Z) brings it back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trade %1 is back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export the journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported %1 trades to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back up the journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SQLite databases (*.sqlite)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The journal is backed up to %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>Trade journal…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ui::NumericEdit</name>
    <message>
        <source>An amount: digits and one decimal point, at most two decimals (750.50)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digits only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
