-- The rows a new main.mdb ships with: the known bookmakers and the one settings row.
-- Load after schema.sql:  sqlite3 main.mdb < data/schema.sql  then  sqlite3 main.mdb < data/seed.sql
--
-- This is also the demo data service's list of bookmakers: velmora-dataserver reads the provider rows below at
-- start, quotes their names in its lines and serves a page at each url's /book/<slug>. Edit the list here only.
-- Every name is invented; the addresses point at the demo data service on its default port.

INSERT INTO provider (Bookmaker, url) VALUES ('Velvet Odds', 'http://127.0.0.1:8765/book/velvet-odds');
INSERT INTO provider (Bookmaker, url) VALUES ('O''Malley Odds', 'http://127.0.0.1:8765/book/omalley-odds');
INSERT INTO provider (Bookmaker, url) VALUES ('Northwind Sports', 'http://127.0.0.1:8765/book/northwind-sports');
INSERT INTO provider (Bookmaker, url) VALUES ('Copperline', 'http://127.0.0.1:8765/book/copperline');
INSERT INTO provider (Bookmaker, url) VALUES ('Bluefinch Bet', 'http://127.0.0.1:8765/book/bluefinch-bet');
INSERT INTO provider (Bookmaker, url) VALUES ('Lantern Sports', 'http://127.0.0.1:8765/book/lantern-sports');
INSERT INTO provider (Bookmaker, url) VALUES ('Quarry Odds', 'http://127.0.0.1:8765/book/quarry-odds');
INSERT INTO provider (Bookmaker, url) VALUES ('Silver Heron', 'http://127.0.0.1:8765/book/silver-heron');
INSERT INTO provider (Bookmaker, url) VALUES ('Tidewater Bet', 'http://127.0.0.1:8765/book/tidewater-bet');
INSERT INTO provider (Bookmaker, url) VALUES ('Kestrel Bookmakers', 'http://127.0.0.1:8765/book/kestrel-bookmakers');
INSERT INTO provider (Bookmaker, url) VALUES ('Marigold Sport', 'http://127.0.0.1:8765/book/marigold-sport');
INSERT INTO provider (Bookmaker, url) VALUES ('Granite Books', 'http://127.0.0.1:8765/book/granite-books');
INSERT INTO provider (Bookmaker, url) VALUES ('Juniper Line', 'http://127.0.0.1:8765/book/juniper-line');
INSERT INTO provider (Bookmaker, url) VALUES ('Foxglove Bet', 'http://127.0.0.1:8765/book/foxglove-bet');
INSERT INTO provider (Bookmaker, url) VALUES ('Meadowlark Odds', 'http://127.0.0.1:8765/book/meadowlark-odds');
INSERT INTO provider (Bookmaker, url) VALUES ('Ironbridge Bet', 'http://127.0.0.1:8765/book/ironbridge-bet');
INSERT INTO provider (Bookmaker, url) VALUES ('Pebble & Oak', 'http://127.0.0.1:8765/book/pebble-and-oak');
INSERT INTO provider (Bookmaker, url) VALUES ('Cobalt Sports', 'http://127.0.0.1:8765/book/cobalt-sports');
INSERT INTO provider (Bookmaker, url) VALUES ('Orchard Odds', 'http://127.0.0.1:8765/book/orchard-odds');
INSERT INTO provider (Bookmaker, url) VALUES ('Wildmere', 'http://127.0.0.1:8765/book/wildmere');

-- Refresh every minute, trade 500 by default, list every line (the level is a ceiling of at most 100).
INSERT INTO options (refrate, defamount, arblevel, oddnatation) VALUES (1, 500, 100, 'European');
