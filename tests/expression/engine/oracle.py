#!/usr/bin/python3
"""Checks the calculator's engines against independent oracles.

For each formula of the table below the engine's command-line probe prints
the value, each partial derivative (its text and its value) and the combined
standard uncertainty. The formula is read here by a parser of its own that
follows the language's rules (tokens, negation, precedence, grouping) and
turned into a sympy expression and an uncertainties calculation:

- values agree with sympy within 1e-13 (relative);
- each derivative value, and the derivative text read back by this parser,
  agree with sympy's derivative within 1e-12;
- the combined standard uncertainty agrees with python3-uncertainties, whose
  correlated inputs are built from independent ones by a Cholesky factor of
  the covariance matrix, within 1e-12.
"""

import math
import subprocess
import sys

import sympy
from uncertainties import ufloat, umath

OPERATORS = [  # name, precedence, operands; tried in this order
    ("~", 4, 1), ("-", 1, 2), ("sinh", 4, 1), ("cosh", 4, 1), ("tanh", 4, 1),
    ("sin", 4, 1), ("cos", 4, 1), ("tan", 4, 1), ("asin", 4, 1), ("acos", 4, 1),
    ("atan", 4, 1), ("abs", 4, 1), ("sqrt", 4, 1), ("ln", 4, 1), ("^", 3, 2),
    ("*", 2, 2), ("/", 2, 2), ("+", 1, 2), ("!", 4, 1), ("log", 4, 1),
]
CONSTANTS = ["e", "pi"]
NUMBER_CHARS = "0123456789.,"


def tokenize(text):
    s = "".join(c.lower() if "A" <= c <= "Z" else c for c in text)
    tokens, i = [], 0
    while i < len(s):
        c = s[i]
        if c in "()":
            tokens.append(("paren", c))
            i += 1
        elif c == " ":
            i += 1
        elif c in NUMBER_CHARS:
            j = i
            while j < len(s) and s[j] in NUMBER_CHARS:
                j += 1
            tokens.append(("number", s[i:j].replace(",", "")))
            i = j
        else:
            const = next((k for k in CONSTANTS if s.startswith(k, i)), None)
            op = next((o for o in OPERATORS if s.startswith(o[0], i)), None)
            if const:
                tokens.append(("constant", const))
                i += len(const)
            elif op:
                tokens.append(("op", op))
                i += len(op[0])
            elif "a" <= c <= "z":
                n = 2 if i + 1 < len(s) and s[i + 1] == c else 1
                tokens.append(("var", c * n))
                i += n
            else:
                raise ValueError("no token at %r" % s[i:])
    for k, t in enumerate(tokens):  # a leading minus or one after an operator negates
        if t == ("op", OPERATORS[1]) and (k == 0 or tokens[k - 1][0] == "op"):
            tokens[k] = ("op", OPERATORS[0])
    return tokens


def postfix(tokens):
    out, stack = [], []
    prec = lambda t: t[1][1] if t[0] == "op" else 0
    for t in tokens:
        if t == ("paren", "("):
            stack.append(t)
        elif t == ("paren", ")"):
            while stack and stack[-1] != ("paren", "("):
                out.append(stack.pop())
            if stack:
                stack.pop()
        elif t[0] == "op":
            own = prec(t)
            while stack and (prec(stack[-1]) > own or (prec(stack[-1]) == own and own != 4)):
                out.append(stack.pop())
            stack.append(t)
        else:
            out.append(t)
    while stack:
        out.append(stack.pop())
    return [t for t in out if t[0] != "paren"]


def build(text, algebra):
    """Evaluates the formula's postfix code in an algebra: a dict with
    'number', 'constant', 'var' and one entry per operator name."""
    stack = []
    for kind, what in postfix(tokenize(text)):
        if kind == "op":
            name, _, operands = what
            if len(stack) < operands:
                raise ValueError("operator without operands in %r" % text)
            args = [stack.pop() for _ in range(operands)][::-1]
            stack.append(algebra[name](*args))
        else:
            stack.append(algebra[kind](what))
    if len(stack) != 1:
        raise ValueError("not one expression: %r" % text)
    return stack[0]


SYMBOLS = {}


def symbol(name):
    return SYMBOLS.setdefault(name, sympy.Symbol(name, real=True))


SYMPY = {
    "number": sympy.Rational, "constant": lambda c: sympy.E if c == "e" else sympy.pi, "var": symbol,
    "~": lambda x: -x, "-": lambda b, a: b - a, "+": lambda b, a: b + a, "*": lambda b, a: b * a,
    "/": lambda b, a: b / a, "^": lambda b, a: b ** a,
    "sinh": sympy.sinh, "cosh": sympy.cosh, "tanh": sympy.tanh, "sin": sympy.sin, "cos": sympy.cos,
    "tan": sympy.tan, "asin": sympy.asin, "acos": sympy.acos, "atan": sympy.atan, "abs": sympy.Abs,
    "sqrt": sympy.sqrt, "ln": sympy.log, "log": lambda x: sympy.log(x, 10), "!": sympy.factorial,
}


def uncertain(inputs):
    algebra = {
        "number": lambda t: float(sympy.Rational(t)), "constant": lambda c: math.e if c == "e" else math.pi,
        "var": lambda n: inputs[n],
        "~": lambda x: -x, "-": lambda b, a: b - a, "+": lambda b, a: b + a, "*": lambda b, a: b * a,
        "/": lambda b, a: b / a, "^": lambda b, a: b ** a,
        "sinh": umath.sinh, "cosh": umath.cosh, "tanh": umath.tanh, "sin": umath.sin, "cos": umath.cos,
        "tan": umath.tan, "asin": umath.asin, "acos": umath.acos, "atan": umath.atan, "abs": abs,
        "sqrt": umath.sqrt, "ln": umath.log, "log": umath.log10,
        "!": lambda x: float(math.factorial(int(x))),
    }
    return algebra


def correlated(values, uncs, cov):
    """Inputs with the given standard uncertainties and covariances."""
    names = list(values)
    n = len(names)
    c = [[(uncs[a] ** 2 if a == b else cov.get((a, b), cov.get((b, a), 0.0))) for b in names] for a in names]
    low = [[0.0] * n for _ in range(n)]
    for i in range(n):
        for j in range(i + 1):
            s = c[i][j] - sum(low[i][k] * low[j][k] for k in range(j))
            if i == j:
                low[i][i] = math.sqrt(s) if s > 0 else 0.0
            else:
                low[i][j] = s / low[j][j] if low[j][j] else 0.0
    z = [ufloat(0, 1) for _ in range(n)]
    return {names[i]: values[names[i]] + sum(low[i][k] * z[k] for k in range(i + 1)) for i in range(n)}


def pair_names(pair):
    first = 2 if len(pair) >= 2 and pair[1] == pair[0] else 1
    return pair[:first], pair[first:]


# formula, {name: (value, standard uncertainty)}, {pair: covariance}
CASES = [
    ("a*b", {"a": (2, 0.1), "b": (3, 0.2)}, {"ab": 0.01}),
    ("a/b", {"a": (1.5, 0.05), "b": (-2.25, 0.1)}, {}),
    ("a^b", {"a": (1.7, 0.02), "b": (2.3, 0.05)}, {"ab": -0.0004}),
    ("-(a^2)", {"a": (1.3, 0.1)}, {}),
    ("-a^2+b", {"a": (1.3, 0.1), "b": (4, 0.5)}, {}),
    ("0-a^3*b", {"a": (-1.2, 0.1), "b": (0.7, 0.05)}, {"ab": 0.002}),
    ("sin(a)*cos(b)-tan(c)", {"a": (0.4, 0.01), "b": (1.1, 0.02), "c": (0.3, 0.015)}, {"ab": 1e-4, "bc": -5e-5}),
    ("sinh(a)+cosh(b)*tanh(c)", {"a": (0.8, 0.03), "b": (-1.4, 0.05), "c": (0.6, 0.02)}, {"ac": 3e-4}),
    ("asin(a)+acos(b)*atan(c)", {"a": (0.3, 0.01), "b": (-0.45, 0.02), "c": (2, 0.1)}, {"ab": -1e-4}),
    ("abs(a-b)*sqrt(c)", {"a": (1, 0.1), "b": (3, 0.2), "c": (2, 0.05)}, {"ab": 0.005}),
    ("ln(a)*log(b)", {"a": (7.5, 0.3), "b": (120, 4)}, {"ab": 0.6}),
    ("e^a*pi", {"a": (1.25, 0.05)}, {}),
    ("aa*zz/(a+b)", {"aa": (3.5, 0.1), "zz": (-2, 0.05), "a": (1, 0.02), "b": (0.5, 0.01)}, {"aazz": -0.002, "ab": 1e-4}),
    ("3!*a^2/2^b", {"a": (1.1, 0.01), "b": (3.3, 0.1)}, {}),
    ("a^3-2*a*b+b^2", {"a": (0.9, 0.05), "b": (1.6, 0.08)}, {"ab": 0.001}),
    ("((a+b)*(c-d))/((a-c)^2+1)", {"a": (1, 0.1), "b": (2, 0.1), "c": (3, 0.2), "d": (0.5, 0.05)},
     {"ab": 0.002, "ac": -0.004, "bd": 0.001, "cd": 0.003}),
    ("1,000*a+0.00001*b", {"a": (0.25, 0.001), "b": (123456, 10)}, {}),
    ("sqrt(a^2+b^2+c^2)", {"a": (3, 0.1), "b": (4, 0.1), "c": (12, 0.3)}, {"ab": 0.005, "bc": 0.01}),
    ("a^(b/2)*ln(c+1)/sin(d)", {"a": (2.2, 0.05), "b": (3, 0.1), "c": (4, 0.2), "d": (0.9, 0.01)}, {"cd": -0.001}),
    ("0.5*a*b^2-9.81*c", {"a": (2, 0.01), "b": (3, 0.05), "c": (1.2, 0.02)}, {}),
    ("a*b+c/d-f*g+h^2/i+j*k",
     {"a": (1.1, 0.01), "b": (2.2, 0.02), "c": (3.3, 0.03), "d": (4.4, 0.04), "f": (0.5, 0.01),
      "g": (0.6, 0.01), "h": (1.7, 0.02), "i": (2.8, 0.02), "j": (0.9, 0.01), "k": (1.3, 0.01)},
     {"ab": 1e-4, "cd": 2e-4, "fg": -3e-5, "hi": 1e-4, "jk": 5e-5, "ak": -2e-5}),
    ("sin a*b cos", {"a": (0.7, 0.02), "b": (0.2, 0.01)}, {}),
    ("1000*v/i*cos(f)", {"v": (4.999, 0.0032093613071761794), "i": (19.661, 0.009471008394041188),
                         "f": (1.04446, 0.0007520638270785368)},
     {"vi": -1.08e-05, "vf": 2.07e-06, "if": -4.595e-06}),
    ("(a-b)^2", {"a": (1.5, 0.1), "b": (1.5, 0.1)}, {"ab": 0.004}),
    ("a^a^b", {"a": (1.4, 0.01), "b": (0.8, 0.02)}, {}),
    ("tanh(a)^-b/abs(c)", {"a": (0.5, 0.01), "b": (1.5, 0.05), "c": (-2, 0.1)}, {"bc": 0.001}),
]

# Formulas whose uncertainty the engine must refuse, with a part of the message.
REFUSED = [
    ("a!*b", {"a": (3, 0.1), "b": (2, 0.1)}, "a factorial has no derivative"),
    ("sqrt(a)+b", {"a": (0, 0.1), "b": (2, 0.1)}, "Can't evaluate the partial derivative with respect to (a)"),
]


def close(x, y, tol):
    return abs(x - y) <= tol * max(abs(y), 1e-300)


def probe(program, formula, inputs, cov):
    args = [program, formula] + ["%s=%r:%r" % (n, float(v), float(u)) for n, (v, u) in inputs.items()]
    args += ["%s~%r" % (p, float(c)) for p, c in cov.items()]
    run = subprocess.run(args, capture_output=True, text=True)
    lines = run.stdout.splitlines()
    return run.returncode, lines


def check(program, formula, inputs, cov):
    problems = []
    rc, lines = probe(program, formula, inputs, cov)
    if rc != 0:
        return ["%s: probe failed: %s" % (formula, " / ".join(lines))]
    out = {}
    derivatives = {}
    for line in lines:
        words = line.split(" ", 3)
        if words[0] == "derivative":
            derivatives[words[1]] = (float(words[2]), words[3])
        else:
            out[words[0]] = float(words[1])

    f = build(formula, SYMPY)
    point = {symbol(n): sympy.Rational(repr(float(v))) for n, (v, _) in inputs.items()}
    exact = lambda expr: float(sympy.N(expr.subs(point), 40))
    expected = exact(f)
    for key in ("value", "calculated"):
        if not close(out[key], expected, 1e-13):
            problems.append("%s: %s %r, sympy %r" % (formula, key, out[key], expected))

    if set(derivatives) != set(inputs):
        problems.append("%s: derivatives for %s" % (formula, sorted(derivatives)))
    for name, (value, text) in derivatives.items():
        want = exact(sympy.diff(f, symbol(name)))
        if not close(value, want, 1e-12):
            problems.append("%s: d/d%s %r, sympy %r" % (formula, name, value, want))
        meant = exact(build(text, SYMPY))
        if not close(meant, want, 1e-12):
            problems.append("%s: d/d%s text %s means %r, sympy %r" % (formula, name, text, meant, want))

    values = {n: float(v) for n, (v, _) in inputs.items()}
    uncs = {n: float(u) for n, (_, u) in inputs.items()}
    pairs = {pair_names(p): float(c) for p, c in cov.items()}
    reference = build(formula, uncertain(correlated(values, uncs, pairs))).std_dev
    if not close(out["uncertainty"], reference, 1e-12):
        problems.append("%s: uncertainty %r, python-uncertainties %r" % (formula, out["uncertainty"], reference))
    return problems


def main():
    program = sys.argv[1]
    problems = []
    for formula, inputs, cov in CASES:
        problems += check(program, formula, inputs, cov)
    for formula, inputs, message in REFUSED:
        rc, lines = probe(program, formula, inputs, {})
        if rc != 1 or not any(message in line for line in lines):
            problems.append("%s: not refused with %r: %s" % (formula, message, lines))
    for p in problems:
        print(p)
    print("%d formulas, %d refusals, %d problems" % (len(CASES), len(REFUSED), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
