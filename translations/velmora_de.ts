<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QObject</name>
    <message>
        <source>The trade was not recorded: %1</source>
        <translation>Die Wette wurde nicht erfasst: %1</translation>
    </message>
    <message>
        <source>Recorded in the journal as trade %1.</source>
        <translation>Im Journal als Wette %1 erfasst.</translation>
    </message>
    <message>
        <source>Recorded in the journal as trade %1: %2.</source>
        <translation>Im Journal als Wette %1 erfasst: %2.</translation>
    </message>
    <message>
        <source>Already recorded as trade %1 at %2. Record again?</source>
        <translation>Bereits um %2 als Wette %1 erfasst. Erneut erfassen?</translation>
    </message>
    <message>
        <source>the MAX split, all profit if %1 wins</source>
        <translation>die MAX-Aufteilung, der ganze Gewinn bei Sieg von %1</translation>
    </message>
    <message>
        <source>Trade %1 is settled: the leg at %2 stays as it is</source>
        <translation>Wette %1 ist abgerechnet: die Teilwette bei %2 bleibt, wie sie ist</translation>
    </message>
    <message>
        <source>The leg at %1 of trade %2 is rejected already</source>
        <translation>Die Teilwette bei %1 von Wette %2 ist bereits abgelehnt</translation>
    </message>
    <message>
        <source>The leg at %1 of trade %2 is void</source>
        <translation>Die Teilwette bei %1 von Wette %2 ist storniert</translation>
    </message>
    <message>
        <source>The leg at %1 of trade %2 is already placed; correct it in the journal (Ctrl+J)</source>
        <translation>Die Teilwette bei %1 von Wette %2 ist bereits platziert; korrigieren Sie sie im Journal (Strg+J)</translation>
    </message>
    <message>
        <source>Record the trade first (Ctrl+R): the journal has no leg at %1 for this line</source>
        <translation>Erfassen Sie zuerst die Wette (Strg+R): Das Journal hat für diese Linie keine Teilwette bei %1</translation>
    </message>
    <message>
        <source>Mark the leg at %1 of trade %2 (%3) rejected? Its stake stays in the account.</source>
        <translation>Die Teilwette bei %1 von Wette %2 (%3) als abgelehnt markieren? Ihr Einsatz bleibt auf dem Konto.</translation>
    </message>
    <message>
        <source>The leg was not marked: %1</source>
        <translation>Die Teilwette wurde nicht markiert: %1</translation>
    </message>
</context>
<context>
    <name>app::DatabaseLocation</name>
    <message>
        <source>Cannot create the database %1: %2</source>
        <translation>Die Datenbank %1 kann nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>cannot read %1 (%2)</source>
        <translation>%1 ist nicht lesbar (%2)</translation>
    </message>
    <message>
        <source>the shipped scripts fail: %1</source>
        <translation>die mitgelieferten Skripte schlagen fehl: %1</translation>
    </message>
    <message>
        <source>cannot make the folder %1</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Velmora keeps its lines, bookmakers and settings in
%1

This file was made now, with the shipped bookmakers and settings.</source>
        <translation>Velmora speichert seine Linien, Buchmacher und Einstellungen in
%1

Diese Datei wurde soeben angelegt, mit den mitgelieferten Buchmachern und Einstellungen.</translation>
    </message>
</context>
<context>
    <name>app::LoginDialog</name>
    <message>
        <source>The data server&apos;s redirect was not followed: %1.</source>
        <translation>Der Weiterleitung des Datenservers wurde nicht gefolgt: %1.</translation>
    </message>
    <message>
        <source>Member Login</source>
        <translation>Mitglieder-Anmeldung</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Connecting to the data service…</source>
        <translation>Verbindung zum Datendienst …</translation>
    </message>
    <message>
        <source>Login Failed!</source>
        <translation>Anmeldung fehlgeschlagen!</translation>
    </message>
    <message>
        <source>Connection error: Can not connect to data server!</source>
        <translation>Verbindungsfehler: Keine Verbindung zum Datenserver möglich!</translation>
    </message>
    <message>
        <source>Your username or password was incorrect!</source>
        <translation>Benutzername oder Passwort ist falsch!</translation>
    </message>
</context>
<context>
    <name>app::Session</name>
    <message>
        <source>The journal and the planner&apos;s remembered terms are off until the file is mended or moved away, and new lines are marked for this run only.</source>
        <translation>Das Journal und die gemerkten Konditionen des Planers sind abgeschaltet, bis die Datei repariert oder verschoben ist, und neue Linien werden nur für diese Sitzung markiert.</translation>
    </message>
    <message>
        <source>The journal shows its trades as they stand, but cannot record, settle, void, edit or delete them; the planner&apos;s terms are not kept and new lines are marked for this run only.</source>
        <translation>Das Journal zeigt seine Wetten unverändert, kann sie aber weder erfassen, abrechnen, stornieren, bearbeiten noch löschen; die Konditionen des Planers werden nicht gespeichert und neue Linien nur für diese Sitzung markiert.</translation>
    </message>
    <message>
        <source>The line history cannot be kept, so the lines are marked for this run only: %1</source>
        <translation>Der Linienverlauf kann nicht gespeichert werden, daher werden die Linien nur für diese Sitzung markiert: %1</translation>
    </message>
    <message>
        <source>The accounts cannot be read, so lines at closed accounts are listed: </source>
        <translation>Die Konten können nicht gelesen werden, daher werden Linien bei geschlossenen Konten gelistet: </translation>
    </message>
    <message>
        <source>Trade %1 is no longer in the journal.</source>
        <translation>Wette %1 ist nicht mehr im Journal.</translation>
    </message>
</context>
<context>
    <name>app::SingleInstance</name>
    <message>
        <source>Cannot make the data folder %1</source>
        <translation>Der Datenordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot lock the data folder %1</source>
        <translation>Der Datenordner %1 kann nicht gesperrt werden</translation>
    </message>
</context>
<context>
    <name>app::Startup</name>
    <message>
        <source>Cannot open the database %1: it is not a file</source>
        <translation>Die Datenbank %1 kann nicht geöffnet werden: sie ist keine Datei</translation>
    </message>
    <message>
        <source>Cannot open the database %1: the file does not exist</source>
        <translation>Die Datenbank %1 kann nicht geöffnet werden: die Datei existiert nicht</translation>
    </message>
</context>
<context>
    <name>feed::HttpClient</name>
    <message>
        <source>The request to the data server was cancelled</source>
        <translation>Die Anfrage an den Datenserver wurde abgebrochen</translation>
    </message>
    <message>
        <source>Cannot reach the data server: %1</source>
        <translation>Der Datenserver ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>Cannot reach the data server: it redirected to an address that cannot be followed (%1)</source>
        <translation>Der Datenserver ist nicht erreichbar: er leitete an eine Adresse weiter, der nicht gefolgt werden kann (%1)</translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation>zu viele Weiterleitungen</translation>
    </message>
    <message>
        <source>A request to the data server is still running</source>
        <translation>Eine Anfrage an den Datenserver läuft noch</translation>
    </message>
    <message>
        <source>the answer did not arrive in full</source>
        <translation>die Antwort kam nicht vollständig an</translation>
    </message>
    <message>
        <source>no complete answer came within %1 seconds</source>
        <translation>binnen %1 Sekunden kam keine vollständige Antwort</translation>
    </message>
    <message>
        <source>nothing arrived for %1 seconds</source>
        <translation>%1 Sekunden lang kam nichts an</translation>
    </message>
    <message>
        <source>The data server sent no HTTP answer</source>
        <translation>Der Datenserver sandte keine HTTP-Antwort</translation>
    </message>
    <message>
        <source>the new address is not a valid web address</source>
        <translation>die neue Adresse ist keine gültige Webadresse</translation>
    </message>
    <message>
        <source>the new address is a %1: address, and only http: and https: are followed</source>
        <translation>die neue Adresse ist eine %1:-Adresse, und nur http: und https: wird gefolgt</translation>
    </message>
    <message>
        <source>it leads from a secure https: address to a plain http: one, which others could read on the way</source>
        <translation>sie führt von einer sicheren https:-Adresse zu einer einfachen http:-Adresse, die andere unterwegs mitlesen könnten</translation>
    </message>
    <message>
        <source>the new address names no server</source>
        <translation>die neue Adresse nennt keinen Server</translation>
    </message>
    <message>
        <source>The data server&apos;s address is not a valid web address: %1</source>
        <translation>Die Adresse des Datenservers ist keine gültige Webadresse: %1</translation>
    </message>
</context>
<context>
    <name>feed::RefreshCycle</name>
    <message>
        <source>Refreshing...</source>
        <translation>Aktualisiere...</translation>
    </message>
    <message>
        <source>Failed at %1, next try in %2</source>
        <translation>Fehlgeschlagen um %1, nächster Versuch in %2</translation>
    </message>
</context>
<context>
    <name>journal::Accounts</name>
    <message>
        <source>%1: &apos;%2&apos; is not a number</source>
        <translation>%1: „%2“ ist keine Zahl</translation>
    </message>
    <message>
        <source>An account needs its bookmaker&apos;s name</source>
        <translation>Ein Konto braucht den Namen seines Buchmachers</translation>
    </message>
    <message>
        <source>Largest stake</source>
        <translation>Höchsteinsatz</translation>
    </message>
    <message>
        <source>Commission</source>
        <translation>Provision</translation>
    </message>
    <message>
        <source>Commission must be from 0 to 100 %</source>
        <translation>Die Provision muss zwischen 0 und 100 % liegen</translation>
    </message>
    <message>
        <source>Stake step</source>
        <translation>Einsatzschritt</translation>
    </message>
    <message>
        <source>A ledger entry needs its date</source>
        <translation>Eine Buchung braucht ihr Datum</translation>
    </message>
    <message>
        <source>%1 is the base currency: its rate is always 1</source>
        <translation>%1 ist die Basiswährung: ihr Kurs ist immer 1</translation>
    </message>
    <message>
        <source>A rate needs its date</source>
        <translation>Ein Kurs braucht sein Datum</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Kurs</translation>
    </message>
    <message>
        <source>Currency: &apos;%1&apos; is not a code of three letters (EUR, USD, GBP)</source>
        <translation>Währung: „%1“ ist kein Code aus drei Buchstaben (EUR, USD, GBP)</translation>
    </message>
    <message>
        <source>%1 must be above 0</source>
        <translation>%1 muss über 0 liegen</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>Amount: &apos;%1&apos; is not in whole cents</source>
        <translation>Betrag: „%1“ ist nicht in ganzen Cent</translation>
    </message>
    <message>
        <source>Amount must not be 0</source>
        <translation>Der Betrag darf nicht 0 sein</translation>
    </message>
    <message>
        <source>Amount of a %1 must be above 0; an adjustment may take money out</source>
        <translation>Der Betrag einer %1 muss über 0 liegen; eine Korrektur darf Geld abziehen</translation>
    </message>
    <message>
        <source>Amount: &apos;%1&apos; is too large</source>
        <translation>Betrag: „%1“ ist zu groß</translation>
    </message>
    <message>
        <source>Changing the base currency</source>
        <translation>Ändern der Basiswährung</translation>
    </message>
    <message>
        <source>Saving the account at %1</source>
        <translation>Speichern des Kontos bei %1</translation>
    </message>
    <message>
        <source>The account at %1 keeps its currency %2: its ledger and trades are in it. Delete its entries first to change it.</source>
        <translation>Das Konto bei %1 behält seine Währung %2: seine Buchungen und Wetten lauten darauf. Löschen Sie zuerst seine Buchungen, um sie zu ändern.</translation>
    </message>
    <message>
        <source>Adding a ledger entry at %1</source>
        <translation>Anlegen einer Buchung bei %1</translation>
    </message>
    <message>
        <source>Changing ledger entry %1</source>
        <translation>Ändern der Buchung %1</translation>
    </message>
    <message>
        <source>Ledger entry %1 is no longer there</source>
        <translation>Buchung %1 ist nicht mehr vorhanden</translation>
    </message>
    <message>
        <source>Deleting ledger entry %1</source>
        <translation>Löschen der Buchung %1</translation>
    </message>
    <message>
        <source>Bringing back the ledger entry deleted last</source>
        <translation>Wiederherstellen der zuletzt gelöschten Buchung</translation>
    </message>
    <message>
        <source>Keeping the rate of %1</source>
        <translation>Speichern des Kurses von %1</translation>
    </message>
    <message>
        <source>Removing the rate of %1</source>
        <translation>Entfernen des Kurses von %1</translation>
    </message>
    <message>
        <source>Reading the accounts</source>
        <translation>Lesen der Konten</translation>
    </message>
    <message>
        <source>Reading the account at %1</source>
        <translation>Lesen des Kontos bei %1</translation>
    </message>
</context>
<context>
    <name>journal::Journal</name>
    <message>
        <source>Leg %1: %2</source>
        <translation>Teilwette %1: %2</translation>
    </message>
    <message>
        <source>A trade needs at least one leg</source>
        <translation>Eine Wette braucht mindestens eine Teilwette</translation>
    </message>
    <message>
        <source>Leg %1: the bookmaker is missing</source>
        <translation>Teilwette %1: der Buchmacher fehlt</translation>
    </message>
    <message>
        <source>Recording the trade %1</source>
        <translation>Erfassen der Wette %1</translation>
    </message>
    <message>
        <source>Trade %1 is no longer in the journal</source>
        <translation>Wette %1 ist nicht mehr im Journal</translation>
    </message>
    <message>
        <source>Changing a leg</source>
        <translation>Ändern einer Teilwette</translation>
    </message>
    <message>
        <source>That leg is no longer in the journal</source>
        <translation>Diese Teilwette ist nicht mehr im Journal</translation>
    </message>
    <message>
        <source>Settling trade %1</source>
        <translation>Abrechnen der Wette %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not an outcome of trade %2</source>
        <translation>„%1“ ist kein Ausgang der Wette %2</translation>
    </message>
    <message>
        <source>Voiding a leg</source>
        <translation>Stornieren einer Teilwette</translation>
    </message>
    <message>
        <source>Deleting trade %1</source>
        <translation>Löschen der Wette %1</translation>
    </message>
    <message>
        <source>Bringing back the trade deleted last</source>
        <translation>Wiederherstellen der zuletzt gelöschten Wette</translation>
    </message>
    <message>
        <source>Reading the journal</source>
        <translation>Lesen des Journals</translation>
    </message>
    <message>
        <source>Reading trade %1</source>
        <translation>Lesen der Wette %1</translation>
    </message>
    <message>
        <source>Backing up the journal</source>
        <translation>Sichern des Journals</translation>
    </message>
    <message>
        <source>Trade %1 is settled: its legs stay as they are</source>
        <translation>Wette %1 ist abgerechnet: ihre Teilwetten bleiben, wie sie sind</translation>
    </message>
    <message>
        <source>That leg is void</source>
        <translation>Diese Teilwette ist storniert</translation>
    </message>
    <message>
        <source>The accepted odds &apos;%1&apos; are not a number</source>
        <translation>Die angenommene Quote „%1“ ist keine Zahl</translation>
    </message>
    <message>
        <source>The accepted odds must be above 1</source>
        <translation>Die angenommene Quote muss über 1 liegen</translation>
    </message>
    <message>
        <source>The accepted stake &apos;%1&apos; is not a number</source>
        <translation>Der angenommene Einsatz „%1“ ist keine Zahl</translation>
    </message>
    <message>
        <source>The accepted stake must be above 0</source>
        <translation>Der angenommene Einsatz muss über 0 liegen</translation>
    </message>
    <message>
        <source>The accepted stake must be in whole cents</source>
        <translation>Der angenommene Einsatz muss in ganzen Cent sein</translation>
    </message>
    <message>
        <source>Marking a leg placed</source>
        <translation>Markieren einer Teilwette als platziert</translation>
    </message>
    <message>
        <source>Marking a leg rejected</source>
        <translation>Markieren einer Teilwette als abgelehnt</translation>
    </message>
    <message>
        <source>Re-planning trade %1</source>
        <translation>Neuplanen der Wette %1</translation>
    </message>
    <message>
        <source>The leg at %1 is no longer to place: only planned legs can be re-planned</source>
        <translation>Die Teilwette bei %1 ist nicht mehr zu platzieren: nur geplante Teilwetten lassen sich neu planen</translation>
    </message>
    <message>
        <source>Leg %1 at %2: %3</source>
        <translation>Teilwette %1 bei %2: %3</translation>
    </message>
</context>
<context>
    <name>store::LineModel</name>
    <message>
        <source>Arbitrage</source>
        <translation>Arbitrage</translation>
    </message>
    <message>
        <source>Sport</source>
        <translation>Sportart</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Bookmaker A</source>
        <translation>Buchmacher A</translation>
    </message>
    <message>
        <source>Player A</source>
        <translation>Spieler A</translation>
    </message>
    <message>
        <source>Odds A</source>
        <translation>Quote A</translation>
    </message>
    <message>
        <source>Bookmaker B</source>
        <translation>Buchmacher B</translation>
    </message>
    <message>
        <source>Player B</source>
        <translation>Spieler B</translation>
    </message>
    <message>
        <source>Odds B</source>
        <translation>Quote B</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Remis</translation>
    </message>
    <message>
        <source>Odds D</source>
        <translation>Quote X</translation>
    </message>
</context>
<context>
    <name>store::LocalDatabase</name>
    <message>
        <source>it holds tables of its own (%1) and no schema version of this program</source>
        <translation>sie enthält eigene Tabellen (%1) und keine Schemaversion dieses Programms</translation>
    </message>
    <message>
        <source>its table %1 is missing</source>
        <translation>ihre Tabelle %1 fehlt</translation>
    </message>
    <message>
        <source>its table %1 is not the one this program writes</source>
        <translation>ihre Tabelle %1 ist nicht die, die dieses Programm schreibt</translation>
    </message>
    <message>
        <source>it already holds a table %1 of another shape</source>
        <translation>sie enthält bereits eine Tabelle %1 anderer Gestalt</translation>
    </message>
    <message>
        <source>%1 was written by a newer version of the program (schema %2; this one knows %3). It is left as it is. Use that version, or move the file away and start this one again to begin a new journal.</source>
        <translation>%1 wurde von einer neueren Version des Programms geschrieben (Schema %2; diese kennt %3). Die Datei bleibt, wie sie ist. Verwenden Sie jene Version, oder verschieben Sie die Datei und starten Sie diese erneut, um ein neues Journal zu beginnen.</translation>
    </message>
    <message>
        <source>%1 is not this program&apos;s database: %2. It is left as it is. Move it away (or rename it) and start the program again: a new one is then made.</source>
        <translation>%1 ist nicht die Datenbank dieses Programms: %2. Die Datei bleibt, wie sie ist. Verschieben (oder umbenennen) Sie sie und starten Sie das Programm erneut: dann wird eine neue angelegt.</translation>
    </message>
    <message>
        <source>Cannot create the data folder %1</source>
        <translation>Der Datenordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Opening the program&apos;s own database</source>
        <translation>Öffnen der programmeigenen Datenbank</translation>
    </message>
    <message>
        <source>%1 is read-only</source>
        <translation>%1 ist schreibgeschützt</translation>
    </message>
    <message>
        <source>%1 cannot be written</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1 is of an older version of the program (schema %2) and must be brought up to date, which needs writing to it: %3. Nothing is changed. %4</source>
        <translation>%1 stammt von einer älteren Version des Programms (Schema %2) und muss aktualisiert werden, wozu sie geschrieben werden muss: %3. Nichts wurde geändert. %4</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>its folder is read-only</source>
        <translation>ihr Ordner ist schreibgeschützt</translation>
    </message>
    <message>
        <source>the file was moved or deleted while the program had it open</source>
        <translation>die Datei wurde verschoben oder gelöscht, während das Programm sie geöffnet hatte</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>another program holds the file</source>
        <translation>ein anderes Programm hält die Datei</translation>
    </message>
    <message>
        <source>the file or the journal files beside it cannot be opened (is its folder read-only, or gone?)</source>
        <translation>die Datei oder die Journaldateien daneben lassen sich nicht öffnen (ist ihr Ordner schreibgeschützt oder verschwunden?)</translation>
    </message>
    <message>
        <source>the system does not let the program use the file</source>
        <translation>das System lässt das Programm die Datei nicht benutzen</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>der Datenträger ließ sich nicht lesen oder beschreiben</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>die Datei ist beschädigt</translation>
    </message>
    <message>
        <source>the file is not a database</source>
        <translation>die Datei ist keine Datenbank</translation>
    </message>
    <message>
        <source>the computer ran out of memory</source>
        <translation>dem Rechner ging der Speicher aus</translation>
    </message>
    <message>
        <source>Make the folder writable for you, then start the program again.</source>
        <translation>Machen Sie den Ordner für sich beschreibbar und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>Free some space on the disk, then try again.</source>
        <translation>Geben Sie Platz auf dem Datenträger frei und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>Make the file and its folder writable for you, then start the program again.</source>
        <translation>Machen Sie die Datei und ihren Ordner für sich beschreibbar und starten Sie das Programm dann erneut.</translation>
    </message>
    <message>
        <source>Close the other program that has it open (a second copy of this one, an SQLite shell, a backup tool), then try again.</source>
        <translation>Schließen Sie das andere Programm, das sie geöffnet hat (eine zweite Kopie dieses Programms, eine SQLite-Shell, ein Sicherungsprogramm), und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>Restore the file from a backup, or move it away and start the program again to begin a new journal.</source>
        <translation>Stellen Sie die Datei aus einer Sicherung wieder her, oder verschieben Sie sie und starten Sie das Programm erneut, um ein neues Journal zu beginnen.</translation>
    </message>
    <message>
        <source>Try again; if it fails again, check the disk and the file.</source>
        <translation>Versuchen Sie es erneut; schlägt es wieder fehl, prüfen Sie den Datenträger und die Datei.</translation>
    </message>
    <message>
        <source>%1 failed on %2: %3. Nothing is changed. %4</source>
        <translation>%1 ist bei %2 fehlgeschlagen: %3. Nichts wurde geändert. %4</translation>
    </message>
</context>
<context>
    <name>store::Store</name>
    <message>
        <source>%1: &apos;%2&apos; is not a valid number</source>
        <translation>%1: „%2“ ist keine gültige Zahl</translation>
    </message>
    <message>
        <source>A bookmaker&apos;s terms need its name</source>
        <translation>Die Konditionen eines Buchmachers brauchen seinen Namen</translation>
    </message>
    <message>
        <source>Commission</source>
        <translation>Provision</translation>
    </message>
    <message>
        <source>Commission must be from 0 to 100 %</source>
        <translation>Die Provision muss zwischen 0 und 100 % liegen</translation>
    </message>
    <message>
        <source>Stake step</source>
        <translation>Einsatzschritt</translation>
    </message>
    <message>
        <source>Stake step must be above 0</source>
        <translation>Der Einsatzschritt muss über 0 liegen</translation>
    </message>
    <message>
        <source>Remembering the terms of %1</source>
        <translation>Speichern der Konditionen von %1</translation>
    </message>
    <message>
        <source>Saving the line history</source>
        <translation>Speichern des Linienverlaufs</translation>
    </message>
    <message>
        <source>The lines show without their marks until it can be saved.</source>
        <translation>Die Linien erscheinen ohne ihre Markierungen, bis er gespeichert werden kann.</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>kein Speicher mehr</translation>
    </message>
    <message>
        <source>Cannot open the database %1: %2</source>
        <translation>Die Datenbank %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot prepare a statement</source>
        <translation>Eine Anweisung kann nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>Cannot back up to %1</source>
        <translation>Sicherung nach %1 nicht möglich</translation>
    </message>
    <message>
        <source>Cannot back up to %1: %2</source>
        <translation>Sicherung nach %1 nicht möglich: %2</translation>
    </message>
    <message>
        <source>text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>eine Zahl</translation>
    </message>
    <message>
        <source>The database %1 has no table %2</source>
        <translation>Die Datenbank %1 hat keine Tabelle %2</translation>
    </message>
    <message>
        <source>The database %1 has no column %2</source>
        <translation>Die Datenbank %1 hat keine Spalte %2</translation>
    </message>
    <message>
        <source>The column %1 of the database %2 is declared %3, but must hold %4</source>
        <translation>Die Spalte %1 der Datenbank %2 ist als %3 deklariert, muss aber %4 enthalten</translation>
    </message>
    <message>
        <source>without a type</source>
        <translation>ohne Typ</translation>
    </message>
    <message>
        <source>Cannot open the database %1: the file does not exist</source>
        <translation>Die Datenbank %1 kann nicht geöffnet werden: die Datei existiert nicht</translation>
    </message>
    <message>
        <source>Cannot open the database %1: it is not a file</source>
        <translation>Die Datenbank %1 kann nicht geöffnet werden: sie ist keine Datei</translation>
    </message>
    <message>
        <source>The refresh was cancelled</source>
        <translation>Die Aktualisierung wurde abgebrochen</translation>
    </message>
    <message>
        <source>Cannot list the lines: %1</source>
        <translation>Die Linien können nicht aufgelistet werden: %1</translation>
    </message>
    <message>
        <source>Cannot read the settings: the table options has no row</source>
        <translation>Die Einstellungen können nicht gelesen werden: die Tabelle options hat keine Zeile</translation>
    </message>
    <message>
        <source>Cannot read the settings: %1</source>
        <translation>Die Einstellungen können nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1</source>
        <translation>Die Einstellungen können nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Cannot save the settings: the table options has no row</source>
        <translation>Die Einstellungen können nicht gespeichert werden: die Tabelle options hat keine Zeile</translation>
    </message>
    <message>
        <source>Cannot list the bookmakers</source>
        <translation>Die Buchmacher können nicht aufgelistet werden</translation>
    </message>
    <message>
        <source>Cannot list the excluded bookmakers</source>
        <translation>Die ausgeschlossenen Buchmacher können nicht aufgelistet werden</translation>
    </message>
    <message>
        <source>Cannot exclude the bookmaker: %1</source>
        <translation>Der Buchmacher kann nicht ausgeschlossen werden: %1</translation>
    </message>
    <message>
        <source>Cannot include the bookmaker: %1</source>
        <translation>Der Buchmacher kann nicht eingeschlossen werden: %1</translation>
    </message>
</context>
<context>
    <name>store::WriteFailure</name>
    <message>
        <source>the file is read-only</source>
        <translation>die Datei ist schreibgeschützt</translation>
    </message>
    <message>
        <source>its folder is read-only, so the journal that SQLite keeps beside the file cannot be created</source>
        <translation>ihr Ordner ist schreibgeschützt, daher kann das Journal, das SQLite neben der Datei führt, nicht angelegt werden</translation>
    </message>
    <message>
        <source>the file or the journal beside it cannot be opened</source>
        <translation>die Datei oder das Journal daneben lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>another program holds the file</source>
        <translation>ein anderes Programm hält die Datei</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the disk reported an error</source>
        <translation>der Datenträger meldete einen Fehler</translation>
    </message>
    <message>
        <source>the file is damaged</source>
        <translation>die Datei ist beschädigt</translation>
    </message>
    <message>
        <source>file read-only</source>
        <translation>Datei schreibgeschützt</translation>
    </message>
    <message>
        <source>folder read-only</source>
        <translation>Ordner schreibgeschützt</translation>
    </message>
    <message>
        <source>file not opened</source>
        <translation>Datei nicht geöffnet</translation>
    </message>
    <message>
        <source>file in use</source>
        <translation>Datei in Benutzung</translation>
    </message>
    <message>
        <source>disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>disk error</source>
        <translation>Datenträgerfehler</translation>
    </message>
    <message>
        <source>file damaged</source>
        <translation>Datei beschädigt</translation>
    </message>
    <message>
        <source>not saved</source>
        <translation>nicht gespeichert</translation>
    </message>
    <message>
        <source>Allow your user to write the file, or move it to a folder you can write to.</source>
        <translation>Erlauben Sie Ihrem Benutzer, die Datei zu schreiben, oder verschieben Sie sie in einen Ordner, in den Sie schreiben dürfen.</translation>
    </message>
    <message>
        <source>Allow your user to write the folder, or move the file to a folder you can write to.</source>
        <translation>Erlauben Sie Ihrem Benutzer, in den Ordner zu schreiben, oder verschieben Sie die Datei in einen Ordner, in den Sie schreiben dürfen.</translation>
    </message>
    <message>
        <source>Check that the file and its folder are there and that your user may write both.</source>
        <translation>Prüfen Sie, ob die Datei und ihr Ordner vorhanden sind und Ihr Benutzer beide schreiben darf.</translation>
    </message>
    <message>
        <source>Close the other program (a database browser, a second copy of this program) or let it finish.</source>
        <translation>Schließen Sie das andere Programm (einen Datenbank-Browser, eine zweite Kopie dieses Programms) oder lassen Sie es fertig werden.</translation>
    </message>
    <message>
        <source>Free some space on the disk.</source>
        <translation>Geben Sie Platz auf dem Datenträger frei.</translation>
    </message>
    <message>
        <source>Check the disk and its connection.</source>
        <translation>Prüfen Sie den Datenträger und seine Verbindung.</translation>
    </message>
    <message>
        <source>Put back a backup of the file.</source>
        <translation>Spielen Sie eine Sicherung der Datei zurück.</translation>
    </message>
    <message>
        <source>%1 to %2 failed: %3.</source>
        <translation>%1 in %2 ist fehlgeschlagen: %3.</translation>
    </message>
</context>
<context>
    <name>ui::AccountsWindow</name>
    <message>
        <source>open</source>
        <translation>offen</translation>
    </message>
    <message>
        <source>limited</source>
        <translation>begrenzt</translation>
    </message>
    <message>
        <source>closed</source>
        <translation>geschlossen</translation>
    </message>
    <message>
        <source>Deposit</source>
        <translation>Einzahlung</translation>
    </message>
    <message>
        <source>Withdrawal</source>
        <translation>Abhebung</translation>
    </message>
    <message>
        <source>Fee</source>
        <translation>Gebühr</translation>
    </message>
    <message>
        <source>Adjustment</source>
        <translation>Korrektur</translation>
    </message>
    <message>
        <source>Accounts - Velmora</source>
        <translation>Konten - Velmora</translation>
    </message>
    <message>
        <source>Bookmaker</source>
        <translation>Buchmacher</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Währung</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Saldo</translation>
    </message>
    <message>
        <source>Stakes open</source>
        <translation>Offene Einsätze</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>Turnover</source>
        <translation>Umsatz</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Gewinn</translation>
    </message>
    <message>
        <source>ROI %</source>
        <translation>ROI %</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>Wetten</translation>
    </message>
    <message>
        <source>Largest stake</source>
        <translation>Höchsteinsatz</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>Accounts and their figures; the last row holds the totals in the base currency</source>
        <translation>Konten und ihre Zahlen; die letzte Zeile enthält die Summen in der Basiswährung</translation>
    </message>
    <message>
        <source>Base currency and rates</source>
        <translation>Basiswährung und Kurse</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Currency of the account, a code of three letters</source>
        <translation>Währung des Kontos, ein Code aus drei Buchstaben</translation>
    </message>
    <message>
        <source>State of the account</source>
        <translation>Status des Kontos</translation>
    </message>
    <message>
        <source>Note on the account</source>
        <translation>Notiz zum Konto</translation>
    </message>
    <message>
        <source>Largest stake the bookmaker accepts; empty for any</source>
        <translation>Höchsteinsatz, den der Buchmacher annimmt; leer für unbegrenzt</translation>
    </message>
    <message>
        <source>Stake step at the bookmaker</source>
        <translation>Einsatzschritt beim Buchmacher</translation>
    </message>
    <message>
        <source>Commission on net winnings, percent</source>
        <translation>Provision auf Nettogewinne, in Prozent</translation>
    </message>
    <message>
        <source>&amp;Save account</source>
        <translation>Konto &amp;speichern</translation>
    </message>
    <message>
        <source>Save the account&apos;s currency, state, note and terms</source>
        <translation>Währung, Status, Notiz und Konditionen des Kontos speichern</translation>
    </message>
    <message>
        <source>Bookmaker to show, or to open an account at</source>
        <translation>Buchmacher, dessen Konto gezeigt oder bei dem ein Konto eröffnet werden soll</translation>
    </message>
    <message>
        <source>Another bookmaker</source>
        <translation>Anderer Buchmacher</translation>
    </message>
    <message>
        <source>S&amp;how</source>
        <translation>&amp;Zeigen</translation>
    </message>
    <message>
        <source>Show the account at the bookmaker typed</source>
        <translation>Das Konto beim eingegebenen Buchmacher zeigen</translation>
    </message>
    <message>
        <source>Bookmaker:</source>
        <translation>Buchmacher:</translation>
    </message>
    <message>
        <source>&amp;Currency:</source>
        <translation>Währ&amp;ung:</translation>
    </message>
    <message>
        <source>S&amp;tate:</source>
        <translation>S&amp;tatus:</translation>
    </message>
    <message>
        <source>&amp;Note:</source>
        <translation>&amp;Notiz:</translation>
    </message>
    <message>
        <source>&amp;Largest stake:</source>
        <translation>&amp;Höchsteinsatz:</translation>
    </message>
    <message>
        <source>Stake ste&amp;p:</source>
        <translation>E&amp;insatzschritt:</translation>
    </message>
    <message>
        <source>Co&amp;mmission %:</source>
        <translation>&amp;Provision %:</translation>
    </message>
    <message>
        <source>Ledger</source>
        <translation>Buchungen</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Buchung</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Amount</source>
        <translation>Betrag</translation>
    </message>
    <message>
        <source>Ledger of the selected account</source>
        <translation>Buchungen des gewählten Kontos</translation>
    </message>
    <message>
        <source>Date of the entry</source>
        <translation>Datum der Buchung</translation>
    </message>
    <message>
        <source>Kind of entry</source>
        <translation>Art der Buchung</translation>
    </message>
    <message>
        <source>Amount of the entry</source>
        <translation>Betrag der Buchung</translation>
    </message>
    <message>
        <source>Note on the entry</source>
        <translation>Notiz zur Buchung</translation>
    </message>
    <message>
        <source>&amp;Add entry</source>
        <translation>Buchung &amp;anlegen</translation>
    </message>
    <message>
        <source>Add the entry to the account&apos;s ledger</source>
        <translation>Die Buchung dem Konto hinzufügen</translation>
    </message>
    <message>
        <source>Sa&amp;ve entry</source>
        <translation>Buchung spei&amp;chern</translation>
    </message>
    <message>
        <source>Save the changes to the selected entry</source>
        <translation>Die Änderungen an der gewählten Buchung speichern</translation>
    </message>
    <message>
        <source>&amp;Delete entry</source>
        <translation>Buchung &amp;löschen</translation>
    </message>
    <message>
        <source>Delete the selected entry</source>
        <translation>Die gewählte Buchung löschen</translation>
    </message>
    <message>
        <source>&amp;Undo delete</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Bring back the entry deleted last</source>
        <translation>Die zuletzt gelöschte Buchung wiederherstellen</translation>
    </message>
    <message>
        <source>E&amp;xport ledger...</source>
        <translation>Buchungen e&amp;xportieren...</translation>
    </message>
    <message>
        <source>Export every account&apos;s ledger to a CSV file</source>
        <translation>Die Buchungen aller Konten in eine CSV-Datei exportieren</translation>
    </message>
    <message>
        <source>no rate</source>
        <translation>kein Kurs</translation>
    </message>
    <message>
        <source>Total in %1</source>
        <translation>Summe in %1</translation>
    </message>
    <message>
        <source>The totals need a rate for %1: add it under Base currency and rates.</source>
        <translation>Die Summen brauchen einen Kurs für %1: tragen Sie ihn unter „Basiswährung und Kurse“ ein.</translation>
    </message>
    <message>
        <source>Saved the account at %1.</source>
        <translation>Konto bei %1 gespeichert.</translation>
    </message>
    <message>
        <source>Added entry %1 to the ledger of %2.</source>
        <translation>Buchung %1 für das Konto bei %2 angelegt.</translation>
    </message>
    <message>
        <source>Saved entry %1.</source>
        <translation>Buchung %1 gespeichert.</translation>
    </message>
    <message>
        <source>Delete ledger entry %1 (%2 of %3 on %4)? Undo delete brings it back until the next deletion.</source>
        <translation>Buchung %1 löschen (%2 über %3 am %4)? „Wiederherstellen“ holt sie bis zum nächsten Löschen zurück.</translation>
    </message>
    <message>
        <source>Deleted entry %1.</source>
        <translation>Buchung %1 gelöscht.</translation>
    </message>
    <message>
        <source>Brought back entry %1.</source>
        <translation>Buchung %1 wiederhergestellt.</translation>
    </message>
    <message>
        <source>Export the ledger</source>
        <translation>Buchungen exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Exported %1 entries to %2.</source>
        <translation>%1 Buchungen nach %2 exportiert.</translation>
    </message>
    <message>
        <source>To place</source>
        <translation>Zu platzieren</translation>
    </message>
    <message>
        <source>The stakes of the open legs the bookmaker took</source>
        <translation>Die Einsätze der offenen Teilwetten, die der Buchmacher angenommen hat</translation>
    </message>
    <message>
        <source>The stakes kept for the open legs not placed yet: not available, not yet staked</source>
        <translation>Die Einsätze, die für noch nicht platzierte offene Teilwetten zurückgehalten werden: nicht verfügbar, noch nicht gesetzt</translation>
    </message>
    <message>
        <source>Accounts or their placing statistics</source>
        <translation>Konten oder ihre Platzierungsstatistik</translation>
    </message>
    <message>
        <source>Acc&amp;ounts</source>
        <translation>&amp;Konten</translation>
    </message>
    <message>
        <source>Each account with what it holds and made</source>
        <translation>Jedes Konto mit seinem Bestand und Ergebnis</translation>
    </message>
    <message>
        <source>Legs placed</source>
        <translation>Platzierte Teilwetten</translation>
    </message>
    <message>
        <source>At worse odds</source>
        <translation>Zu schlechterer Quote</translation>
    </message>
    <message>
        <source>Stake cut</source>
        <translation>Einsatz gekürzt</translation>
    </message>
    <message>
        <source>Average slip (odds)</source>
        <translation>Mittlere Abweichung (Quote)</translation>
    </message>
    <message>
        <source>Average slip (money)</source>
        <translation>Mittlere Abweichung (Geld)</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>Abgelehnt</translation>
    </message>
    <message>
        <source>Median time to place</source>
        <translation>Median der Zeit bis zur Platzierung</translation>
    </message>
    <message>
        <source>What each bookmaker did to the plans: legs placed, at worse odds, with the stake cut, the average slip in odds and in money, legs rejected and the median time to place</source>
        <translation>Was jeder Buchmacher aus den Plänen machte: platzierte Teilwetten, zu schlechterer Quote, mit gekürztem Einsatz, die mittlere Abweichung in der Quote und in Geld, abgelehnte Teilwetten und der Median der Zeit bis zur Platzierung</translation>
    </message>
    <message>
        <source>From the legs recorded with a plan and then marked placed or rejected. The slip in odds is the planned odds less the accepted ones; in money, what the leg wins less than planned if it comes in (net of its stake, before commission, in the account&apos;s currency), which counts a stake cut as well. Better odds than planned slip below 0.</source>
        <translation>Aus den Teilwetten, die mit einem Plan erfasst und dann als platziert oder abgelehnt markiert wurden. Die Abweichung in der Quote ist die geplante Quote abzüglich der angenommenen; in Geld, was die Teilwette weniger gewinnt als geplant, wenn sie aufgeht (ohne ihren Einsatz, vor Provision, in der Währung des Kontos), womit auch ein gekürzter Einsatz zählt. Bessere Quoten als geplant ergeben eine Abweichung unter 0.</translation>
    </message>
    <message>
        <source>Plac&amp;ing</source>
        <translation>Platzierun&amp;g</translation>
    </message>
    <message>
        <source>What each bookmaker did to the plans placed there</source>
        <translation>Was jeder Buchmacher aus den dort platzierten Plänen machte</translation>
    </message>
</context>
<context>
    <name>ui::BookmakerWindow</name>
    <message>
        <source>Record trade in journal</source>
        <translation>Wette im Journal erfassen</translation>
    </message>
    <message>
        <source>Bookmaker</source>
        <translation>Buchmacher</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>Spieler</translation>
    </message>
    <message>
        <source>Europe</source>
        <translation>Europa</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>Italien</translation>
    </message>
    <message>
        <source>America</source>
        <translation>Amerika</translation>
    </message>
    <message>
        <source>British</source>
        <translation>Britisch</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>Einsatz</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Gewinn</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Auszahlung</translation>
    </message>
    <message>
        <source>Max Place</source>
        <translation>Max. Einsatz</translation>
    </message>
    <message>
        <source>Max Profit</source>
        <translation>Max. Gewinn</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Remis</translation>
    </message>
    <message>
        <source>Team %1</source>
        <translation>Team %1</translation>
    </message>
    <message>
        <source>Browser Status: If page does not open, please right click and refresh</source>
        <translation>Browser-Status: Öffnet sich die Seite nicht, bitte mit rechts klicken und neu laden</translation>
    </message>
    <message>
        <source>Total Traded:</source>
        <translation>Gesamteinsatz:</translation>
    </message>
    <message>
        <source>MAX</source>
        <translation>MAX</translation>
    </message>
    <message>
        <source>Total traded</source>
        <translation>Gesamteinsatz</translation>
    </message>
    <message>
        <source>Bookmaker&apos;s site</source>
        <translation>Seite des Buchmachers</translation>
    </message>
    <message>
        <source>Player backed</source>
        <translation>Gesetzt auf</translation>
    </message>
    <message>
        <source>European odds</source>
        <translation>Europäische Quote</translation>
    </message>
    <message>
        <source>Italian odds</source>
        <translation>Italienische Quote</translation>
    </message>
    <message>
        <source>American odds</source>
        <translation>Amerikanische Quote</translation>
    </message>
    <message>
        <source>British odds</source>
        <translation>Britische Quote</translation>
    </message>
    <message>
        <source>Stake</source>
        <translation>Einsatz</translation>
    </message>
    <message>
        <source>Max place</source>
        <translation>Max. Einsatz</translation>
    </message>
    <message>
        <source>Max profit</source>
        <translation>Max. Gewinn</translation>
    </message>
    <message>
        <source>the other bookmaker</source>
        <translation>den anderen Buchmacher</translation>
    </message>
    <message>
        <source>this bookmaker</source>
        <translation>diesen Buchmacher</translation>
    </message>
    <message>
        <source>Show the window of %1</source>
        <translation>Fenster von %1 zeigen</translation>
    </message>
    <message>
        <source>%1 if %2 wins</source>
        <translation>%1 bei Sieg von %2</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>MAX: all profit if %1 wins</source>
        <translation>MAX: der ganze Gewinn bei Sieg von %1</translation>
    </message>
    <message>
        <source>Please enter a valid amount for the default trade amount</source>
        <translation>Bitte einen gültigen Betrag für den Wettbetrag eingeben</translation>
    </message>
    <message>
        <source>The total traded on the line</source>
        <translation>Der auf die Linie gesetzte Gesamtbetrag</translation>
    </message>
    <message>
        <source>All the profit on this outcome</source>
        <translation>Den ganzen Gewinn auf diesen Ausgang</translation>
    </message>
    <message>
        <source>%1
Show its window</source>
        <translation>%1
Sein Fenster zeigen</translation>
    </message>
    <message>
        <source>Available at %1: %2 %3</source>
        <translation>Verfügbar bei %1: %2 %3</translation>
    </message>
    <message>
        <source> - the stake %1 exceeds it</source>
        <translation> - der Einsatz %1 liegt darüber</translation>
    </message>
    <message>
        <source>Mark placed…</source>
        <translation>Als platziert markieren …</translation>
    </message>
    <message>
        <source>Mark placed at %1…</source>
        <translation>Bei %1 als platziert markieren …</translation>
    </message>
    <message>
        <source>Mark rejected</source>
        <translation>Als abgelehnt markieren</translation>
    </message>
    <message>
        <source>Mark rejected at %1</source>
        <translation>Bei %1 als abgelehnt markieren</translation>
    </message>
    <message>
        <source>Mark the leg placed</source>
        <translation>Die Teilwette als platziert markieren</translation>
    </message>
    <message>
        <source>Mark the leg at %1 placed</source>
        <translation>Die Teilwette bei %1 als platziert markieren</translation>
    </message>
    <message>
        <source>Mark the leg rejected</source>
        <translation>Die Teilwette als abgelehnt markieren</translation>
    </message>
    <message>
        <source>Mark the leg at %1 rejected</source>
        <translation>Die Teilwette bei %1 als abgelehnt markieren</translation>
    </message>
    <message>
        <source>The journal is off this run, so there is no leg to mark</source>
        <translation>Das Journal ist in dieser Sitzung abgeschaltet, daher gibt es keine Teilwette zu markieren</translation>
    </message>
</context>
<context>
    <name>ui::Browser</name>
    <message>
        <source>This page cannot be shown: the web browser component could not be loaded.</source>
        <translation>Diese Seite kann nicht angezeigt werden: die Browser-Komponente ließ sich nicht laden.</translation>
    </message>
    <message>
        <source>Loading %1…</source>
        <translation>Lade %1 …</translation>
    </message>
    <message>
        <source>This bookmaker has no web address.</source>
        <translation>Dieser Buchmacher hat keine Webadresse.</translation>
    </message>
    <message>
        <source>Not a web address, so not opened: %1</source>
        <translation>Keine Webadresse, daher nicht geöffnet: %1</translation>
    </message>
</context>
<context>
    <name>ui::CurrencyPreferences</name>
    <message>
        <source>Base currency, a code of three letters</source>
        <translation>Basiswährung, ein Code aus drei Buchstaben</translation>
    </message>
    <message>
        <source>Set &amp;base</source>
        <translation>Als &amp;Basis festlegen</translation>
    </message>
    <message>
        <source>Set the base currency</source>
        <translation>Die Basiswährung festlegen</translation>
    </message>
    <message>
        <source>Base currency:</source>
        <translation>Basiswährung:</translation>
    </message>
    <message>
        <source>Rates: units of each currency per unit of the base currency, by date</source>
        <translation>Kurse: Einheiten jeder Währung je Einheit der Basiswährung, nach Datum</translation>
    </message>
    <message>
        <source>Currency</source>
        <translation>Währung</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Rate</source>
        <translation>Kurs</translation>
    </message>
    <message>
        <source>Currency of the rate</source>
        <translation>Währung des Kurses</translation>
    </message>
    <message>
        <source>USD</source>
        <translation>USD</translation>
    </message>
    <message>
        <source>Date of the rate</source>
        <translation>Datum des Kurses</translation>
    </message>
    <message>
        <source>Rate: units of the currency per unit of the base currency</source>
        <translation>Kurs: Einheiten der Währung je Einheit der Basiswährung</translation>
    </message>
    <message>
        <source>1.08</source>
        <translation>1.08</translation>
    </message>
    <message>
        <source>Add rat&amp;e</source>
        <translation>Kurs &amp;eintragen</translation>
    </message>
    <message>
        <source>Add the rate, or replace the currency&apos;s rate of that date</source>
        <translation>Den Kurs eintragen oder den Kurs der Währung zu diesem Datum ersetzen</translation>
    </message>
    <message>
        <source>&amp;Remove rate</source>
        <translation>Kurs entfe&amp;rnen</translation>
    </message>
    <message>
        <source>Remove the selected rate</source>
        <translation>Den gewählten Kurs entfernen</translation>
    </message>
</context>
<context>
    <name>ui::DesktopNotifier</name>
    <message>
        <source>1 new line</source>
        <translation>1 neue Linie</translation>
    </message>
    <message>
        <source>%1 new lines</source>
        <translation>%1 neue Linien</translation>
    </message>
    <message>
        <source>%1, best %2 %: %3, %4 / %5</source>
        <translation>%1, beste %2 %: %3, %4 / %5</translation>
    </message>
</context>
<context>
    <name>ui::ErrorHandler</name>
    <message>
        <source>Unknown failure</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>You can contact us: %1</source>
        <translation>Sie erreichen uns unter: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>„%1“ ist kein gültiger Gleitkommawert</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid number</source>
        <translation>„%1“ ist keine gültige Zahl</translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation>Gleitkomma-Division durch null</translation>
    </message>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Ungültige Gleitkommaoperation</translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation>Gleitkomma-Überlauf</translation>
    </message>
</context>
<context>
    <name>ui::JournalModel</name>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Recorded</source>
        <translation>Erfasst</translation>
    </message>
    <message>
        <source>Sport</source>
        <translation>Sportart</translation>
    </message>
    <message>
        <source>Event date</source>
        <translation>Termin</translation>
    </message>
    <message>
        <source>Players / bookmaker</source>
        <translation>Spieler / Buchmacher</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Odds</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>Comm. %</source>
        <translation>Prov. %</translation>
    </message>
    <message>
        <source>Stake</source>
        <translation>Einsatz</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Expected</source>
        <translation>Erwartet</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Gewinn</translation>
    </message>
    <message>
        <source>open</source>
        <translation>offen</translation>
    </message>
    <message>
        <source>settled</source>
        <translation>abgerechnet</translation>
    </message>
    <message>
        <source>void</source>
        <translation>storniert</translation>
    </message>
    <message>
        <source>won</source>
        <translation>gewonnen</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>verloren</translation>
    </message>
    <message>
        <source>leg %1</source>
        <translation>Teil %1</translation>
    </message>
    <message>
        <source>planned</source>
        <translation>geplant</translation>
    </message>
    <message>
        <source>partly placed</source>
        <translation>teilweise platziert</translation>
    </message>
    <message>
        <source>placed</source>
        <translation>platziert</translation>
    </message>
    <message>
        <source>rejected</source>
        <translation>abgelehnt</translation>
    </message>
    <message>
        <source>To place: odds %1, stake %2</source>
        <translation>Zu platzieren: Quote %1, Einsatz %2</translation>
    </message>
    <message>
        <source>Rejected on %1; planned odds %2, stake %3</source>
        <translation>Abgelehnt am %1; geplant Quote %2, Einsatz %3</translation>
    </message>
    <message>
        <source>Rejected; planned odds %1, stake %2</source>
        <translation>Abgelehnt; geplant Quote %1, Einsatz %2</translation>
    </message>
    <message>
        <source>Placed on %1 as planned: odds %2, stake %3</source>
        <translation>Am %1 wie geplant platziert: Quote %2, Einsatz %3</translation>
    </message>
    <message>
        <source>Placed as planned: odds %1, stake %2</source>
        <translation>Wie geplant platziert: Quote %1, Einsatz %2</translation>
    </message>
    <message>
        <source>Placed on %1 at odds %2, stake %3; planned odds %4, stake %5</source>
        <translation>Am %1 platziert zu Quote %2, Einsatz %3; geplant Quote %4, Einsatz %5</translation>
    </message>
    <message>
        <source>Placed at odds %1, stake %2; planned odds %3, stake %4</source>
        <translation>Platziert zu Quote %1, Einsatz %2; geplant Quote %3, Einsatz %4</translation>
    </message>
    <message>
        <source>%1 (planned %2)</source>
        <translation>%1 (geplant %2)</translation>
    </message>
</context>
<context>
    <name>ui::JournalWindow</name>
    <message>
        <source>Trade journal - Velmora</source>
        <translation>Wettjournal - Velmora</translation>
    </message>
    <message>
        <source>Recorded trades and their legs</source>
        <translation>Erfasste Wetten und ihre Teilwetten</translation>
    </message>
    <message>
        <source>Read only: %1. The trades are shown as they stand; marking, settling, voiding, editing, deleting and recording are off until the file can be written.</source>
        <translation>Nur lesbar: %1. Die Wetten werden unverändert gezeigt; Markieren, Abrechnen, Stornieren, Ändern, Löschen und Erfassen sind abgeschaltet, bis die Datei beschreibbar ist.</translation>
    </message>
    <message>
        <source>Off: %1</source>
        <translation>Abgeschaltet: %1</translation>
    </message>
    <message>
        <source>&amp;Recorded from</source>
        <translation>&amp;Erfasst vom</translation>
    </message>
    <message>
        <source>Only trades recorded within the dates</source>
        <translation>Nur Wetten, die in diesem Zeitraum erfasst wurden</translation>
    </message>
    <message>
        <source>Recorded from date</source>
        <translation>Erfasst ab Datum</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Recorded up to date</source>
        <translation>Erfasst bis Datum</translation>
    </message>
    <message>
        <source>&amp;Bookmaker</source>
        <translation>&amp;Buchmacher</translation>
    </message>
    <message>
        <source>Bookmaker filter</source>
        <translation>Buchmacherfilter</translation>
    </message>
    <message>
        <source>&amp;State</source>
        <translation>S&amp;tatus</translation>
    </message>
    <message>
        <source>State filter</source>
        <translation>Statusfilter</translation>
    </message>
    <message>
        <source>All states</source>
        <translation>Alle Status</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Offen</translation>
    </message>
    <message>
        <source>Settled</source>
        <translation>Abgerechnet</translation>
    </message>
    <message>
        <source>Void</source>
        <translation>Storniert</translation>
    </message>
    <message>
        <source>Se&amp;ttle: who won?</source>
        <translation>&amp;Abrechnen: Wer hat gewonnen?</translation>
    </message>
    <message>
        <source>Settle the trade by the outcome that won</source>
        <translation>Die Wette nach dem Ausgang abrechnen, der gewonnen hat</translation>
    </message>
    <message>
        <source>Settle: who won?</source>
        <translation>Abrechnen: Wer hat gewonnen?</translation>
    </message>
    <message>
        <source>&amp;Void leg</source>
        <translation>Teilwette st&amp;ornieren</translation>
    </message>
    <message>
        <source>Void the selected leg: its stake comes back</source>
        <translation>Die gewählte Teilwette stornieren: ihr Einsatz kommt zurück</translation>
    </message>
    <message>
        <source>&amp;Edit leg</source>
        <translation>Teilwette ände&amp;rn</translation>
    </message>
    <message>
        <source>Edit the odds, commission or stake of the selected leg</source>
        <translation>Quote, Provision oder Einsatz der gewählten Teilwette ändern</translation>
    </message>
    <message>
        <source>&amp;Delete trade</source>
        <translation>Wette &amp;löschen</translation>
    </message>
    <message>
        <source>Delete the selected trade</source>
        <translation>Die gewählte Wette löschen</translation>
    </message>
    <message>
        <source>&amp;Undo delete</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>Bring back the trade deleted last</source>
        <translation>Die zuletzt gelöschte Wette wiederherstellen</translation>
    </message>
    <message>
        <source>E&amp;xport CSV…</source>
        <translation>CSV e&amp;xportieren …</translation>
    </message>
    <message>
        <source>Export the trades shown to a CSV file</source>
        <translation>Die gezeigten Wetten in eine CSV-Datei exportieren</translation>
    </message>
    <message>
        <source>Back up &amp;journal…</source>
        <translation>&amp;Journal sichern …</translation>
    </message>
    <message>
        <source>Back up the journal to a file</source>
        <translation>Das Journal in eine Datei sichern</translation>
    </message>
    <message>
        <source>Realised profit</source>
        <translation>Realisierter Gewinn</translation>
    </message>
    <message>
        <source>Stakes still open</source>
        <translation>Offene Einsätze</translation>
    </message>
    <message>
        <source>Realised profit:</source>
        <translation>Realisierter Gewinn:</translation>
    </message>
    <message>
        <source>Stakes still open:</source>
        <translation>Offene Einsätze:</translation>
    </message>
    <message>
        <source>Per bookmaker</source>
        <translation>Je Buchmacher</translation>
    </message>
    <message>
        <source>Bookmaker</source>
        <translation>Buchmacher</translation>
    </message>
    <message>
        <source>Turnover</source>
        <translation>Umsatz</translation>
    </message>
    <message>
        <source>Net</source>
        <translation>Netto</translation>
    </message>
    <message>
        <source>Turnover and net result per bookmaker</source>
        <translation>Umsatz und Nettoergebnis je Buchmacher</translation>
    </message>
    <message>
        <source>Per month</source>
        <translation>Je Monat</translation>
    </message>
    <message>
        <source>Month</source>
        <translation>Monat</translation>
    </message>
    <message>
        <source>Trades</source>
        <translation>Wetten</translation>
    </message>
    <message>
        <source>Realised</source>
        <translation>Realisiert</translation>
    </message>
    <message>
        <source>Trades, turnover and realised profit per month</source>
        <translation>Wetten, Umsatz und realisierter Gewinn je Monat</translation>
    </message>
    <message>
        <source>All bookmakers</source>
        <translation>Alle Buchmacher</translation>
    </message>
    <message>
        <source>%1 of %2 trades, %3 legs</source>
        <translation>%1 von %2 Wetten, %3 Teilwetten</translation>
    </message>
    <message>
        <source>%1 won</source>
        <translation>%1 hat gewonnen</translation>
    </message>
    <message>
        <source>Trade %1 settled: %2 won.</source>
        <translation>Wette %1 abgerechnet: %2 hat gewonnen.</translation>
    </message>
    <message>
        <source>The leg at %1 of trade %2 is void: its stake comes back.</source>
        <translation>Die Teilwette bei %1 in Wette %2 ist storniert: ihr Einsatz kommt zurück.</translation>
    </message>
    <message>
        <source>Trade %1: the leg is changed and its figures worked out again.</source>
        <translation>Wette %1: Die Teilwette ist geändert und ihre Zahlen sind neu berechnet.</translation>
    </message>
    <message>
        <source>Delete trade %1 (%2) with its %3 legs from the journal?

Undo delete brings it back until the next deletion.</source>
        <translation>Wette %1 (%2) mit ihren %3 Teilwetten aus dem Journal löschen?

„Wiederherstellen“ holt sie bis zum nächsten Löschen zurück.</translation>
    </message>
    <message>
        <source>Trade %1 deleted. Undo delete (Ctrl+Z) brings it back.</source>
        <translation>Wette %1 gelöscht. „Wiederherstellen“ (Strg+Z) holt sie zurück.</translation>
    </message>
    <message>
        <source>Trade %1 is back.</source>
        <translation>Wette %1 ist wieder da.</translation>
    </message>
    <message>
        <source>Export the journal</source>
        <translation>Journal exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Exported %1 trades to %2.</source>
        <translation>%1 Wetten nach %2 exportiert.</translation>
    </message>
    <message>
        <source>Back up the journal</source>
        <translation>Journal sichern</translation>
    </message>
    <message>
        <source>SQLite databases (*.sqlite)</source>
        <translation>SQLite-Datenbanken (*.sqlite)</translation>
    </message>
    <message>
        <source>Cannot replace %1</source>
        <translation>%1 kann nicht ersetzt werden</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The journal is backed up to %1.</source>
        <translation>Das Journal ist in %1 gesichert.</translation>
    </message>
    <message>
        <source>Only the trades recorded within the dates</source>
        <translation>Nur die Wetten, die zwischen diesen Daten erfasst wurden</translation>
    </message>
    <message>
        <source>Only the trades with a leg at the bookmaker</source>
        <translation>Nur die Wetten mit einem Teil bei diesem Buchmacher</translation>
    </message>
    <message>
        <source>Only the trades in the state</source>
        <translation>Nur die Wetten in diesem Status</translation>
    </message>
    <message>
        <source>Settle the selected trade by the outcome that won</source>
        <translation>Die gewählte Wette nach dem Ausgang abrechnen, der gewonnen hat</translation>
    </message>
    <message>
        <source>Settle trade %1: who won?</source>
        <translation>Wette %1 abrechnen: Wer hat gewonnen?</translation>
    </message>
    <message>
        <source>Settled now: %1 won.</source>
        <translation>Bereits abgerechnet: %1 hat gewonnen.</translation>
    </message>
    <message>
        <source>Open: planned</source>
        <translation>Offen: geplant</translation>
    </message>
    <message>
        <source>Open: partly placed</source>
        <translation>Offen: teilweise platziert</translation>
    </message>
    <message>
        <source>Open: placed</source>
        <translation>Offen: platziert</translation>
    </message>
    <message>
        <source>Mark &amp;placed…</source>
        <translation>&amp;Platziert …</translation>
    </message>
    <message>
        <source>Mark the selected leg placed at the odds and stake the bookmaker accepted</source>
        <translation>Die gewählte Teilwette zu der Quote und dem Einsatz als platziert markieren, die der Buchmacher angenommen hat</translation>
    </message>
    <message>
        <source>Mar&amp;k rejected</source>
        <translation>Ab&amp;gelehnt</translation>
    </message>
    <message>
        <source>Mark the selected leg rejected by the bookmaker: its stake stays in the account</source>
        <translation>Die gewählte Teilwette als vom Buchmacher abgelehnt markieren: ihr Einsatz bleibt auf dem Konto</translation>
    </message>
    <message>
        <source>Re-p&amp;lan the rest</source>
        <translation>Rest &amp;neu planen</translation>
    </message>
    <message>
        <source>Plan the stakes still to place anew, around the legs placed</source>
        <translation>Die noch zu platzierenden Einsätze neu planen, um die platzierten Teilwetten herum</translation>
    </message>
    <message>
        <source>The stakes of the open legs the bookmakers took</source>
        <translation>Die Einsätze der offenen Teilwetten, die die Buchmacher angenommen haben</translation>
    </message>
    <message>
        <source>Still to place</source>
        <translation>Noch zu platzieren</translation>
    </message>
    <message>
        <source>The stakes of the open legs not placed yet: no money has moved for them</source>
        <translation>Die Einsätze der noch nicht platzierten offenen Teilwetten: für sie ist noch kein Geld geflossen</translation>
    </message>
    <message>
        <source>Still to place:</source>
        <translation>Noch zu platzieren:</translation>
    </message>
    <message>
        <source>select a leg of a trade first</source>
        <translation>wählen Sie zuerst eine Teilwette einer Wette</translation>
    </message>
    <message>
        <source>trade %1 is settled: its legs stay as they are</source>
        <translation>Wette %1 ist abgerechnet: ihre Teilwetten bleiben, wie sie sind</translation>
    </message>
    <message>
        <source>the leg is rejected already</source>
        <translation>die Teilwette ist bereits abgelehnt</translation>
    </message>
    <message>
        <source>the leg is void</source>
        <translation>die Teilwette ist storniert</translation>
    </message>
    <message>
        <source>select a trade first</source>
        <translation>wählen Sie zuerst eine Wette</translation>
    </message>
    <message>
        <source>trade %1 is no longer open</source>
        <translation>Wette %1 ist nicht mehr offen</translation>
    </message>
    <message>
        <source>trade %1 has nothing left to place, or every leg was placed as planned</source>
        <translation>Wette %1 hat nichts mehr zu platzieren, oder jede Teilwette wurde wie geplant platziert</translation>
    </message>
    <message>
        <source>Trade %1: the leg at %2 is placed at odds %3, stake %4.</source>
        <translation>Wette %1: Die Teilwette bei %2 ist zu Quote %3, Einsatz %4 platziert.</translation>
    </message>
    <message>
        <source>Trade %1: the leg at %2 is rejected; its stake stays in the account.</source>
        <translation>Wette %1: Die Teilwette bei %2 ist abgelehnt; ihr Einsatz bleibt auf dem Konto.</translation>
    </message>
</context>
<context>
    <name>ui::LineFilter</name>
    <message>
        <source>The account at %1 is limited</source>
        <translation>Das Konto bei %1 ist begrenzt</translation>
    </message>
    <message>
        <source>%1 (limited)</source>
        <translation>%1 (begrenzt)</translation>
    </message>
</context>
<context>
    <name>ui::LineMarks</name>
    <message>
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <source>%1 h</source>
        <translation>%1 Std.</translation>
    </message>
    <message>
        <source>%1 d</source>
        <translation>%1 T.</translation>
    </message>
    <message>
        <source>NEW</source>
        <translation>NEU</translation>
    </message>
    <message>
        <source>NEW %1</source>
        <translation>NEU %1</translation>
    </message>
</context>
<context>
    <name>ui::LineMovedNotice</name>
    <message>
        <source>Use the new odds</source>
        <translation>Neue Quoten übernehmen</translation>
    </message>
    <message>
        <source>outcome %1</source>
        <translation>Ausgang %1</translation>
    </message>
    <message>
        <source>No longer listed since %1</source>
        <translation>Seit %1 nicht mehr gelistet</translation>
    </message>
    <message>
        <source>Odds moved at %1: %2</source>
        <translation>Quoten geändert um %1: %2</translation>
    </message>
    <message>
        <source>%1. Record this trade at the odds shown anyway?</source>
        <translation>%1. Diese Wette trotzdem zu den gezeigten Quoten erfassen?</translation>
    </message>
    <message>
        <source>%1. Record this trade anyway?</source>
        <translation>%1. Diese Wette trotzdem erfassen?</translation>
    </message>
    <message>
        <source>Line notice</source>
        <translation>Hinweis zur Linie</translation>
    </message>
    <message>
        <source>Show the odds listed now and plan with them</source>
        <translation>Die jetzt gelisteten Quoten zeigen und mit ihnen planen</translation>
    </message>
</context>
<context>
    <name>ui::LineWatch</name>
    <message>
        <source>Filter: sport, player, bookmaker</source>
        <translation>Filter: Sportart, Spieler, Buchmacher</translation>
    </message>
    <message>
        <source>Clear the filter</source>
        <translation>Filter leeren</translation>
    </message>
    <message>
        <source>Filter the lines by sport, player or bookmaker</source>
        <translation>Linien nach Sportart, Spieler oder Buchmacher filtern</translation>
    </message>
    <message>
        <source>Keeps the lines whose sport, players or bookmakers contain the text (Ctrl+F)</source>
        <translation>Behält die Linien, deren Sportart, Spieler oder Buchmacher den Text enthalten (Strg+F)</translation>
    </message>
    <message>
        <source>Alerts...</source>
        <translation>Hinweise...</translation>
    </message>
    <message>
        <source>Alerts and hidden lines</source>
        <translation>Hinweise und ausgeblendete Linien</translation>
    </message>
    <message>
        <source>Alert on new lines at or above a figure; hide lines below one</source>
        <translation>Hinweis auf neue Linien ab einem Wert; Linien unter einem Wert ausblenden</translation>
    </message>
    <message>
        <source>Enter on a line places its trades</source>
        <translation>Eingabe auf einer Linie platziert ihre Wetten</translation>
    </message>
    <message>
        <source>F5 requests the lines now</source>
        <translation>F5 fordert die Linien sofort an</translation>
    </message>
    <message>
        <source>updated %1</source>
        <translation>aktualisiert %1</translation>
    </message>
    <message>
        <source>marks unavailable: %1</source>
        <translation>Markierungen nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation>%1 neu</translation>
    </message>
    <message>
        <source>%1 changed</source>
        <translation>%1 geändert</translation>
    </message>
    <message>
        <source>%1 gone</source>
        <translation>%1 entfallen</translation>
    </message>
    <message>
        <source>No line matches &apos;%1&apos;</source>
        <translation>Keine Linie passt zu „%1“</translation>
    </message>
    <message>
        <source>%1 of %2 lines shown</source>
        <translation>%1 von %2 Linien gezeigt</translation>
    </message>
    <message>
        <source>%1 lines</source>
        <translation>%1 Linien</translation>
    </message>
    <message>
        <source>Refresh failed at %1</source>
        <translation>Aktualisierung fehlgeschlagen um %1</translation>
    </message>
    <message>
        <source>no lines shown</source>
        <translation>keine Linien gezeigt</translation>
    </message>
    <message>
        <source>showing the %1 lines of %2</source>
        <translation>gezeigt werden die %1 Linien von %2</translation>
    </message>
    <message>
        <source>showing the %1 lines stored before</source>
        <translation>gezeigt werden die %1 zuvor gespeicherten Linien</translation>
    </message>
    <message>
        <source>New arbitrage lines</source>
        <translation>Neue Arbitrage-Linien</translation>
    </message>
</context>
<context>
    <name>ui::MainWindow</name>
    <message>
        <source>Trade journal…</source>
        <translation>Wettjournal …</translation>
    </message>
    <message>
        <source>Odds: TeamA</source>
        <translation>Quote: Team A</translation>
    </message>
    <message>
        <source>Odds: TeamB</source>
        <translation>Quote: Team B</translation>
    </message>
    <message>
        <source>Bookmaker A</source>
        <translation>Buchmacher A</translation>
    </message>
    <message>
        <source>Bookmaker B</source>
        <translation>Buchmacher B</translation>
    </message>
    <message>
        <source>Draw Odds:</source>
        <translation>Quote X:</translation>
    </message>
    <message>
        <source>Bookmaker</source>
        <translation>Buchmacher</translation>
    </message>
    <message>
        <source>Velmora V1.6 - %1</source>
        <translation>Velmora V1.6 - %1</translation>
    </message>
    <message>
        <source>Arbitrage Lines</source>
        <translation>Arbitrage-Linien</translation>
    </message>
    <message>
        <source>Fail to connect to data server </source>
        <translation>Keine Verbindung zum Datenserver </translation>
    </message>
    <message>
        <source>Refresh Countdown:</source>
        <translation>Aktualisierung in:</translation>
    </message>
    <message>
        <source>Refreshing...</source>
        <translation>Aktualisiere...</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Place:</source>
        <translation>Einsatz:</translation>
    </message>
    <message>
        <source>Profit:</source>
        <translation>Gewinn:</translation>
    </message>
    <message>
        <source>Trade Amount:</source>
        <translation>Wettbetrag:</translation>
    </message>
    <message>
        <source>Place
Trades</source>
        <translation>Wetten
platzieren</translation>
    </message>
    <message>
        <source>Planner</source>
        <translation>Planer</translation>
    </message>
    <message>
        <source>Plan stakes you can place for the selected line (Ctrl+P)</source>
        <translation>Einsätze für die gewählte Linie planen, die Sie platzieren können (Strg+P)</translation>
    </message>
    <message>
        <source>Stake planner</source>
        <translation>Einsatzplaner</translation>
    </message>
    <message>
        <source>Plan stakes...</source>
        <translation>Einsätze planen...</translation>
    </message>
    <message>
        <source>Arbitrage lines</source>
        <translation>Arbitrage-Linien</translation>
    </message>
    <message>
        <source>Trade amount</source>
        <translation>Wettbetrag</translation>
    </message>
    <message>
        <source>Place trades</source>
        <translation>Wetten platzieren</translation>
    </message>
    <message>
        <source>Opens the bookmaker&apos;s site in the browser</source>
        <translation>Öffnet die Seite des Buchmachers im Browser</translation>
    </message>
    <message>
        <source>Team A</source>
        <translation>Team A</translation>
    </message>
    <message>
        <source>Team B</source>
        <translation>Team B</translation>
    </message>
    <message>
        <source>Stake on %1</source>
        <translation>Einsatz bei %1</translation>
    </message>
    <message>
        <source>Stake on the draw</source>
        <translation>Einsatz auf Remis</translation>
    </message>
    <message>
        <source>Profit if %1 wins</source>
        <translation>Gewinn bei Sieg von %1</translation>
    </message>
    <message>
        <source>Profit on a draw</source>
        <translation>Gewinn bei Remis</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>Draw</source>
        <translation>Remis</translation>
    </message>
    <message>
        <source>Please enter a valid amount for the default trade amount</source>
        <translation>Bitte einen gültigen Betrag für den Wettbetrag eingeben</translation>
    </message>
    <message>
        <source>Trade amount back to the default %1</source>
        <translation>Wettbetrag zurück auf den Standardwert %1</translation>
    </message>
    <message>
        <source>Below half a percent: no split</source>
        <translation>Unter einem halben Prozent: keine Aufteilung</translation>
    </message>
    <message>
        <source>No split: %1</source>
        <translation>Keine Aufteilung: %1</translation>
    </message>
    <message>
        <source>Odds: %1 (%2)</source>
        <translation>Quote: %1 (%2)</translation>
    </message>
    <message>
        <source>Accounts…</source>
        <translation>Konten …</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
</context>
<context>
    <name>ui::MarkSettingsDialog</name>
    <message>
        <source>Alerts and hidden lines</source>
        <translation>Hinweise und ausgeblendete Linien</translation>
    </message>
    <message>
        <source>Alert on new lines at or above, percent</source>
        <translation>Hinweis auf neue Linien ab, Prozent</translation>
    </message>
    <message>
        <source>Hide lines below, percent</source>
        <translation>Linien ausblenden unter, Prozent</translation>
    </message>
    <message>
        <source>0 hides no line</source>
        <translation>0 blendet keine Linie aus</translation>
    </message>
    <message>
        <source>Off: each refresh puts the default amount back</source>
        <translation>Aus: jede Aktualisierung setzt den Standardbetrag wieder ein</translation>
    </message>
    <message>
        <source>An alert names the best of the new lines; each line alerts once.</source>
        <translation>Ein Hinweis nennt die beste der neuen Linien; jede Linie meldet sich einmal.</translation>
    </message>
    <message>
        <source>&amp;Alert on new lines at or above</source>
        <translation>Hinweis &amp;auf neue Linien ab</translation>
    </message>
    <message>
        <source>Call me back when a new line reaches the percentage</source>
        <translation>Mich benachrichtigen, wenn eine neue Linie den Prozentwert erreicht</translation>
    </message>
    <message>
        <source>&amp;Hide lines below</source>
        <translation>Linien ausblenden unter&amp;halb</translation>
    </message>
    <message>
        <source>&amp;Keep my trade amount across refreshes</source>
        <translation>Meinen Wettbetrag bei A&amp;ktualisierungen behalten</translation>
    </message>
    <message>
        <source>Keep these settings</source>
        <translation>Diese Einstellungen übernehmen</translation>
    </message>
    <message>
        <source>Close without changing them</source>
        <translation>Schließen, ohne sie zu ändern</translation>
    </message>
    <message>
        <source>Hide lines at limited accounts</source>
        <translation>Linien bei begrenzten Konten ausblenden</translation>
    </message>
    <message>
        <source>Off: such lines are listed, their bookmaker marked &quot;limited&quot;</source>
        <translation>Aus: solche Linien werden gelistet, ihr Buchmacher als „begrenzt“ markiert</translation>
    </message>
    <message>
        <source>Base currency and rates...</source>
        <translation>Basiswährung und Kurse...</translation>
    </message>
    <message>
        <source>Base currency and rates, in the accounts window</source>
        <translation>Basiswährung und Kurse, im Kontenfenster</translation>
    </message>
</context>
<context>
    <name>ui::MessageBox</name>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Bytes</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>
… %1 not shown</source>
        <translation>
… %1 nicht gezeigt</translation>
    </message>
    <message>
        <source> …

(The whole message is under Show Details.)</source>
        <translation> …

(Die ganze Meldung steht unter „Details einblenden“.)</translation>
    </message>
    <message>
        <source>Error - Velmora</source>
        <translation>Fehler - Velmora</translation>
    </message>
</context>
<context>
    <name>ui::NumericEdit</name>
    <message>
        <source>An amount: digits and one decimal point, at most two decimals (750.50)</source>
        <translation>Ein Betrag: Ziffern und ein Dezimalpunkt, höchstens zwei Nachkommastellen (750.50)</translation>
    </message>
    <message>
        <source>Digits only</source>
        <translation>Nur Ziffern</translation>
    </message>
</context>
<context>
    <name>ui::OptionsWindow</name>
    <message>
        <source>Bookmaker</source>
        <translation>Buchmacher</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Select Bookmakers:</source>
        <translation>Buchmacher auswählen:</translation>
    </message>
    <message>
        <source>Refresh rate in minutes</source>
        <translation>Aktualisierungsrate in Minuten</translation>
    </message>
    <message>
        <source>Default amount to trade</source>
        <translation>Standard-Wettbetrag</translation>
    </message>
    <message>
        <source>Arbitrage level</source>
        <translation>Arbitrage-Schwelle</translation>
    </message>
    <message>
        <source>Refresh Rate:</source>
        <translation>Aktualisierung:</translation>
    </message>
    <message>
        <source>(minutes)</source>
        <translation>(Minuten)</translation>
    </message>
    <message>
        <source>Default Amount to Trade:</source>
        <translation>Standard-Wettbetrag:</translation>
    </message>
    <message>
        <source>Arbitrage Level:</source>
        <translation>Arbitrage-Schwelle:</translation>
    </message>
    <message>
        <source>Inclusion list</source>
        <translation>Einschlussliste</translation>
    </message>
    <message>
        <source>Exclusion list</source>
        <translation>Ausschlussliste</translation>
    </message>
    <message>
        <source>Exclude</source>
        <translation>Ausschließen</translation>
    </message>
    <message>
        <source>Exclude the selected bookmaker</source>
        <translation>Den gewählten Buchmacher ausschließen</translation>
    </message>
    <message>
        <source>Include</source>
        <translation>Einschließen</translation>
    </message>
    <message>
        <source>Include the selected bookmaker</source>
        <translation>Den gewählten Buchmacher einschließen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Please enter a valid number for the [Refresh Rate]</source>
        <translation>Bitte eine gültige Zahl für [Aktualisierung] eingeben</translation>
    </message>
    <message>
        <source>Please enter a valid number for the [Default Amount to Trade]</source>
        <translation>Bitte eine gültige Zahl für [Standard-Wettbetrag] eingeben</translation>
    </message>
    <message>
        <source>Please enter a valid number for the [Arbitrage Level]</source>
        <translation>Bitte eine gültige Zahl für [Arbitrage-Schwelle] eingeben</translation>
    </message>
    <message>
        <source>Max of Arbitrage Level is 100</source>
        <translation>Die Arbitrage-Schwelle ist höchstens 100</translation>
    </message>
    <message>
        <source>Save the options</source>
        <translation>Die Optionen speichern</translation>
    </message>
    <message>
        <source>Close without saving</source>
        <translation>Schließen, ohne zu speichern</translation>
    </message>
</context>
<context>
    <name>ui::PlaceDialog</name>
    <message>
        <source>Mark placed: the leg at %1 of trade %2</source>
        <translation>Als platziert markieren: die Teilwette bei %1 von Wette %2</translation>
    </message>
    <message>
        <source>Trade %1, %2: %3 at %4</source>
        <translation>Wette %1, %2: %3 bei %4</translation>
    </message>
    <message>
        <source>Planned: odds %1, stake %2</source>
        <translation>Geplant: Quote %1, Einsatz %2</translation>
    </message>
    <message>
        <source>Accepted odds</source>
        <translation>Angenommene Quote</translation>
    </message>
    <message>
        <source>Accepted stake</source>
        <translation>Angenommener Einsatz</translation>
    </message>
    <message>
        <source>Time of placing</source>
        <translation>Zeitpunkt der Platzierung</translation>
    </message>
    <message>
        <source>Accepted &amp;odds:</source>
        <translation>Angenommene &amp;Quote:</translation>
    </message>
    <message>
        <source>Accepted &amp;stake:</source>
        <translation>Angenommener &amp;Einsatz:</translation>
    </message>
    <message>
        <source>Placed &amp;at:</source>
        <translation>Platziert &amp;um:</translation>
    </message>
    <message>
        <source>The stake must be in whole cents</source>
        <translation>Der Einsatz muss in ganzen Cent sein</translation>
    </message>
    <message>
        <source>Type the odds the bookmaker accepted</source>
        <translation>Geben Sie die Quote ein, die der Buchmacher angenommen hat</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a number</source>
        <translation>„%1“ ist keine Zahl</translation>
    </message>
    <message>
        <source>The odds must be above 1</source>
        <translation>Die Quote muss über 1 liegen</translation>
    </message>
    <message>
        <source>Type the stake the bookmaker accepted</source>
        <translation>Geben Sie den Einsatz ein, den der Buchmacher angenommen hat</translation>
    </message>
    <message>
        <source>The stake must be above 0</source>
        <translation>Der Einsatz muss über 0 liegen</translation>
    </message>
</context>
<context>
    <name>ui::PlacingTexts</name>
    <message>
        <source>Place at %1 first: %2 % of its legs slipped</source>
        <translation>Zuerst bei %1 platzieren: %2 % seiner Teilwetten wichen ab</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 d %2 h</source>
        <translation>%1 T %2 h</translation>
    </message>
    <message>
        <source>%1 (%2 %)</source>
        <translation>%1 (%2 %)</translation>
    </message>
</context>
<context>
    <name>ui::PlannerWindow</name>
    <message>
        <source>Stake planner - Velmora</source>
        <translation>Einsatzplaner - Velmora</translation>
    </message>
    <message>
        <source>Outcome</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Bookmaker</source>
        <translation>Buchmacher</translation>
    </message>
    <message>
        <source>Odds</source>
        <translation>Quote</translation>
    </message>
    <message>
        <source>Commission %</source>
        <translation>Provision %</translation>
    </message>
    <message>
        <source>Stake step</source>
        <translation>Einsatzschritt</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Fest</translation>
    </message>
    <message>
        <source>Stake</source>
        <translation>Einsatz</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>Auszahlung</translation>
    </message>
    <message>
        <source>Profit</source>
        <translation>Gewinn</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Total to stake</source>
        <translation>Gesamteinsatz</translation>
    </message>
    <message>
        <source>Where the profit goes</source>
        <translation>Wohin der Gewinn geht</translation>
    </message>
    <message>
        <source>Total staked</source>
        <translation>Eingesetzt gesamt</translation>
    </message>
    <message>
        <source>Worst case</source>
        <translation>Schlimmster Fall</translation>
    </message>
    <message>
        <source>Verdict</source>
        <translation>Urteil</translation>
    </message>
    <message>
        <source>Problem</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>Record trade</source>
        <translation>Wette erfassen</translation>
    </message>
    <message>
        <source>outcome %1</source>
        <translation>Ausgang %1</translation>
    </message>
    <message>
        <source>Odds on %1</source>
        <translation>Quote bei %1</translation>
    </message>
    <message>
        <source>Commission on %1</source>
        <translation>Provision bei %1</translation>
    </message>
    <message>
        <source>Stake step on %1</source>
        <translation>Einsatzschritt bei %1</translation>
    </message>
    <message>
        <source>Lock the stake on %1</source>
        <translation>Einsatz bei %1 festlegen</translation>
    </message>
    <message>
        <source>Locked stake on %1</source>
        <translation>Fester Einsatz bei %1</translation>
    </message>
    <message>
        <source>Stake on %1</source>
        <translation>Einsatz bei %1</translation>
    </message>
    <message>
        <source>Copy the stake on %1</source>
        <translation>Einsatz bei %1 kopieren</translation>
    </message>
    <message>
        <source>Copy the stake on %1 to the clipboard, for the bet slip</source>
        <translation>Den Einsatz bei %1 in die Zwischenablage kopieren, für den Wettschein</translation>
    </message>
    <message>
        <source>Fix the stake on %1 (a maximum bet or a stake already placed); the total is then not capped</source>
        <translation>Den Einsatz bei %1 festlegen (ein Höchsteinsatz oder ein schon platzierter Einsatz); der Gesamtbetrag ist dann nicht begrenzt</translation>
    </message>
    <message>
        <source>Same profit on every outcome</source>
        <translation>Gleicher Gewinn bei jedem Ausgang</translation>
    </message>
    <message>
        <source>All the profit on %1</source>
        <translation>Der ganze Gewinn auf %1</translation>
    </message>
    <message>
        <source>Staked: %1</source>
        <translation>Eingesetzt: %1</translation>
    </message>
    <message>
        <source>Worst case: %1 (%2 %)</source>
        <translation>Schlimmster Fall: %1 (%2 %)</translation>
    </message>
    <message>
        <source>the outcome</source>
        <translation>der Ausgang</translation>
    </message>
    <message>
        <source>Sure profit %1 on %2 staked (%3 %)</source>
        <translation>Sicherer Gewinn %1 bei %2 Einsatz (%3 %)</translation>
    </message>
    <message>
        <source>Profit %1 on %2 staked if %3 wins (%4 %), no loss otherwise</source>
        <translation>Gewinn %1 bei %2 Einsatz, wenn %3 gewinnt (%4 %), sonst kein Verlust</translation>
    </message>
    <message>
        <source>No sure profit at these odds: the best plan loses %1</source>
        <translation>Kein sicherer Gewinn bei diesen Quoten: der beste Plan verliert %1</translation>
    </message>
    <message>
        <source>No sure profit at these odds: the best plan breaks even</source>
        <translation>Kein sicherer Gewinn bei diesen Quoten: der beste Plan geht plus minus null auf</translation>
    </message>
    <message>
        <source>Terms of %1 not kept: %2</source>
        <translation>Konditionen von %1 nicht gespeichert: %2</translation>
    </message>
    <message>
        <source>%1. Record this trade anyway?</source>
        <translation>%1. Diese Wette trotzdem erfassen?</translation>
    </message>
    <message>
        <source>Terms are not remembered: %1</source>
        <translation>Konditionen werden nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>&amp;Total:</source>
        <translation>Gesam&amp;t:</translation>
    </message>
    <message>
        <source>The total to stake on the line</source>
        <translation>Der Gesamtbetrag, der auf die Linie gesetzt wird</translation>
    </message>
    <message>
        <source>&amp;Profit:</source>
        <translation>Gewinn (&amp;P):</translation>
    </message>
    <message>
        <source>The same profit on every outcome, or all of it on one</source>
        <translation>Derselbe Gewinn auf jedem Ausgang oder der ganze auf einem</translation>
    </message>
    <message>
        <source>Record the trade in the journal</source>
        <translation>Die Wette im Journal erfassen</translation>
    </message>
    <message>
        <source>Return if %1 wins</source>
        <translation>Auszahlung bei Sieg von %1</translation>
    </message>
    <message>
        <source>Profit if %1 wins</source>
        <translation>Gewinn bei Sieg von %1</translation>
    </message>
    <message>
        <source>Cap</source>
        <translation>Obergrenze</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>Konto</translation>
    </message>
    <message>
        <source>Cap that holds the plan back</source>
        <translation>Obergrenze, die den Plan beschränkt</translation>
    </message>
    <message>
        <source>Accounts...</source>
        <translation>Konten...</translation>
    </message>
    <message>
        <source>Open the accounts window</source>
        <translation>Das Kontenfenster öffnen</translation>
    </message>
    <message>
        <source>Cap on %1</source>
        <translation>Obergrenze bei %1</translation>
    </message>
    <message>
        <source>Account at %1</source>
        <translation>Konto bei %1</translation>
    </message>
    <message>
        <source>Held to the %1 cap on %2</source>
        <translation>Auf die Obergrenze von %1 bei %2 begrenzt</translation>
    </message>
    <message>
        <source>Held to the largest stake of %1 at %2</source>
        <translation>Auf den Höchsteinsatz von %1 bei %2 begrenzt</translation>
    </message>
    <message>
        <source>Held to the %1 available at %2</source>
        <translation>Auf die bei %2 verfügbaren %1 begrenzt</translation>
    </message>
    <message>
        <source>%1 available</source>
        <translation>%1 verfügbar</translation>
    </message>
    <message>
        <source>at most %1</source>
        <translation>höchstens %1</translation>
    </message>
    <message>
        <source>The account at %1 is closed: a leg there cannot be planned</source>
        <translation>Das Konto bei %1 ist geschlossen: dort kann keine Teilwette geplant werden</translation>
    </message>
    <message>
        <source>No rate for %1, the currency of %2: add one under the base currency and rates</source>
        <translation>Kein Kurs für %1, die Währung von %2: tragen Sie einen unter „Basiswährung und Kurse“ ein</translation>
    </message>
    <message>
        <source>Nothing is available at %1: its balance is held by open stakes or spent</source>
        <translation>Bei %1 ist nichts verfügbar: das Guthaben ist durch offene Einsätze gebunden oder verbraucht</translation>
    </message>
    <message>
        <source>Rate on %1</source>
        <translation>Kurs bei %1</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamteinsatz</translation>
    </message>
    <message>
        <source>The locked outcome</source>
        <translation>Der feste Ausgang</translation>
    </message>
    <message>
        <source>The outcome taking the profit</source>
        <translation>Der Ausgang mit dem Gewinn</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not a valid number</source>
        <extracomment>%1 names the field (&quot;Odds on Velvet Odds&quot;), %2 is the text typed in it</extracomment>
        <translation>%1: „%2“ ist keine gültige Zahl</translation>
    </message>
    <message>
        <source>%1: at most %2 decimals</source>
        <translation>%1: höchstens %2 Nachkommastellen</translation>
    </message>
    <message>
        <source>%1 must be at most %2</source>
        <translation>%1 darf höchstens %2 sein</translation>
    </message>
    <message>
        <source>The total must be above 0</source>
        <translation>Der Gesamteinsatz muss über 0 liegen</translation>
    </message>
    <message>
        <source>%1 must be above 0</source>
        <translation>%1 muss über 0 liegen</translation>
    </message>
    <message>
        <source>%1 must be above 1</source>
        <translation>%1 muss über 1 liegen</translation>
    </message>
    <message>
        <source>%1 must be from 0 to 100 %</source>
        <translation>%1 muss zwischen 0 und 100 % liegen</translation>
    </message>
    <message>
        <source>Enter the total to stake</source>
        <translation>Geben Sie den Gesamteinsatz ein</translation>
    </message>
    <message>
        <source>Enter the locked stake on %1</source>
        <translation>Geben Sie den festen Einsatz bei %1 ein</translation>
    </message>
    <message>
        <source>%1 must be 1 to %2</source>
        <translation>%1 muss zwischen 1 und %2 liegen</translation>
    </message>
    <message>
        <source>A plan needs two or three outcomes</source>
        <translation>Ein Plan braucht zwei oder drei Ausgänge</translation>
    </message>
    <message>
        <source>The cap %1 on %2 is below its stake step (%3)</source>
        <translation>Die Obergrenze %1 bei %2 liegt unter dem Einsatzschritt (%3)</translation>
    </message>
    <message>
        <source>No plan lets every other outcome break even at these odds</source>
        <translation>Bei diesen Quoten hält kein Plan alle anderen Ausgänge verlustfrei</translation>
    </message>
    <message>
        <source>The total %1 is below the smallest stakes (%2)</source>
        <translation>Der Gesamteinsatz %1 liegt unter den kleinsten Einsätzen (%2)</translation>
    </message>
    <message>
        <source>No plan within the caps lets every other outcome break even</source>
        <translation>Kein Plan innerhalb der Obergrenzen hält alle anderen Ausgänge verlustfrei</translation>
    </message>
    <message>
        <source>No plan within the total lets every other outcome break even</source>
        <translation>Kein Plan innerhalb des Gesamteinsatzes hält alle anderen Ausgänge verlustfrei</translation>
    </message>
    <message>
        <source>No plan with this locked stake lets every other outcome break even</source>
        <translation>Kein Plan mit diesem festen Einsatz hält alle anderen Ausgänge verlustfrei</translation>
    </message>
    <message>
        <source>No plan with these locked stakes lets every other outcome break even</source>
        <translation>Kein Plan mit diesen festen Einsätzen hält alle anderen Ausgänge verlustfrei</translation>
    </message>
    <message>
        <source>Too many stakes to try: choose a larger stake step or a smaller total</source>
        <translation>Zu viele Einsätze zum Durchprobieren: wählen Sie einen größeren Einsatzschritt oder einen kleineren Gesamteinsatz</translation>
    </message>
    <message>
        <source>Trade %1 is settled: its legs stay as they are</source>
        <translation>Wette %1 ist abgerechnet: ihre Teilwetten bleiben, wie sie sind</translation>
    </message>
    <message>
        <source>Trade %1 is void: no leg of it stands to re-plan</source>
        <translation>Wette %1 ist storniert: keine ihrer Teilwetten lässt sich neu planen</translation>
    </message>
    <message>
        <source>Trade %1 backs %2 outcomes: the planner plans two or three</source>
        <translation>Wette %1 setzt auf %2 Ausgänge: der Planer plant zwei oder drei</translation>
    </message>
    <message>
        <source>Trade %1 has more than one leg on %2 placed or to place: re-plan it in the journal, leg by leg</source>
        <translation>Wette %1 hat auf %2 mehr als eine platzierte oder zu platzierende Teilwette: planen Sie sie im Journal Teilwette für Teilwette neu</translation>
    </message>
    <message>
        <source>Re-plan</source>
        <translation>Neuplanung</translation>
    </message>
    <message>
        <source>Re-plan recorded</source>
        <translation>Neuplanung erfasst</translation>
    </message>
    <message>
        <source>Record re-plan</source>
        <translation>Neuplanung erfassen</translation>
    </message>
    <message>
        <source>Record the stakes still to place in the journal, in place of their plan</source>
        <translation>Die noch zu platzierenden Einsätze an Stelle ihres Plans im Journal erfassen</translation>
    </message>
    <message>
        <source>Re-plan trade %1 - Velmora</source>
        <translation>Wette %1 neu planen - Velmora</translation>
    </message>
    <message>
        <source>Placed</source>
        <translation>Platziert</translation>
    </message>
    <message>
        <source>Placed at %1: its stake stays as it is</source>
        <translation>Bei %1 platziert: der Einsatz bleibt, wie er ist</translation>
    </message>
    <message>
        <source>Placed at %1 at these odds and this stake</source>
        <translation>Bei %1 zu dieser Quote und diesem Einsatz platziert</translation>
    </message>
    <message>
        <source>Stake placed at %1</source>
        <translation>Platzierter Einsatz bei %1</translation>
    </message>
    <message>
        <source>%1 at %2</source>
        <translation>%1 bei %2</translation>
    </message>
    <message>
        <source>Nothing left to place: worst case %1 (planned %2)</source>
        <translation>Nichts mehr zu platzieren: schlimmster Fall %1 (geplant %2)</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>%1, %2 and %3</source>
        <translation>%1, %2 und %3</translation>
    </message>
    <message>
        <source>Place %1: worst case %2 (planned %3)</source>
        <translation>Zu platzieren: %1; schlimmster Fall %2 (geplant %3)</translation>
    </message>
    <message>
        <source>Trade %1 was not re-planned: %2</source>
        <translation>Wette %1 wurde nicht neu geplant: %2</translation>
    </message>
    <message>
        <source>Trade %1 re-planned</source>
        <translation>Wette %1 neu geplant</translation>
    </message>
    <message>
        <source>%1 (first)</source>
        <translation>%1 (zuerst)</translation>
    </message>
</context>
<context>
    <name>ui::TradeLine</name>
    <message>
        <source>Draw</source>
        <translation>Remis</translation>
    </message>
</context>
<context>
    <name>ui::TradeWindows</name>
    <message>
        <source>Bookmaker A of this line has no name, so its trade windows cannot be opened.</source>
        <translation>Buchmacher A dieser Linie hat keinen Namen, daher können seine Wettfenster nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Bookmaker B of this line has no name, so its trade windows cannot be opened.</source>
        <translation>Buchmacher B dieser Linie hat keinen Namen, daher können seine Wettfenster nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The draw&apos;s bookmaker of this line has no name, so its trade windows cannot be opened.</source>
        <translation>Der Remis-Buchmacher dieser Linie hat keinen Namen, daher können seine Wettfenster nicht geöffnet werden.</translation>
    </message>
</context>
</TS>
