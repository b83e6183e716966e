#!/usr/bin/python3
"""Checks of a built unit catalogue, each an independent second opinion.

  factors    SOURCE DUMP TABLES
      Every factor row of FACTORS.DBF against the factor worked out again
      here from the definitions of the catalogue source (definitions.tsv),
      with Python's exact fractions, powers of pi (pi from mpmath) and the
      ranges of the measured values: digits, power and significance must be
      exactly what the rules give, every pair of units of a quantity present
      both ways unless not even its first digit is known, and a factor times
      its reverse 1 within their digits.

  gnu-units  SOURCE DUMP TABLES NAMES [--only LONG]
      Every factor between two units that GNU units knows (NAMES maps the
      catalogue's names to its notation) against GNU units' own conversion
      of that pair at full precision: a factor resting on measured values
      states no digit GNU units' value would not round to; every other
      factor is exact or within 1e-14 of GNU units' value. The units on
      which the two knowingly differ are listed below with the reason; a
      pair with one of them is held against GNU units' value corrected by
      exactly that unit's difference, so it passes only by that difference.
      --only LONG checks that unit against its SI unit alone, uncorrected,
      and fails when it differs; ctest runs each known difference so and
      notices when one stops differing.

  known-differences
      Lists the units on which the catalogue and GNU units knowingly differ,
      one a line, for ctest to run each as a check of its own.

  nist       SOURCE DUMP TABLES REFERENCE
      Every row of NIST SP 811 Appendix B.9 (REFERENCE holds sp811-b9.tsv
      and nist_names.tsv, which names each of its units in the catalogue)
      against the catalogue's factor between the same two units: it agrees
      with NIST's figure to NIST's digits (every value the catalogue's
      stated digits stand for rounds to NIST's figure), and every factor NIST
      prints as exact is exact. The catalogue's deliberate departures are
      named below. The families where a definition gives exactly what NIST
      rounds are listed.

SOURCE is the folder of the catalogue source (units.tsv, definitions.tsv,
angles.tsv), DUMP the data_catalogue_dump program, TABLES the folder of the
built tables. Exit status: 0 passed, 1 failed, 77 skipped (GNU units
missing).
"""

import argparse
import ast
import re
import shutil
import subprocess
import sys
from fractions import Fraction

FACTOR_DIGITS_MAX = 29   # FACTOR is 30 characters: digits and the point
ENDLESS_DIGITS = 15      # digits of a factor that is exact but does not end
BASE_UNITS = ("m", "kg", "s", "A", "K", "mol", "cd")

# Units on which GNU units and the catalogue differ for reasons both sides
# document.
KNOWN_DIFFERENCES = {
    "faradays (based on carbon 12)":
        "NIST 2008 gives the CODATA 2006 value; GNU units derives it from the 2019 SI",
    "inches of mercury (32 deg f)":
        "GNU units has no mercury density at 32 deg F and uses the conventional one",
    "centimeters of mercury (0 deg c)":
        "GNU units has no mercury density at 0 deg C beside the conventional one, which NIST's "
        "inch of mercury at 32 deg F (the same mercury) rules out",
    "inches of mercury (60 deg f)":
        "GNU units' mercury density at 60 deg F differs from NIST's",
    "perms (23 deg c)":
        "GNU units' perm at 23 deg C rests on another mercury density",
    "perm inches (23 deg c)":
        "GNU units' perm at 23 deg C rests on another mercury density",
    "oersteds":
        "1000/(4 pi) A/m by the CGS definition; GNU units divides the gauss by the 2019 SI's measured mu0",
    "gilberts":
        "10/(4 pi) A by the CGS definition; GNU units divides by the 2019 SI's measured mu0",
    "parsecs":
        "648 000/pi au by IAU 2015 Resolution B2; GNU units takes au/tan(1 arcsecond)",
}

# Units whose factor the catalogue takes from elsewhere than B.9's table:
# unit -> (exact value used, where it comes from).
NIST_DEPARTURES = {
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


# --- Values ------------------------------------------------------------------

def pi_range():
    """Bounds on pi from mpmath, 10^-80 either side of its 85 digits."""
    import mpmath
    mpmath.mp.dps = 90
    near = Fraction(mpmath.nstr(mpmath.pi, 85, strip_zeros=False))
    return near - Fraction(1, 10 ** 80), near + Fraction(1, 10 ** 80)


class Value:
    """rational × pi^pi × product of measured[name]^power, with a dimension."""

    def __init__(self, rational=Fraction(1), pi=0, measured=None, dim=(0,) * 7):
        self.rational, self.pi, self.dim = rational, pi, dim
        self.measured = {k: v for k, v in (measured or {}).items() if v}

    def __mul__(self, o):
        m = dict(self.measured)
        for k, v in o.measured.items():
            m[k] = m.get(k, 0) + v
        return Value(self.rational * o.rational, self.pi + o.pi, m, tuple(a + b for a, b in zip(self.dim, o.dim)))

    def inverse(self):
        return Value(1 / self.rational, -self.pi, {k: -v for k, v in self.measured.items()},
                     tuple(-a for a in self.dim))

    def __truediv__(self, o):
        return self * o.inverse()

    def __pow__(self, n):
        out = Value()
        for _ in range(abs(n)):
            out = out * self
        return out if n >= 0 else out.inverse()

    def exact(self):
        return self.pi == 0 and not self.measured


def power_range(low, high, n):
    if n >= 0:
        return low ** n, high ** n
    return 1 / high ** -n, 1 / low ** -n


class Source:
    """The catalogue source read and worked out on its own."""

    def __init__(self, folder):
        self.units = {}
        for r in read_tsv(f"{folder}/units.tsv", 10):
            self.units[r[1]] = {"code": int(r[0]), "long": r[1], "multiple": r[5] == "T"}
        self.rows = {r[0]: r for r in read_tsv(f"{folder}/definitions.tsv", 5)}
        self.angles = [tuple(r[:3]) for r in read_tsv(f"{folder}/angles.tsv", 4)]
        self.values = {}
        self.ranges = {}      # measured unit -> [low, high]
        self.pi = pi_range()
        for unit in self.rows:
            self.value(unit)
        for unit, (_, quantity, definition, figure, _) in self.rows.items():
            if quantity != "SI" and definition != "measured" and figure != "-":
                self.narrow(unit, figure)

    def value(self, unit):
        if unit in self.values:
            return self.values[unit]
        _, quantity, definition, figure, _ = self.rows[unit]
        if quantity == "SI":
            dim = [0] * 7
            for part in re.findall(r"[A-Za-z]+(?:\^-?\d+)?", definition):
                name, _, power = part.partition("^")
                dim[BASE_UNITS.index(name)] += int(power or 1)
            v = Value(dim=tuple(dim))
        elif definition == "measured":
            low, high = figure_range(figure)
            self.ranges[unit] = [low, high]
            v = Value(measured={unit: 1}, dim=self.value(quantity).dim)
        else:
            v = self.evaluate(definition)
            if v.dim != self.value(quantity).dim:
                raise SystemExit(f"{unit}: dimension {v.dim} is not that of {quantity}")
        self.values[unit] = v
        return v

    def evaluate(self, text):
        # Each unit in braces becomes a call U(i), each number an exact
        # fraction N("..."), ^ the power operator; Python's own parser reads
        # the rest.
        names, parts = [], []
        for token in re.findall(r"\{[^}]*\}|\d+(?:\.\d+)?(?:E[-+]?\d+)?|pi|\S", text):
            if token.startswith("{"):
                names.append(token[1:-1])
                parts.append(f"U({len(names) - 1})")
            elif token[0].isdigit():
                parts.append(f'N("{token}")')
            else:
                parts.append("**" if token == "^" else token)
        expr = " ".join(parts)
        tree = ast.parse(expr, mode="eval").body

        def walk(node):
            if isinstance(node, ast.BinOp):
                left = walk(node.left)
                if isinstance(node.op, ast.Pow):
                    sign = -1 if isinstance(node.right, ast.UnaryOp) else 1
                    literal = node.right.operand if sign < 0 else node.right
                    return left ** (sign * int(literal.args[0].value))
                right = walk(node.right)
                return left * right if isinstance(node.op, ast.Mult) else left / right
            if isinstance(node, ast.Call) and node.func.id == "U":
                return self.value(names[node.args[0].value])
            if isinstance(node, ast.Call) and node.func.id == "N":
                return Value(Fraction(node.args[0].value))
            if isinstance(node, ast.Name) and node.id == "pi":
                return Value(pi=1)
            raise SystemExit(f"cannot read the definition '{text}'")

        return walk(tree)

    def narrow(self, unit, figure):
        v = self.values[unit]
        (name, power), = v.measured.items()
        low, high = figure_range(figure)
        low, high = low / v.rational, high / v.rational
        if power < 0:
            low, high = 1 / high, 1 / low
        r = self.ranges[name]
        r[0], r[1] = max(r[0], low), min(r[1], high)
        if r[0] >= r[1]:
            raise SystemExit(f"the figure of {unit} leaves nothing of {name}")

    def quantity(self, unit):
        q = self.rows[unit][1]
        return unit if q == "SI" else q

    def quantities(self):
        q = {}
        for u in self.rows:
            q.setdefault(self.quantity(u), []).append(u)
        return q

    def range_of(self, v):
        low = high = v.rational
        if v.pi:
            a, b = power_range(*self.pi, v.pi)
            low, high = low * a, high * b
        for name, power in v.measured.items():
            a, b = power_range(*self.ranges[name], power)
            low, high = low * a, high * b
        return low, high

    def central(self, v):
        """The middle of what is known of a value."""
        low, high = self.range_of(v)
        return (low + high) / 2

    def expected(self, a, b):
        """(FACTOR, POWER, SIGNIFICAN) of the factor from a to b, or None
        when not even its first digit is known; and the exact quotient
        (None when it rests on pi or on measured values)."""
        q = self.values[a] / self.values[b]
        if q.exact():
            t = exact_text(q.rational)
            if t:
                return (t[0], t[1], "E"), q.rational
            t = rounded_text(q.rational, ENDLESS_DIGITS)
            return (t[0], t[1], str(ENDLESS_DIGITS)), q.rational
        low, high = self.range_of(q)
        for digits in range(ENDLESS_DIGITS, 0, -1):
            # Every number strictly inside the range rounds alike when its
            # two ends, each rounded away from the other at a tie, agree.
            up, down = rounded_text(low, digits, "up"), rounded_text(high, digits, "down")
            if up == down:
                return (up[0], up[1], str(digits)), None
        return None, None


def figure_range(figure):
    """The numbers a figure stands for: those it is their rounding of. A
    figure of 1 and zeros stands for less below it, where the same number
    of digits is finer (1.0 for 0.995 to 1.05)."""
    mantissa, _, exponent = figure.partition("E")
    digits = mantissa.replace(".", "")
    last = int(exponent or 0) - len(digits) + 1
    value = Fraction(mantissa) * Fraction(10) ** int(exponent or 0)
    half = Fraction(10) ** last / 2
    below = half / 10 if digits.rstrip("0") == "1" else half
    return value - below, value + half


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


def rounded_text(q, digits, tie="even"):
    """q rounded to digits significant digits; a tie goes to the even
    digit, or up, or down."""
    p = power_of(q)
    scaled = q / Fraction(10) ** (p - digits + 1)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and (tie == "up" or (tie == "even" and n % 2 == 1))):
        n += 1
    if n == 10 ** digits:
        n //= 10
        p += 1
    return with_point(str(n)), p


def factor_value(row):
    return Fraction(row["FACTOR"]) * Fraction(10) ** int(row["POWER"])


def half_digit(row):
    return Fraction(1, 2) * Fraction(10) ** (int(row["POWER"]) - int(row["SIGNIFICAN"]) + 1)


def stated_range(row):
    """The numbers that round to a row's stated digits."""
    return figure_range(f"{row['FACTOR']}E{row['POWER']}")


# --- factors -----------------------------------------------------------------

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

    wanted, unknown = {}, []
    for members in src.quantities().values():
        for a in members:
            for b in members:
                if a != b:
                    e = src.expected(a, b)
                    if e[0] is None:
                        unknown.append((a, b))
                    else:
                        wanted[(a, b)] = e
    for a, b, kind in src.angles:
        if rows.get((a, b), {}).get("RECTYPE") != kind:
            failures += 1
            fail(f"no angle record {kind} from {a} to {b}")
    pairs = {k for k, f in rows.items() if f["RECTYPE"] not in ("D", "G")}
    if pairs != set(wanted):
        failures += 1
        fail(f"missing pairs {sorted(set(wanted) - pairs)[:5]}, unexpected {sorted(pairs - set(wanted))[:5]}")

    for (a, b), ((text, power, sig), q) in wanted.items():
        f = rows.get((a, b))
        if not f:
            continue
        got = (f["FACTOR"], int(f["POWER"]), f["SIGNIFICAN"])
        if got != (text, power, sig):
            failures += 1
            fail(f"{a} -> {b}: catalogue {got}, expected {(text, power, sig)}")
            continue
        if sig == "E" and factor_value(f) != q:
            failures += 1
            fail(f"{a} -> {b}: exact row {factor_value(f)} is not the quotient {q}")
        if f["MULTIPLE"] != ("T" if src.units[b]["multiple"] else "F"):
            failures += 1
            fail(f"{a} -> {b}: MULTIPLE {f['MULTIPLE']}")
        back = rows.get((b, a))
        if back:
            # Each factor is within half a unit of its last digit; so is
            # their product of 1, relative to the sum of the two halves.
            tol = sum((half_digit(r) / factor_value(r) for r in (f, back) if r["SIGNIFICAN"] != "E"), Fraction(0))
            if abs(factor_value(f) * factor_value(back) - 1) > tol * Fraction(1001, 1000):
                failures += 1
                fail(f"{a} -> {b} times its reverse is {float(factor_value(f) * factor_value(back))!r}")
    for a, b in unknown:
        print(f"not known to one digit, so left out: {a} -> {b}")
    print(f"{len(rows)} factors checked, {len(unknown)} left out, {failures} failures")
    return failures == 0


# --- gnu-units ---------------------------------------------------------------

def gnu_values(pairs):
    """GNU units' conversion of each (have, want) pair, in one run."""
    text = "".join(f"{have}\n{want}\n" for have, want in pairs)
    p = subprocess.run(["units", "-t", "-o", "%.17g"], input=text, capture_output=True, text=True)
    lines = p.stdout.strip("\n").split("\n") if p.stdout.strip() else []
    try:
        if len(lines) == len(pairs):
            return [Fraction(line) for line in lines]
    except ValueError:
        pass
    # Something did not convert: find which, one by one.
    for have, want in pairs:
        q = subprocess.run(["units", "-t", "-o", "%.17g", "--", have, want], capture_output=True, text=True)
        try:
            Fraction(q.stdout.strip())
        except ValueError:
            raise RuntimeError(f"GNU units cannot convert '{have}' to '{want}': "
                               f"{(q.stdout + q.stderr).strip()}")
    raise RuntimeError("GNU units gave an answer of its own for one of the pairs")


def gnu_compare(row, gnu):
    """Whether a factor row holds against GNU units' value; and how it
    reads."""
    if row["SIGNIFICAN"] == "E" or row["SIGNIFICAN"] == str(ENDLESS_DIGITS):
        same = abs(factor_value(row) / gnu - 1) <= Fraction(1, 10 ** 14)
        return same, f"{float(gnu)!r}"
    text, power = rounded_text(gnu, int(row["SIGNIFICAN"]))
    return (text, power) == (row["FACTOR"], int(row["POWER"])), f"{text} E{power}"


def check_gnu_units(src, factors, names_path, only):
    if not shutil.which("units"):
        print("GNU units is not installed: skipped")
        return 77
    names = dict(read_tsv(names_path, 2))
    failures = 0
    for unit in names:
        if unit not in src.units:
            fail(f"'{unit}' of {names_path} is not a unit of the catalogue")
            failures += 1
    rows = {(f["SOURCEUNIT"], f["TARGETUNIT"]): f for f in factors if f["RECTYPE"] not in ("D", "G")}

    def differs(unit, gnu):
        """Whether GNU units' value of a unit in its SI unit lies outside
        what the catalogue knows of it."""
        v = src.values[unit] / src.values[src.quantity(unit)]
        if v.exact():
            return abs(v.rational / gnu - 1) > Fraction(1, 10 ** 14)
        low, high = src.range_of(v)
        return not low < gnu < high

    if only:
        root = src.quantity(only)
        row = rows.get((only, root))
        if only not in names or root not in names or not row:
            fail(f"'{only}' was not checked")
            return 1
        gnu, = gnu_values([(names[only], names[root])])
        if differs(only, gnu):
            fail(f"{only} -> {root}: catalogue {row['FACTOR']} E{row['POWER']} ({row['SIGNIFICAN']}), "
                 f"GNU units {float(gnu)!r}")
            return 1
        print(f"{only} -> {root} agrees with GNU units")
        return 0

    # Each known difference as a ratio: the catalogue's value of the unit
    # (the middle of what it knows of it) over GNU units' value.
    roots = [(u, src.quantity(u)) for u in KNOWN_DIFFERENCES]
    ratio = {}
    for (u, root), gnu in zip(roots, gnu_values([(names[u], names[root]) for u, root in roots])):
        ratio[u] = src.central(src.values[u] / src.values[root]) / gnu
        row = rows[(u, root)]
        if differs(u, gnu):
            print(f"expected difference: {u} -> {root}: catalogue {row['FACTOR']} E{row['POWER']} "
                  f"({row['SIGNIFICAN']}), GNU units {float(gnu)!r}, a ratio of {float(ratio[u]):.12g}; "
                  f"{KNOWN_DIFFERENCES[u]}")
        else:
            print(f"NOTE: '{u}' no longer differs from GNU units")

    pairs = [k for k in rows if k[0] in names and k[1] in names]
    values = gnu_values([(names[a], names[b]) for a, b in pairs])
    for (a, b), gnu in zip(pairs, values):
        row = rows[(a, b)]
        gnu = gnu * ratio.get(a, 1) / ratio.get(b, 1)
        same, shown = gnu_compare(row, gnu)
        if not same:
            failures += 1
            fail(f"{a} -> {b}: catalogue {row['FACTOR']} E{row['POWER']} ({row['SIGNIFICAN']}), GNU units {shown}")
    print(f"{len(pairs)} factors checked against GNU units, {len(ratio)} known differences, {failures} failures")
    return 0 if failures == 0 else 1


# --- nist --------------------------------------------------------------------

def check_nist(src, factors, reference):
    names = dict(read_tsv(f"{reference}/nist_names.tsv", 2))
    rows = {(f["SOURCEUNIT"], f["TARGETUNIT"]): f for f in factors}
    failures, checked = 0, 0
    families = {}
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
        figure = f"{mantissa}E{exponent}"
        low, high = figure_range(figure)
        ours_exact = row["SIGNIFICAN"] == "E"
        if a in NIST_DEPARTURES:
            value, why = NIST_DEPARTURES[a]
            if not (ours_exact and factor_value(row) == Fraction(value.replace("E", "e"))):
                failures += 1
                fail(f"{a} -> {b}: {row['FACTOR']} E{row['POWER']} is not {value} ({why})")
            continue
        shown = f"catalogue {row['FACTOR']} E{row['POWER']} ({row['SIGNIFICAN']}), B.9 {mantissa} E{exponent}"
        if exact == "1":
            if not ours_exact or factor_value(row) != Fraction(mantissa) * Fraction(10) ** int(exponent):
                failures += 1
                fail(f"{a} -> {b}: {shown} exact")
            continue
        if ours_exact:
            v = factor_value(row)
            agrees = rounded_text(v, len(mantissa.replace(".", ""))) == rounded_text(Fraction(mantissa) * Fraction(10) ** int(exponent), len(mantissa.replace(".", "")))
        else:
            ours_low, ours_high = stated_range(row)
            agrees = low <= ours_low and ours_high <= high
        if not agrees:
            failures += 1
            fail(f"{a} -> {b}: {shown}")
        elif not (src.values[a] / src.values[b]).measured:
            families.setdefault(kind, []).append(a)
    print("Definitions that give what B.9 rounds, by family:")
    for kind, units in families.items():
        print(f"  {kind}: {len(units)} ({', '.join(sorted(set(units))[:4])}{', ...' if len(set(units)) > 4 else ''})")
    print(f"{checked} rows of B.9 checked, {failures} failures")
    return failures == 0


def main():
    if sys.argv[1:] == ["known-differences"]:
        print("\n".join(KNOWN_DIFFERENCES))
        return 0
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
        return 0 if check_nist(src, factors, args.names) else 1
    return check_gnu_units(src, factors, args.names, args.only)


if __name__ == "__main__":
    sys.exit(main())
