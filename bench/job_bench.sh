#!/usr/bin/env bash
# The TS005 job against one set-based statement that makes the same change, side by
# side on copies of the same SQLite file.
#   bench/job_bench.sh [ROWS] [LOG]      ROWS default 1000000, LOG Y (on) or N (off)
# Prints the seconds and peak memory of each, and the ratio. Needs a release build
# (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
rows=${1:-1000000}
log=${2:-Y}
bin=${BALTROVE_BENCH_BIN:-$PWD/build/release/bin}
work=$(mktemp -d)
[ -n "${BALTROVE_BENCH_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
echo "work folder: $work" >&2
mkdir -p "$work/server" "$work/data" "$work/logs"

cat > "$work/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\ZVK\\Baltrove]
"ServerPath"="$work/server/"

[HKEY_LOCAL_MACHINE\\Software\\ZVK\\DataAccess]
"AliasFile"="$work/aliases.ini"

[HKEY_CLASSES_ROOT\\CounterS.Class1\\InprocServer32]
@="$bin/SampleBackends.so"
REG
printf '[DBE Setting]\nMainAlias=Bench\nMainUserName=batch\nMainDBType=MSSQL\nMainDBName=SYS\n[BATCH Setting]\nBATCHPath=%s/logs/\n' "$work" > "$work/server/BaltroveS.ini"
printf '[Bench]\nDRIVER=SQLITE\nDIALECT=MSSQL\nPATH=%s/data/\n' "$work" > "$work/aliases.ini"
sqlite3 "$work/data/SYS.db" "CREATE TABLE MSGCHT (TYPE TEXT, ID TEXT, MSG TEXT); CREATE TABLE ZVKMC (MC003 TEXT, MC004 TEXT, MC005 TEXT);"
sqlite3 "$work/data/CO1.db" <<SQL
PRAGMA journal_mode=WAL;
CREATE TABLE ADMMF (MF001 TEXT, MF004 TEXT);
CREATE TABLE PALTS (TS001 TEXT, TS002 TEXT, TS003 TEXT, TS004 TEXT, TS005 TEXT, TS006 TEXT,
  TS007 TEXT, TS008 TEXT, TS009 TEXT, TS026 TEXT, TS028 TEXT, COMPANY TEXT, CREATOR TEXT,
  MODIFIER TEXT, USR_GROUP TEXT, CREATE_DATE TEXT, MODI_DATE TEXT, FLAG INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < $rows)
INSERT INTO PALTS SELECT 'W','Y','1', printf('D%05d', abs(random()) % 50000), 'old'||i,
  CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'D' ELSE 'X' END, CASE WHEN i % 2 = 0 THEN '54' ELSE '10' END,
  printf('%d', i), 'A', printf('%d', i % 7), printf('%d', i % 5), 'C0', 'U0', NULL, 'G', '20260101', NULL, i % 1000
FROM n;
SQL
cp "$work/data/CO1.db" "$work/set-based.db"

stamp=$(date +%Y%m%d%H%M%S000)
# The job moves the second pass past a first pass of 20001 rows or more.
first=$(sqlite3 "$work/data/CO1.db" "SELECT COUNT(*) FROM PALTS WHERE TS001='W' AND TS002='Y' AND TS003='1'
  AND NOT (TS007='54' AND TS006 IN ('A','B','C','E'))")
offset=20000
[ "$first" -ge 20001 ] && offset=$(( (first / 10000 + 1) * 10000 ))
setbased="
UPDATE PALTS SET TS005 = 'P' || printf('%06d', numbered.n), COMPANY = 'C1', MODIFIER = 'U1',
  MODI_DATE = '$stamp', FLAG = (CAST(FLAG AS INTEGER)) % 999 + 1
FROM (
  SELECT rowid AS rid, ROW_NUMBER() OVER (ORDER BY TS004, TS009, TS026, TS008) AS n FROM PALTS
   WHERE TS001 = 'W' AND TS002 = 'Y' AND TS003 = '1' AND NOT (TS007 = '54' AND TS006 IN ('A','B','C','E'))
  UNION ALL
  SELECT rowid, $offset + ROW_NUMBER() OVER (ORDER BY TS004, TS009, TS006, TS028, TS008) FROM PALTS
   WHERE TS001 = 'W' AND TS002 = 'Y' AND TS003 = '1' AND (TS007 = '54' AND TS006 IN ('A','B','C','E'))
) AS numbered
WHERE PALTS.rowid = numbered.rid;"

measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" > "$work/out.txt" 2>&1 || { cat "$work/out.txt"; exit 1; }
  read -r seconds kilobytes < "$work/time.txt"
  printf '%-12s %8.2f s  %7d MB peak\n' "$label" "$seconds" $((kilobytes / 1024))
  echo "$seconds"  > "$work/$label.seconds"
}

echo "rows: $rows, HTML log: $log"
measure set-based sqlite3 "$work/set-based.db" "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; $setbased"
BALTROVE_REGISTRY="$work/registry.reg" measure job "$bin/batchhost" --progress none --queue B1 --company C1 \
  --user U1 --database CO1 --job-params "[\"\",\"W\",\"Y\",\"1\",\"P\",\"$log\",\"\"]"
grep -q "RollBacks: 0 Records" "$work/out.txt" || { echo "the job reported failures:"; cat "$work/out.txt"; exit 1; }
# Row for row: every column but the modification time, which each side stamps itself,
# and no row on one side only.
same=$(sqlite3 "$work/data/CO1.db" "ATTACH '$work/set-based.db' AS s;
  SELECT (SELECT COUNT(*) FROM PALTS) - (SELECT COUNT(*) FROM s.PALTS) + COUNT(*) FROM PALTS p LEFT JOIN s.PALTS q
   ON p.rowid = q.rowid WHERE q.rowid IS NULL OR EXISTS (
     SELECT p.TS001, p.TS002, p.TS003, p.TS004, p.TS005, p.TS006, p.TS007, p.TS008, p.TS009, p.TS026, p.TS028,
            p.COMPANY, p.CREATOR, p.MODIFIER, p.USR_GROUP, p.CREATE_DATE, p.FLAG
     EXCEPT
     SELECT q.TS001, q.TS002, q.TS003, q.TS004, q.TS005, q.TS006, q.TS007, q.TS008, q.TS009, q.TS026, q.TS028,
            q.COMPANY, q.CREATOR, q.MODIFIER, q.USR_GROUP, q.CREATE_DATE, q.FLAG);")
[ "$same" = "0" ] || { echo "the job and the statement disagree on $same rows"; exit 1; }
echo "tables equal row for row (all columns but MODI_DATE)"
awk -v a="$(cat "$work/job.seconds")" -v b="$(cat "$work/set-based.seconds")" \
  'BEGIN { printf "ratio job / set-based: %.2f\n", a / b }'
