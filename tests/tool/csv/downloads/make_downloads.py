#!/usr/bin/env python3
"""Makes the download fixtures of download_shapes_test.cpp from the shared
sample (data/sample.csv): a few of its real days in the shapes spreadsheets
and web sites export them. Run from this directory; the files are kept in
the tree, so the tests need no Python."""
import csv
import datetime

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]

with open("../../../data/sample.csv", newline="") as f:
    SAMPLE = [dict(r) for r in csv.DictReader(f)]
for r in SAMPLE:
    r["day"] = datetime.date.fromisoformat(r["date"])


def rows(first, last, skip=()):
    """The sample's days from first to last (ISO), without those in skip."""
    a, b = datetime.date.fromisoformat(first), datetime.date.fromisoformat(last)
    return [r for r in SAMPLE if a <= r["day"] <= b and r["date"] not in skip]


def shifted(day, years):
    return day.replace(year=day.year + years)


def write(name, text, encoding="utf-8"):
    with open(name, "w", encoding=encoding, newline="") as f:
        f.write(text)


def german(v):
    """1530.96 -> 1.530,96"""
    whole, _, frac = v.partition(".")
    grouped = "{:,}".format(int(whole)).replace(",", ".")
    return grouped + ("," + frac if frac else "")


# A US site's export: two-digit years, newest first.
write("us_short_years_newest_first.csv",
      "Date,High,Low,Close,Advances,Declines\n" +
      "".join("{:%m/%d/%y},{high},{low},{close},{advances},{declines}\n".format(r["day"], **r)
              for r in reversed(rows("1987-12-14", "1987-12-31"))))

# A spreadsheet's dd-mmm-yy dates, CR LF line ends.
write("spreadsheet_month_names.csv",
      "Date,High,Low,Close,Advances,Declines\r\n" +
      "".join("{}-{}-{:%y},{high},{low},{close},{advances},{declines}\r\n".format(
          r["day"].day, MONTHS[r["day"].month - 1], r["day"], **r) for r in rows("1986-01-10", "1986-01-24")))

# A German export: semicolons, decimal commas, day-first dates, German names.
write("german_semicolons.csv",
      "Datum;Eröffnung;Hoch;Tief;Schluss;Gestiegen;Gefallen\n" +
      "".join("{:%d.%m.%Y};{};{};{};{};{};{}\n".format(r["day"], german(r["close"]), german(r["high"]), german(r["low"]),
                                                       german(r["close"]), r["advances"], r["declines"])
              for r in rows("1986-01-10", "1986-01-24")))

# Quoted values with thousands separators, and an Adj Close that is not the close.
write("quoted_thousands.csv",
      "Date,Open,High,Low,Close,Adj Close,Volume,Advancers,Decliners\n" +
      "".join('{date},"{o}","{h}","{l}","{c}","{c}","123,456,000",{advances},{declines}\n'.format(
          o="{:,.2f}".format(float(r["close"]) - 5), h="{:,.2f}".format(float(r["high"])),
          l="{:,.2f}".format(float(r["low"])), c="{:,.2f}".format(float(r["close"])), **r)
              for r in rows("1986-01-10", "1986-01-24")))

# A web export with a null row for a holiday and a trailing empty row.
body = ""
for r in rows("1986-02-10", "1986-02-21"):
    if r["date"] == "1986-02-18":
        body += "1986-02-17,null,null,null,null,null\n"
    body += "{date},{high},{low},{close},{advances},{declines}\n".format(**r)
write("null_rows.csv", "Date,High,Low,Close,Advances,Declines\n" + body + ",,,,,\n")

# A spreadsheet's "Unicode text": UTF-16 with a byte-order mark, tabs, CR LF.
unicode_text = "Date\tHigh\tLow\tClose\tAdvances\tDeclines\r\n" + "".join(
    "{date}\t{high}\t{low}\t{close}\t{advances}\t{declines}\r\n".format(**r) for r in rows("1986-01-10", "1986-01-24"))
with open("unicode_text_le.txt", "wb") as f:
    f.write(b"\xff\xfe" + unicode_text.encode("utf-16-le"))
with open("unicode_text_be.txt", "wb") as f:
    f.write(b"\xfe\xff" + unicode_text.encode("utf-16-be"))

# Prices with US dates, breadth in a file of its own with ISO dates.
write("prices_us.csv", "Date,High,Low,Close\n" + "".join(
    "{:%m/%d/%Y},{high},{low},{close}\n".format(r["day"], **r) for r in rows("1986-01-10", "1986-01-24")))
write("breadth_iso.csv", "Date,Advancing Issues,Declining Issues\n" + "".join(
    "{date},{advances},{declines}\n".format(**r) for r in rows("1986-01-10", "1986-01-24")))

# The last days of 1987 as days of 2035, and the next month's download.
write("history_2035.csv", "date,high,low,close,advances,declines\n" + "".join(
    "{},{high},{low},{close},{advances},{declines}\n".format(shifted(r["day"], 48), **r)
    for r in rows("1987-12-14", "1987-12-31")))
last = rows("1987-12-31", "1987-12-31")[0]
write("next_2036.csv", "date,high,low,close,advances,declines\n"
      "2035-12-31,{high},{low},{close},{advances},{declines}\n"
      "2036-01-02,2015.25,1938.83,2015.25,1500,300\n".format(**last))
# The same days as an earlier version wrote them without --century: YYMMDD.
prn = ""
for r in rows("1987-12-14", "1987-12-31"):
    d = shifted(r["day"], 48)
    for v in ["{:%y%m%d}".format(d).lstrip("0"), r["high"], r["low"], r["close"], r["advances"], r["declines"]]:
        n = float(v)
        prn += " " + ("{:.7g}".format(n)) + " \r\n"
with open("HISTORY_2035_YYMMDD.PRN", "wb") as f:
    f.write(prn.encode("ascii") + b"\x1a")

# The turn of 1986 into 1987 as that of 1899 into 1900.
write("early_1899.csv", "date,high,low,close,advances,declines\n" + "".join(
    "{},{high},{low},{close},{advances},{declines}\n".format(shifted(r["day"], -87), **r)
    for r in rows("1986-12-22", "1987-01-09")))

# A row downloaded twice; a date twice with another close.
body = ""
for r in rows("1986-01-10", "1986-01-17"):
    line = "{date},{high},{low},{close},{advances},{declines}\n".format(**r)
    body += line + (line if r["date"] == "1986-01-14" else "")
write("repeated_row.csv", "date,high,low,close,advances,declines\n" + body)
write("repeated_date.csv", "date,high,low,close,advances,declines\n" + body.replace(
    "1986-01-16,", "1986-01-15,"))

# A week missing.
write("missing_week.csv", "date,high,low,close,advances,declines\n" + "".join(
    "{date},{high},{low},{close},{advances},{declines}\n".format(**r)
    for r in rows("1986-01-10", "1986-02-14", skip={"1986-01-27", "1986-01-28", "1986-01-29", "1986-01-30",
                                                   "1986-01-31", "1986-02-03", "1986-02-04"})))

# Prices only.
write("prices_only.csv", "Date,Open,High,Low,Close,Volume\n" + "".join(
    "{date},{close},{high},{low},{close},100000000\n".format(**r) for r in rows("1986-01-10", "1986-01-24")))

# Dates in words, as a report writes them.
write("long_dates.csv", "Date,High,Low,Close,Advances,Declines\n" + "".join(
    '"{:%A, %B} {}, {:%Y}",{high},{low},{close},{advances},{declines}\n'.format(r["day"], r["day"].day, r["day"], **r)
    for r in rows("1986-01-10", "1986-01-24")))

# DDMMYYYY dates without separators, in the prices and the breadth file:
# --date-format given for the prices reads the breadth file too.
write("prices_ddmmyyyy.csv", "Date,High,Low,Close\n" + "".join(
    "{:%d%m%Y},{high},{low},{close}\n".format(r["day"], **r) for r in rows("1986-01-10", "1986-01-24")))
write("breadth_ddmmyyyy.csv", "Date,Adv,Decl\n" + "".join(
    "{:%d%m%Y},{advances},{declines}\n".format(r["day"], **r) for r in rows("1986-01-10", "1986-01-24")))
