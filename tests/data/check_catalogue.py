#!/usr/bin/python3
"""Checks of a built unit catalogue, each an independent second opinion.

  factors    SOURCE DUMP TABLES
      Every factor row of FACTORS.DBF against the value worked out again
      here, with Python's exact fractions, from the published figures in the
      catalogue source: digits, power and significance must be exactly what
      the rules give, exact rows exactly right, every pair of units of a
      quantity present both ways, and a factor times its reverse 1 within
      their digits.

  gnu-units  SOURCE DUMP TABLES NAMES [--only LONG]
      The factor from each unit to its SI unit against GNU units, for the
      units GNU units knows (NAMES maps the catalogue's names to its
      notation). The known differences are expected failures: the main run
      reports them and passes; --only LONG checks that one unit alone and
      fails when it differs, so ctest runs each of them as a test that must
      fail (WILL_FAIL) and notices when one stops differing.

  nist       SOURCE DUMP TABLES REFERENCE
      Every row of NIST SP 811 Appendix B.9 (REFERENCE holds sp811-b9.tsv
      and nist_names.tsv, which names each of its units in the catalogue)
      against the catalogue's factor between the same two units: equal to
      NIST's printed digits, and exact where NIST prints it in boldface. The
      catalogue's deliberate departures are named below and checked for what
      they are instead.

SOURCE is the folder of the catalogue source (units.tsv, factors.tsv), DUMP
the data_catalogue_dump program, TABLES the folder of the built tables.
Exit status: 0 passed, 1 failed, 77 skipped (GNU units missing).
"""

import argparse
import shutil
import subprocess
import sys
from fractions import Fraction

FACTOR_DIGITS_MAX = 29   # FACTOR is 30 characters: digits and the point
ENDLESS_DIGITS = 15      # digits of an exact quotient that does not end

# Units on which GNU units and the catalogue (that is, NIST SP 811) differ
# for reasons both sides document; see the reference data's README.
KNOWN_DIFFERENCES = {
    "faradays (based on carbon 12)":
        "NIST 2008 gives the CODATA 2006 value; GNU units derives it from the 2019 SI",
    "inches of mercury (32 deg f)":
        "GNU units has no mercury density at 32 deg F and uses the conventional one",
    "inches of mercury (60 deg f)":
        "GNU units' mercury density at 60 deg F differs from NIST's",
    "perms (23 deg c)":
        "GNU units' perm at 23 deg C rests on another mercury density",
}

# Units whose factor the catalogue takes from elsewhere than B.9's table:
# unit -> (exact value used, where it comes from).
NIST_DEPARTURES = {
    "pounds": ("4.5359237E-1", "NIST's footnote: exact"),
    "pounds-force": ("4.4482216152605E0", "NIST's footnote: exact"),
    "cubic inches": ("1.6387064E-5", "NIST's footnote: exact"),
    "btus (it)": ("1.05505585262E3", "NIST's footnote: exact"),
    "electronvolts": ("1.602176634E-19", "exact since the 2019 SI; B.9 has CODATA 2006"),
}


def fail(msg):
    print("FAIL: " + msg)


def read_tsv(path, fields):
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != fields:
                raise SystemExit(f"{path} line {n}: {len(parts)} fields, expected {fields}")
            rows.append(parts)
    return rows


def dump(dumper, tables, table):
    out = subprocess.run([dumper, tables, table], check=True, capture_output=True, text=True).stdout
    lines = out.rstrip("\n").split("\n")
    head = lines[0].split("\t")
    return [dict(zip(head, line.split("\t"))) for line in lines[1:]]


def figure(mantissa, exponent):
    """The published digits as an exact fraction, and their count."""
    digits = len(mantissa.replace(".", "").lstrip("0"))
    return Fraction(mantissa) * Fraction(10) ** int(exponent), digits


class Source:
    def __init__(self, folder):
        self.units = {}
        for r in read_tsv(f"{folder}/units.tsv", 10):
            self.units[r[1]] = {"code": int(r[0]), "long": r[1], "multiple": r[5] == "T"}
        self.defines, self.direct, self.angles = {}, {}, []
        for unit, ref, mant, exp, exact, kind, _ in read_tsv(f"{folder}/factors.tsv", 7):
            value, digits = figure(mant, exp)
            entry = (ref, value, exact == "exact", digits)
            if kind == "defines":
                self.defines[unit] = entry
            elif kind == "direct":
                self.direct[(unit, ref)] = entry[1:]
            else:
                self.angles.append((unit, ref, kind))
        self._values = {}

    def value(self, unit):
        """(value in the SI unit, exact, digits, SI unit) of a unit."""
        if unit in self._values:
            return self._values[unit]
        if unit not in self.defines:
            v = (Fraction(1), True, None, unit)
        else:
            ref, f, exact, digits = self.defines[unit]
            rv, rexact, rdigits, root = self.value(ref)
            d = [x for x, e in ((digits, exact), (rdigits, rexact)) if not e]
            v = (f * rv, exact and rexact, min(d) if d else None, root)
        self._values[unit] = v
        return v

    def quantities(self):
        q = {}
        for u in self.units:
            q.setdefault(self.value(u)[3], []).append(u)
        return q

    def expected(self, a, b):
        """FACTOR, POWER and SIGNIFICAN of the factor from a to b."""
        if (a, b) in self.direct:
            q, exact, digits = self.direct[(a, b)]
        elif (b, a) in self.direct:
            q, exact, digits = self.direct[(b, a)]
            q = 1 / q
        else:
            va, ea, da, _ = self.value(a)
            vb, eb, db, _ = self.value(b)
            q, exact = va / vb, ea and eb
            digits = min(d for d in (da, db) if d is not None) if not exact else None
        if exact:
            t = exact_text(q)
            if t:
                return t[0], t[1], "E", q
            t = rounded_text(q, ENDLESS_DIGITS)
            return t[0], t[1], str(ENDLESS_DIGITS), q
        t = rounded_text(q, digits)
        return t[0], t[1], str(digits), q


def power_of(q):
    """The power of ten of the first significant digit of q > 0."""
    p = len(str(q.numerator)) - len(str(q.denominator))
    while q >= Fraction(10) ** (p + 1):
        p += 1
    while q < Fraction(10) ** p:
        p -= 1
    return p


def with_point(digits):
    return digits[0] + ("." + digits[1:] if len(digits) > 1 else "")


def exact_text(q):
    """q written out whole, when it ends within the factor's width."""
    p = power_of(q)
    m = q / Fraction(10) ** p
    for _ in range(FACTOR_DIGITS_MAX):
        if m.denominator == 1:
            return with_point(str(m.numerator)), p
        m *= 10
    return None


def rounded_text(q, digits):
    """q rounded to digits significant digits, half to even."""
    p = power_of(q)
    scaled = q / Fraction(10) ** (p - digits + 1)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    if n == 10 ** digits:
        n //= 10
        p += 1
    return with_point(str(n)), p


def factor_value(row):
    return Fraction(row["FACTOR"]) * Fraction(10) ** int(row["POWER"])


def check_factors(src, units, factors):
    failures = 0
    by_code = {int(u["UCODE"]): u for u in units}
    if {u["LONG"] for u in units} != set(src.units):
        failures += 1
        fail("the units of UNITS.DBF are not those of units.tsv")
    rows = {}
    for f in factors:
        key = (f["SOURCEUNIT"], f["TARGETUNIT"])
        if key in rows:
            failures += 1
            fail(f"two factors from {key[0]} to {key[1]}")
        rows[key] = f
        for name, code in ((f["SOURCEUNIT"], f["SCODE"]), (f["TARGETUNIT"], f["TCODE"])):
            u = by_code.get(int(code))
            if not u or u["LONG"] != name:
                failures += 1
                fail(f"factor {key}: code {code} is not the unit '{name}'")

    wanted = set()
    for members in src.quantities().values():
        for a in members:
            for b in members:
                if a != b:
                    wanted.add((a, b))
    for a, b, kind in src.angles:
        wanted.add((a, b))
        if rows.get((a, b), {}).get("RECTYPE") != kind:
            failures += 1
            fail(f"no angle record {kind} from {a} to {b}")
    if set(rows) != wanted:
        failures += 1
        fail(f"missing pairs {sorted(wanted - set(rows))[:5]}, unexpected {sorted(set(rows) - wanted)[:5]}")

    for (a, b), f in rows.items():
        if f["RECTYPE"] in ("D", "G"):
            continue
        text, power, sig, q = src.expected(a, b)
        got = (f["FACTOR"], int(f["POWER"]), f["SIGNIFICAN"])
        if got != (text, power, sig):
            failures += 1
            fail(f"{a} -> {b}: catalogue {got}, expected {(text, power, sig)}")
            continue
        v = factor_value(f)
        if sig == "E" and v != q:
            failures += 1
            fail(f"{a} -> {b}: exact row {v} is not the quotient {q}")
        if sig != "E":
            half = Fraction(1, 2) * Fraction(10) ** (power - int(sig) + 1)
            if abs(v - q) > half:
                failures += 1
                fail(f"{a} -> {b}: {v} is further than half a last digit from {q}")
        if f["MULTIPLE"] != ("T" if src.units[b]["multiple"] else "F"):
            failures += 1
            fail(f"{a} -> {b}: MULTIPLE {f['MULTIPLE']}")

        back = rows.get((b, a))
        if back and back["RECTYPE"] not in ("D", "G"):
            # Each factor is within half a unit of its last digit; so is
            # their product of 1, relative to the sum of the two halves.
            tol = Fraction(0)
            for r in (f, back):
                if r["SIGNIFICAN"] != "E":
                    tol += Fraction(1, 2) * Fraction(10) ** (int(r["POWER"]) - int(r["SIGNIFICAN"]) + 1) / factor_value(r)
            if abs(v * factor_value(back) - 1) > tol * Fraction(1001, 1000):
                failures += 1
                fail(f"{a} -> {b} times its reverse is {float(v * factor_value(back))!r}")
    print(f"{len(rows)} factors checked, {failures} failures")
    return failures == 0


def gnu_value(have, want):
    p = subprocess.run(["units", "-t", "--digits", "15", "--", have, want], capture_output=True, text=True)
    out = p.stdout.strip()
    if p.returncode != 0 or not out or "error" in out.lower() or "unknown" in out.lower():
        raise RuntimeError(f"GNU units cannot convert '{have}' to '{want}': {out or p.stderr.strip()}")
    return Fraction(out)


def check_gnu_units(src, factors, names_path, only):
    if not shutil.which("units"):
        print("GNU units is not installed: skipped")
        return 77
    names = dict(read_tsv(names_path, 2))
    rows = {(f["SOURCEUNIT"], f["TARGETUNIT"]): f for f in factors}
    checked, failures, expected = 0, 0, 0
    for unit, expr in names.items():
        if only and unit != only:
            continue
        if unit not in src.units:
            fail(f"'{unit}' of {names_path} is not a unit of the catalogue")
            failures += 1
            continue
        root = src.value(unit)[3]
        if root == unit or root not in names:
            continue
        row = rows[(unit, root)]
        try:
            gnu = gnu_value(expr, names[root])
        except RuntimeError as e:
            failures += 1
            fail(f"{unit}: {e}")
            continue
        if row["SIGNIFICAN"] == "E":
            same = abs(factor_value(row) / gnu - 1) < Fraction(1, 10 ** 13)
            shown = f"{float(gnu)!r}"
        else:
            text, power = rounded_text(gnu, int(row["SIGNIFICAN"]))
            same = (text, power) == (row["FACTOR"], int(row["POWER"]))
            shown = f"{text} E{power}"
        checked += 1
        if same:
            if unit in KNOWN_DIFFERENCES and not only:
                print(f"NOTE: '{unit}' no longer differs from GNU units")
            continue
        line = f"{unit} -> {root}: catalogue {row['FACTOR']} E{row['POWER']} ({row['SIGNIFICAN']}), GNU units {shown}"
        if unit in KNOWN_DIFFERENCES and not only:
            expected += 1
            print(f"expected difference: {line}; {KNOWN_DIFFERENCES[unit]}")
        else:
            failures += 1
            fail(line)
    if only and checked == 0:
        fail(f"'{only}' was not checked")
        return 1
    print(f"{checked} units checked against GNU units, {expected} known differences, {failures} failures")
    return 0 if failures == 0 else 1


def check_nist(factors, reference):
    names = dict(read_tsv(f"{reference}/nist_names.tsv", 2))
    rows = {(f["SOURCEUNIT"], f["TARGETUNIT"]): f for f in factors}
    failures, checked = 0, 0
    with open(f"{reference}/sp811-b9.tsv", encoding="utf-8") as f:
        table = [line.rstrip("\n").split("\t") for line in f][1:]
    for kind, frm, to, mantissa, exponent, exact, *_ in table:
        a, b = names[frm], names[to]
        row = rows.get((a, b))
        if not row:
            failures += 1
            fail(f"B.9 gives {frm} -> {to}; the catalogue has no factor from {a} to {b}")
            continue
        checked += 1
        nist, digits = figure(mantissa, exponent)
        ours = factor_value(row)
        ours_exact = row["SIGNIFICAN"] == "E"
        if a in NIST_DEPARTURES and b == names[to]:
            value, why = NIST_DEPARTURES[a]
            if not (ours_exact and ours == Fraction(value.replace("E", "e"))):
                failures += 1
                fail(f"{a} -> {b}: {row['FACTOR']} E{row['POWER']} is not {value} ({why})")
            continue
        if rounded_text(ours, digits) != rounded_text(nist, digits) or ours_exact != (exact == "1"):
            failures += 1
            fail(f"{a} -> {b}: catalogue {row['FACTOR']} E{row['POWER']} ({row['SIGNIFICAN']}), "
                 f"B.9 {mantissa} E{exponent}{' exact' if exact == '1' else ''}")
    print(f"{checked} rows of B.9 checked, {failures} failures")
    return failures == 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("command", choices=["factors", "gnu-units", "nist"])
    ap.add_argument("source")
    ap.add_argument("dump")
    ap.add_argument("tables")
    ap.add_argument("names", nargs="?")
    ap.add_argument("--only")
    args = ap.parse_args()
    src = Source(args.source)
    factors = dump(args.dump, args.tables, "FACTORS.DBF")
    if args.command == "factors":
        return 0 if check_factors(src, dump(args.dump, args.tables, "UNITS.DBF"), factors) else 1
    if args.command == "nist":
        return 0 if check_nist(factors, args.names) else 1
    return check_gnu_units(src, factors, args.names, args.only)


if __name__ == "__main__":
    sys.exit(main())
