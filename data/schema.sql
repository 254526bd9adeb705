-- The local database main.mdb: the lines of the last refresh, the known bookmakers, the user's exclusions and
-- the one settings row. The program checks these columns and their kinds whenever it opens the file.

-- STRICT, so that a value the column cannot hold (a non-numeric arbitrage figure) fails its insert instead of
-- being stored as text; a text that reads as a number still converts.
CREATE TABLE arbit (
    Arbitrage  REAL,
    Sport      TEXT,
    aDate      TEXT,
    BookmakerA TEXT COLLATE NOCASE,
    PlayerA    TEXT,
    OddsA      TEXT,
    PercA      TEXT,
    BookmakerB TEXT COLLATE NOCASE,
    PlayerB    TEXT,
    OddsB      TEXT,
    PercB      TEXT,
    Draw       TEXT,
    OddsD      TEXT,
    PercD      TEXT,
    MatchUrlA  TEXT,
    UrlA       TEXT,
    MatchUrlB  TEXT,
    UrlB       TEXT,
    MatchUrlD  TEXT,
    UrlD       TEXT,
    nWay       TEXT,
    CountryA   TEXT,
    CountryB   TEXT,
    Id         TEXT
) STRICT;

-- No index on the figure: the line query reads the whole table once in its own order and sorts in memory, and
-- every refresh rewrites the table, so an index would only cost time at each insert.

-- Bookmaker names compare without regard to case, as the feed and the shipped list spell them differently.
CREATE TABLE provider (
    Bookmaker TEXT COLLATE NOCASE,
    url       TEXT
);
CREATE INDEX provider_by_bookmaker ON provider (Bookmaker COLLATE NOCASE);

CREATE TABLE exclude (
    Bookmaker TEXT COLLATE NOCASE
);
CREATE INDEX exclude_by_bookmaker ON exclude (Bookmaker COLLATE NOCASE);

CREATE TABLE options (
    refrate     INTEGER,
    defamount   REAL,
    arblevel    REAL,
    oddnatation TEXT
);
