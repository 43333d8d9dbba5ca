-- The demo company's rows in its company database: the run's user in ADMMF and eight PALTS
-- rows (scripts/demo-company.sh on SQLite, scripts/wine-parity.sh on PostgreSQL too).
DELETE FROM ADMMF;
INSERT INTO ADMMF VALUES ('ADMIN', 'MANAGERS');
INSERT INTO PALTS (TS001,TS002,TS003,TS004,TS005,TS006,TS007,TS008,TS009,TS026,TS028,FLAG) VALUES
  ('W1','2026','01','D02','old-a','X','10','1','B','1','', 5),
  ('W1','2026','01','D01','old-b','A','54','2','A','2','3', 7),
  ('W1','2026','01','D01','old-c','Y','12','3','A','1','', 998),
  ('W1','2026','01','D01','old-d','D','54','4','A','9','', 0),
  ('W1','2026','01','D01','old-e','C','54','5','A','3','1', 999),
  ('W1','2026','01','D03','old-f','B',NULL,'6','A','1','', 1),
  ('W1','2026','02','D01','keep','A','54','7','A','1','', 1),
  ('W1','2026','01','D02','old-h','E','54','8','A','1','2', 2);
