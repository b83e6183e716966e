#!/usr/bin/python3
"""Independent readers check the engine's tables, and the engine reads theirs.

dbf_oracle.py HELPER WORKDIR
  1. HELPER writes sample tables; python3-dbfread and python3-dbf read them.
  2. python3-dbf writes tables (Visual FoxPro 0x30 and dBase III 0x03, and
     one marked FoxPro 0xF5); HELPER dumps them and the values must agree.
"""
import datetime
import json
import os
import shutil
import subprocess
import sys

import dbf
import dbfread

helper, work = sys.argv[1], sys.argv[2]
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


# ---- 1. the engine writes, the others read --------------------------------
out = fresh(os.path.join(work, "engine"))
subprocess.run([helper, "write", out], check=True)
units = os.path.join(out, "UNITS.DBF")
mixed = os.path.join(out, "mixed.dbf")

t = dbfread.DBF(units, encoding="cp1252", load=True)
names = [f.name for f in t.fields]
check(names[:4] == ["TARGET", "LONG", "UCODE", "GOTTARGET"], "dbfread field names %r" % names)
kinds = {f.name: (f.type, f.length, f.decimal_count) for f in t.fields}
check(kinds["LONG"] == ("C", 37, 0) and kinds["UCODE"] == ("N", 11, 0) and kinds["SI"] == ("L", 1, 0)
      and kinds["CREATION_D"] == ("D", 8, 0), "dbfread field kinds %r" % kinds)
live = t.records
check([r["LONG"].rstrip() for r in live] == ["meters", "ångströms", "euro € units"], "dbfread live rows %r" % live)
check([r["LONG"].rstrip() for r in t.deleted] == ["fathoms"], "dbfread deleted rows")
check(live[1]["UCODE"] == 12345678901 and live[1]["BASENUM"] == -10, "dbfread numbers %r" % live[1])
check(live[0]["SI"] is True and live[1]["SI"] is False and live[0]["GOTTARGET"] is None, "dbfread logicals")
check(live[0]["CREATION_D"] == datetime.date(2024, 2, 29), "dbfread date %r" % live[0]["CREATION_D"])

raw = open(units, "rb").read()
header, length = int.from_bytes(raw[8:10], "little"), int.from_bytes(raw[10:12], "little")
check(raw[0] == 0x30 and raw[29] == 0x03 and raw[-1] == 0x1A, "header version, code page, end mark")
check(header == 32 + 32 * 15 + 1 + 263 and len(raw) == header + 4 * length + 1, "header and file length")
first = raw[header:header + length]
check(first[39:50] == b"          3", "UCODE right-aligned: %r" % first[39:50])

m = dbfread.DBF(mixed, encoding="cp1252", load=True)
rows = m.records
check(rows[0]["RATIO"] == 6.62607015e-34 and rows[1]["RATIO"] == 6.02214076e23, "dbfread F in E notation %r" % rows)
check(rows[0]["PRICE"] == -3.5 and rows[1]["PRICE"] == 12345.678, "dbfread N with decimals")
check(rows[0]["WHEN"] == datetime.date(1999, 12, 31) and rows[1]["WHEN"] is None, "dbfread dates")
check(rows[2]["NAME"] == "" and rows[2]["PRICE"] is None and rows[2]["OK"] is None, "dbfread blank row %r" % rows[2])

tb = dbf.Table(units, codepage="cp1252")
tb.open(mode=dbf.READ_ONLY)
check(len(tb) == 4, "dbf record count %d" % len(tb))
check([dbf.is_deleted(r) for r in tb] == [False, False, True, False], "dbf deleted flags")
check(tb[1]["long"].rstrip() == "ångströms" and tb[1]["ucode"] == 12345678901, "dbf values")
check(tb[0]["creation_d"] == datetime.date(2024, 2, 29), "dbf date")
tb.close()
tm = dbf.Table(mixed, codepage="cp1252")
tm.open(mode=dbf.READ_ONLY)
check(abs(tm[0]["ratio"] - 6.62607015e-34) < 1e-45 and tm[1]["ok"] is True, "dbf F and L")
tm.close()

# ---- 2. the others write, the engine reads ---------------------------------
src = fresh(os.path.join(work, "python"))


def written(name, kind, specs, rows, deleted=()):
    path = os.path.join(src, name)
    table = dbf.Table(path, specs, codepage="cp1252", dbf_type=kind)
    table.open(mode=dbf.READ_WRITE)
    for r in rows:
        table.append(r)
    for i in deleted:
        with table[i] as rec:
            dbf.delete(rec)
    table.close()
    return path


def dump(name):
    res = subprocess.run([helper, "dump", src, name], capture_output=True, text=True)
    check(res.returncode == 0, "engine could not read %s: %s" % (name, res.stderr))
    lines = [json.loads(l) for l in res.stdout.splitlines()]
    return (lines[0], lines[1:]) if lines else ({}, [])


rows = [("été", 12, -3.5, True, datetime.date(2024, 2, 29)),
        ("blank",),
        ("gone", 1, 0.125, False, datetime.date(2000, 1, 1))]
written("vfp.dbf", "vfp", "NAME C(20); QTY N(6,0); PRICE N(9,3); OK L; WHEN D", rows, deleted=[2])
written("DB3.DBF", "db3", "NAME C(20); QTY N(6,0); PRICE N(9,3); OK L; WHEN D", rows, deleted=[2])
for name in ("VFP.DBF", "db3.dbf"):
    head, recs = dump(name)
    check(head.get("count") == 3, "%s count %r" % (name, head))
    check([f[0] for f in head.get("fields", [])] == ["NAME", "QTY", "PRICE", "OK", "WHEN"], "%s fields" % name)
    check(len(recs) == 3, "%s rows %r" % (name, recs))
    if len(recs) == 3:
        check(recs[0] == {"deleted": False, "NAME": "été", "QTY": 12, "PRICE": -3.5, "OK": True, "WHEN": "2024-02-29"},
              "%s row 1 %r" % (name, recs[0]))
        check(recs[1]["NAME"] == "blank" and recs[1]["QTY"] is None and recs[1]["OK"] is None and recs[1]["WHEN"] is None,
              "%s blank row %r" % (name, recs[1]))
        check(recs[2]["deleted"] is True and recs[2]["PRICE"] == 0.125, "%s deleted row %r" % (name, recs[2]))

# A FoxPro 2 table marks itself 0xF5.
fox = bytearray(open(os.path.join(src, "DB3.DBF"), "rb").read())
fox[0] = 0xF5
open(os.path.join(src, "FOX.DBF"), "wb").write(bytes(fox))
head, recs = dump("fox")
check(len(recs) == 3 and recs[0].get("NAME") == "été", "0xF5 table %r" % recs[:1])

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("independent readers agree")
