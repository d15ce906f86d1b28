#!/usr/bin/python3
"""The named breadth lines of `quorvante-tool series` against an independent
computation with pandas (ewm with adjust=False, cumsum, in double precision)
on the file's own export: on the bundled sample and on a generated history
of 10,000 days, seen through several 500-day tables (--to). Each value must
agree to 5 significant digits of the largest magnitude of the days compared.

Usage: breadth_lines_pandas.py TOOL SAMPLE.PRN WORKDIR
Exits 77 (skipped) when pandas is missing."""
import io
import math
import os
import random
import subprocess
import sys

try:
    import pandas as pd
except ImportError:
    print("skipped: pandas is not installed (Debian's python3-pandas)")
    sys.exit(77)

TOOL, SAMPLE, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(WORK, exist_ok=True)
failures = []


def run(*args):
    r = subprocess.run([TOOL, *args], capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit(f"{' '.join(args)} failed ({r.returncode}): {r.stderr}")
    return r.stdout


def exported(prn):
    return pd.read_csv(io.StringIO(run("export", prn, "-", "-q")), dtype={"date": str})


def reference(history, name, ratio=False, start=0.0):
    """The line over every day of the export, with pandas: NaN where undefined."""
    a, d = history["advances"].astype(float), history["declines"].astype(float)
    total = a + d
    defined = total != 0
    if name == "ad-line":
        return (a - d).cumsum(), None
    if name == "zweig":
        ratio_ad = (a / total).where(defined)
        z = ratio_ad.ewm(alpha=2 / 11, adjust=False, ignore_na=True).mean().where(defined)
        return z, z
    x = (1000 * (a - d) / total).where(defined) if ratio else (a - d)
    # ignore_na: a day without a value is left out, the next one carries on.
    osc = (x.ewm(alpha=0.10, adjust=False, ignore_na=True).mean()
           - x.ewm(alpha=0.05, adjust=False, ignore_na=True).mean()).where(x.notna())
    if name == "mcclellan":
        return osc, None
    return osc.cumsum() + start, None


def thrust_days(z):
    """Days completing a rise of the average from below 0.40 to above 0.615
    within 10 days, counted once; and the days whose average lies so near a
    threshold that single precision may see the other side."""
    out, near, last_low = [], set(), None
    for i, v in enumerate(z):
        if math.isnan(v):
            out.append(math.nan)
            continue
        if abs(v - 0.40) < 1e-5 or abs(v - 0.615) < 1e-5:
            near.update(range(i, i + 11))
        hit = 0.0
        if v < 0.40:
            last_low = i
        elif v > 0.615:
            hit = 1.0 if last_low is not None and i - last_low <= 10 else 0.0
            last_low = None
        out.append(hit)
    return out, near


def compare(label, prn, history, name, options, to=None):
    ratio = "--ratio-adjusted" in options
    start = float(options[options.index("--start") + 1]) if "--start" in options else 0.0
    args = ["series", name, prn, "-q", *options] + (["--to", to] if to else [])
    got = pd.read_csv(io.StringIO(run(*args)), dtype={"date": str})
    want, z = reference(history, name, ratio, start)
    frame = pd.DataFrame({"date": history["date"], "want": want})
    if z is not None:
        thrust, near = thrust_days(list(z))
        frame["thrust"] = thrust
        frame["near"] = [i in near for i in range(len(frame))]
    merged = got.merge(frame, on="date", how="left", validate="one_to_one")
    if len(merged) != len(got) or merged["want"].isna().sum() != merged["indicator"].isna().sum():
        failures.append(f"{label}: the days or the empty cells differ")
        return 0
    both = merged.dropna(subset=["want"])
    if (both["indicator"].isna()).any():
        failures.append(f"{label}: a cell is empty where pandas has a value")
    largest = both["want"].abs().max()
    tolerance = 5e-6 * largest if largest > 0 else 0.0
    worst = (both["indicator"] - both["want"]).abs().max()
    if not worst <= tolerance:
        failures.append(f"{label}: off by {worst:.6g}, more than {tolerance:.6g} "
                        f"(5 significant digits of {largest:.6g})")
    thrusts = 0
    if z is not None:
        differ = both[(both["thrust_x"] != both["thrust_y"]) & ~both["near"]]
        if len(differ):
            failures.append(f"{label}: thrust differs on {list(differ['date'][:5])}")
        thrusts = int(both["thrust_x"].sum())
    print(f"{label}: {len(got)} days, largest {largest:.6g}, worst difference {worst:.3g}"
          + (f", {thrusts} thrust days" if z is not None else ""))
    return thrusts


def write_history(path, days=10000, seed=23):
    """A deterministic history: weekdays from 1970, prices wandering, breadth
    with a steady excess of advances (the advance-decline line passes 2^24,
    where a float holds only even whole numbers), days without issues, and a
    rush of declines then advances every few hundred days."""
    rng = random.Random(seed)
    out = []
    ordinal = pd.Timestamp("1970-01-02")
    close = 800.0
    n = 0
    while n < days:
        if ordinal.weekday() < 5:
            close = max(50.0, close * (1 + rng.gauss(0.0002, 0.01)))
            high, low = close * (1 + rng.random() * 0.01), close * (1 - rng.random() * 0.01)
            phase = n % 311
            if n % 97 == 5:
                adv, dec = 0, 0
            elif 200 <= phase < 208:
                adv, dec = rng.randint(200, 500), rng.randint(1800, 2400)
            elif 208 <= phase < 216:
                adv, dec = rng.randint(1900, 2600), rng.randint(100, 400)
            else:
                adv, dec = rng.randint(1600, 3100), rng.randint(0, 1100)
            date = int(ordinal.strftime("%y%m%d"))
            for v in (date, f"{high:.2f}", f"{low:.2f}", f"{close:.2f}", adv, dec):
                out.append(f" {v} \r\n")
            n += 1
        ordinal += pd.Timedelta(days=1)
    with open(path, "wb") as f:
        f.write("".join(out).encode() + b"\x1a")


VARIANTS = [("ad-line", []), ("mcclellan", []), ("mcclellan", ["--ratio-adjusted"]), ("summation", []),
            ("summation", ["--ratio-adjusted", "--start", "1000"]), ("zweig", [])]

sample = exported(SAMPLE)
for name, options in VARIANTS:
    compare(f"sample {name} {' '.join(options)}".strip(), SAMPLE, sample, name, options)

long_prn = os.path.join(WORK, "LONG.PRN")
write_history(long_prn)
history = exported(long_prn)
if len(history) != 10000:
    failures.append(f"the generated history exports {len(history)} days, not 10000")
thrusts = 0
for end in (1999, 4999, 7499, 9999):
    to = history["date"][end]
    for name, options in VARIANTS:
        thrusts += compare(f"10000 days to {to} {name} {' '.join(options)}".strip(), long_prn, history, name, options, to)
if thrusts == 0:
    failures.append("the generated history has no thrust day among the days compared")
ad_end = history["advances"].sum() - history["declines"].sum()
if ad_end < 2 ** 24:
    failures.append(f"the generated advance-decline line ends at {ad_end}, below 2^24")

for f in failures:
    print("FAIL:", f)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
