#!/usr/bin/python3
# Reads every file of the corpus with corpus_read (one bounded process per file) and with a
# second reader, compares, and prints the table and the disagreements. The rules are in
# tools/corpus-check.md. Exit 1 on a crash, a hang, a blow-up of memory or a disagreement
# that tools/corpus-known-differences.txt does not list; 0 otherwise.
#   corpus_check.py READER CORPUS KNOWN JOBS [PART]   (PART: only paths holding it)
import datetime
import os
import re
import resource
import signal
import subprocess
import sys
import warnings
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor, ProcessPoolExecutor

READER, CORPUS, KNOWN, JOBS = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
PART = sys.argv[5] if len(sys.argv) > 5 else ""
# Cells whose shown text is pinned beyond what the second readers tell (corpus-check.md).
FACTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus-facts.txt")
TIME_LIMIT = 60                     # seconds of processor time per file
# The clock's bound is far looser: at the lowest priority beside other work a file may wait
# long for a processor; a reader blocked for good still ends.
WALL_LIMIT = 10 * TIME_LIMIT
MEMORY_LIMIT = 2 << 30              # bytes per process
# A sanitized reader reserves far more address space than it uses: its own allocator then
# bounds the memory instead of the address space.
SANITIZED = subprocess.run(["nm", "-D", "--defined-only", READER], capture_output=True).stdout.find(b"__asan") >= 0 \
    or subprocess.run(["nm", READER], capture_output=True).stdout.find(b"__asan_init") >= 0
if SANITIZED:
    os.environ["ASAN_OPTIONS"] = "hard_rss_limit_mb=%d:detect_leaks=0" % (MEMORY_LIMIT >> 20)

# The second readers' remarks on what they skip are no finding of this check.
warnings.simplefilter("ignore")

KINDS = {".xlsx": "xlsx", ".xlsm": "xlsx", ".xls": "xls", ".gif": "gif", ".rtf": "rtf", ".wmf": "metafile",
         ".emf": "metafile"}


def corpus_files():
    out = []
    # Metafiles of the other folders have their own check (tools/check-metafile-reference.sh).
    for top in ("xlsx", "xls", "gif", "rtf", "repros"):
        for d, _, names in os.walk(os.path.join(CORPUS, top)):
            for n in names:
                kind = KINDS.get(os.path.splitext(n)[1].lower())
                if kind and kind != "metafile" and PART in os.path.join(d, n):
                    out.append((kind, os.path.relpath(os.path.join(d, n), CORPUS)))
    # Files of further projects' tests; the rich text and the metafiles are compared with what
    # EXPECTED_HERE keeps.
    others = os.path.join(CORPUS, "from-others")
    for n in os.listdir(others) if os.path.isdir(others) else []:
        rel = os.path.join("from-others", n)
        kind = KINDS.get(os.path.splitext(n)[1].lower())
        if kind and PART in os.path.join(CORPUS, rel) and (kind, rel) not in out:
            out.append((kind, rel))
    return sorted(out)


def unescape(s):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "n": "\n", "r": "\r"}.get(m.group(1), m.group(1)), s)


def limit():
    if not SANITIZED:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    resource.setrlimit(resource.RLIMIT_CPU, (TIME_LIMIT, TIME_LIMIT + 5))


def run_ours(kind, rel):
    """(fault or None, lines): a fault is a crash, a hang or a blow-up of memory."""
    arg = {"xlsx": "sheet", "xls": "sheet"}.get(kind, kind)
    try:
        p = subprocess.run([READER, arg, os.path.join(CORPUS, rel)], capture_output=True,
                           timeout=WALL_LIMIT, preexec_fn=limit)
    except subprocess.TimeoutExpired:
        return "hang: no answer in %d s" % WALL_LIMIT, []
    if p.returncode in (-signal.SIGXCPU, -signal.SIGKILL):
        return "hang: more than %d s of processor time" % TIME_LIMIT, []
    err = p.stderr.decode("utf-8", "replace")
    if p.returncode != 0:
        if any(w in err for w in ("bad_alloc", "out of memory", "allocation-size-too-big", "rss limit")):
            return "out of memory (%d bytes of address space)" % MEMORY_LIMIT, []
        last = err.strip().splitlines()[-1] if err.strip() else ""
        return "crash: exit %d %s" % (p.returncode, last[:200]), []
    # Lines end at "\n" only: the texts hold vertical tabs and other characters that
    # splitlines takes for line ends.
    return None, [l.split("\t") for l in p.stdout.decode("utf-8", "replace").split("\n") if l]


# --- Workbooks ------------------------------------------------------------------------------

def first_worksheet(wb):
    """The sheet the grid imports: the first, or where that is a chart sheet, the first
    worksheet."""
    sheets = [wb[n] for n in wb.sheetnames]
    return next((ws for ws in sheets if hasattr(ws, "iter_rows")), sheets[0])


def expected_xlsx(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    ws = first_worksheet(wb)
    cells = {}
    if not hasattr(ws, "iter_rows"):
        return cells     # only chart sheets: no cells
    # The cells held, not the rectangle up to the last one: one far cell makes that huge.
    for c in ws._cells.values():
            v = c.value
            if v is None or v == "":
                continue
            if c.data_type == "f" and not isinstance(v, str):
                v = "=" + str(getattr(v, "text", v)).lstrip("=")   # an array formula
            if c.data_type != "f" and isinstance(v, str):
                # The file escapes characters as _xHHHH_ (an underscore before such a text as
                # _x005F_); the spreadsheet application reads the characters, openpyxl leaves
                # the escapes.
                v = re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), v)
            cells[(c.row - 1, c.column - 1)] = ("formula" if c.data_type == "f" else None, v)
    return cells


def cached_xlsx(path, keys):
    """The results the workbook stored for the formulas at keys, as openpyxl reads them, with
    their cells' number format codes, {key: (value, code)}; and whether those results are what
    the workbook shows: not when it asks to be computed again as it opens."""
    import openpyxl
    from openpyxl.utils.datetime import CALENDAR_MAC_1904, to_excel
    wb = openpyxl.load_workbook(path, data_only=True)
    ws = first_worksheet(wb)
    date1904 = wb.epoch == CALENDAR_MAC_1904
    out = {}
    for r, c in keys:
        cell = ws.cell(row=r + 1, column=c + 1)
        v = cell.value
        dated = isinstance(v, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta))
        # A date's serial, as the book counts it: what the code shows it from.
        serial = to_excel(v, wb.epoch) if dated else None
        out[(r, c)] = (None if v is None or v == "" else v, cell.number_format, serial, date1904)
    return out, not computed_on_load(path)


def computed_on_load(path):
    """Whether the workbook asks to be computed again as it opens (its calcPr says
    fullCalcOnLoad; openpyxl takes that for granted when the element is there at all)."""
    import zipfile
    try:
        with zipfile.ZipFile(path) as z:
            for name in z.namelist():
                if name.lower().endswith("workbook.xml"):
                    m = re.search(rb"<(?:\w+:)?calcPr\b[^>]*\bfullCalcOnLoad=\"(1|true)\"", z.read(name))
                    if m:
                        return True
    except Exception:
        pass
    return False


def expected_xls(path):
    import xlrd
    try:
        book = xlrd.open_workbook(path, logfile=open(os.devnull, "w"), formatting_info=True)
    except Exception:
        book = xlrd.open_workbook(path, logfile=open(os.devnull, "w"))
    sh = book.sheet_by_index(0)

    def elapsed(cell):
        # A format of elapsed time ([h]:mm:ss) shows a duration, as openpyxl reads it.
        try:
            code = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
        except Exception:
            return False
        return re.search(r"\[(h+|m+|s+)\]", re.sub(r'"[^"]*"', "", code.lower())) is not None

    def code(cell):
        try:
            return book.format_map[book.xf_list[cell.xf_index].format_key].format_str
        except Exception:
            return "General"

    cells = {}
    for r in range(sh.nrows):
        for c in range(sh.row_len(r)):
            cell = sh.cell(r, c)
            t, v = cell.ctype, cell.value
            if t in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK) or v == "":
                continue
            if t == xlrd.XL_CELL_DATE and elapsed(cell):
                v = datetime.timedelta(days=v)
            elif t == xlrd.XL_CELL_DATE:
                try:
                    v = xlrd.xldate.xldate_as_datetime(v, book.datemode)
                except Exception:
                    pass
            elif t == xlrd.XL_CELL_BOOLEAN:
                v = bool(v)
            elif t == xlrd.XL_CELL_ERROR:
                v = xlrd.error_text_from_code.get(v, "#ERR")
            elif t == xlrd.XL_CELL_NUMBER and float(v).is_integer():
                v = int(v)
            # The number as stored beside it: a formula's result is compared with it; the code
            # the cell shows it through, and the book's date system.
            cells[(r, c)] = (None, v, cell.value, code(cell), book.datemode == 1)
    return cells


DATE_FORMATS = ["%Y-%m-%d", "%Y-%m-%d %H:%M:%S", "%Y-%m-%d %H:%M", "%Y/%m/%d", "%Y/%m/%d %H:%M:%S",
                "%Y/%m/%d %H:%M", "%m/%d/%Y", "%d/%m/%Y", "%m/%d/%y", "%d/%m/%y", "%d/%m/%y %H:%M",
                "%m/%d/%Y %H:%M", "%m/%d/%y %H:%M", "%m-%d-%y", "%m-%d-%Y", "%d %m %y", "%d-%b-%y", "%d-%b-%Y",
                "%b-%y", "%d-%b", "%d %b %Y", "%d %B %Y", "%B %d %Y", "%B %d, %Y", "%B, %Y", "%B %Y", "%H:%M:%S", "%H:%M", "%I:%M %p",
                "%I:%M:%S %p", "%Y-%m-%dT%H:%M:%S", "%Y-%m-%d %H:%M:%S.%f", "%H:%M:%S.%f"]
CURRENCY = "$\u00a3\u00a5\u20ac"


def number_of(text):
    # A currency symbol before or after the digits is how the number shows, not what it is.
    t = text.strip().strip(CURRENCY).strip()
    if text.strip().startswith("-"):
        t = "-" + t.lstrip("-").strip().strip(CURRENCY)
    if re.fullmatch(r"-?\d{1,3}(,\d{3})+(\.\d+)?", t):
        t = t.replace(",", "")
    try:
        return float(t)
    except ValueError:
        return None


def same_date(f, d, v):
    """Whether the text read with format f as d shows the date and time v: each part the text
    shows (year, month, day, time of day) is v's, and it shows a day or a time."""
    year = "%Y" in f or "%y" in f
    month = any(m in f for m in ("%m", "%b", "%B"))
    day = "%d" in f
    clock = "%H" in f or "%I" in f
    seconds = "%S" in f
    fraction = "%f" in f

    def same_clock(t):
        # A text with the milliseconds of its time (a date kept whole) shows them to the
        # millisecond.
        if fraction:
            return (d.hour, d.minute, d.second, round(d.microsecond / 1000)) == \
                (t.hour, t.minute, t.second, round(t.microsecond / 1000))
        # The time of day to the second it shows (fractions rounded), its seconds where shown.
        whole = datetime.datetime.combine(datetime.date(2000, 1, 1), t.replace(microsecond=0))
        if t.microsecond >= 500000:
            whole += datetime.timedelta(seconds=1)
        shown = d.time() if seconds else d.time().replace(second=0)
        return shown == (whole.time() if seconds else whole.time().replace(second=0))

    if isinstance(v, datetime.time):
        # A value of less than a day: a time, or the first day of the date system (1899-12-31
        # or 1904-01-01) where the text shows a date.
        if clock:
            return same_clock(v)
        return v == datetime.time() and (not year or d.year % 100 in (99, 0, 4))
    if isinstance(v, datetime.datetime):
        t = v.replace(microsecond=0)
        moment = t.date()
        if clock and not same_clock(v.time()):
            return False
        if not (year or month or day):
            return clock
    else:
        if clock:
            return False
        moment = v
    if year and (d.year % 100 if "%y" in f else d.year) != (moment.year % 100 if "%y" in f else moment.year):
        return False
    return (not month or d.month == moment.month) and (not day or d.day == moment.day) and (year or month or day)


# --- What a formula's figure shows through its cell's number format ---------------------------

def format_sections(code):
    """The code's sections, split at ";" outside quotes, brackets and escapes."""
    out, cur, i, quote, bracket = [], "", 0, False, False
    while i < len(code):
        ch = code[i]
        if ch == "\\" and i + 1 < len(code) and not quote:
            cur += code[i:i + 2]
            i += 2
            continue
        if ch == '"':
            quote = not quote
        elif ch == "[" and not quote:
            bracket = True
        elif ch == "]" and not quote:
            bracket = False
        elif ch == ";" and not quote and not bracket:
            out.append(cur)
            cur = ""
            i += 1
            continue
        cur += ch
        i += 1
    return out + [cur]


def code_token(section, i):
    """The token at i that number and date codes share, (kind, text, end): lit for what the code
    shows as it is ("quoted", \\x, _x as a blank, [$symbol-locale] as its symbol), skip for
    what it shows as nothing (*x fills, colours), elapsed ([h] [mm] [s]), condition ([>999]);
    None where none starts."""
    ch = section[i]
    if ch == '"':
        end = section.find('"', i + 1)
        end = len(section) if end < 0 else end
        return "lit", section[i + 1:end], end + 1
    if ch == "\\":
        return "lit", section[i + 1:i + 2], i + 2
    if ch == "_":
        return "lit", " ", i + 2
    if ch == "*":
        return "skip", "", i + 2
    if ch != "[":
        return None
    end = section.find("]", i)
    end = len(section) if end < 0 else end
    inner = section[i + 1:end]
    if inner.startswith("$"):
        return "lit", inner[1:].split("-")[0], end + 1
    if re.fullmatch(r"h+|m+|s+", inner.lower()):
        return "elapsed", inner.lower(), end + 1
    return ("condition" if inner[:1] in "<>=" else "skip"), inner, end + 1


def format_tokens(section):
    """(kind, text) tokens of one section: lit, digit (0 # ?), point, comma, percent, general,
    and other (a date part, an exponent, a fraction, a condition), which this rendering
    leaves to others."""
    out, i = [], 0
    while i < len(section):
        ch = section[i]
        low = section[i:].lower()
        shared = code_token(section, i)
        if shared:
            kind, text, i = shared
            if kind != "skip":
                out.append(("lit" if kind == "lit" else "other", text))
        elif low.startswith("general"):
            out.append(("general", ""))
            i += 7
        elif ch in "0#?":
            out.append(("digit", ch))
            i += 1
        elif ch == ".":
            out.append(("point", ch))
            i += 1
        elif ch == ",":
            out.append(("comma", ch))
            i += 1
        elif ch == "%":
            out.append(("percent", ch))
            i += 1
        elif ch in "eE" and section[i + 1:i + 2] in ("+", "-"):
            out.append(("other", ch))
            i += 1
        elif ch.lower() in "ymdhsab/@" or low.startswith("am/pm"):
            out.append(("other", ch))
            i += 1
        else:
            out.append(("lit", ch))
            i += 1
    return out


def general_text(v):
    """A number as General shows it: its 15 significant digits, plainly written."""
    if v == 0:
        return "0"
    t = "%.15g" % v
    if "e" in t and 1e-9 <= abs(v) < 1e15:
        t = ("%.15f" % float(t)).rstrip("0").rstrip(".")
    return t.upper()


def shown_through(v, code):
    """The text a number shows through a format code, as the spreadsheet application shows it;
    None for what this rendering leaves to others (dates, exponents, fractions, conditions)."""
    import decimal
    sections = format_sections(code or "General")[:3]
    if len(sections) == 1 or v > 0 or (v == 0 and len(sections) < 3):
        section, minus = sections[0], v < 0
    elif v < 0:
        section, minus = sections[1], False
    else:
        section, minus = sections[2], False
    tokens = format_tokens(section)
    if any(k == "other" for k, _ in tokens):
        return None
    a = abs(v)
    if any(k == "general" for k, _ in tokens):
        body = general_text(v if minus else a)
        return "".join(body if k == "general" else t for k, t in tokens if k in ("lit", "general"))
    places = [i for i, (k, _) in enumerate(tokens) if k in ("digit", "point")]
    if not places:
        return ("-" if minus else "") + "".join(t for k, t in tokens if k in ("lit", "percent"))
    first, last = places[0], places[-1]
    # Texts between the digits place them among the digits: left to others.
    if any(k in ("lit", "percent") for k, _ in tokens[first:last + 1]):
        return None
    point = next((i for i in range(first, last + 1) if tokens[i][0] == "point"), None)
    whole = [t for k, t in tokens[first:point if point is not None else last + 1] if k == "digit"]
    frac = [t for k, t in tokens[point + 1:last + 1] if k == "digit"] if point is not None else []
    grouping = any(k == "comma" for k, _ in tokens[first:(point if point is not None else last + 1)])
    scale = 0
    for k, _ in tokens[last + 1:]:
        if k != "comma":
            break
        scale += 1
    a *= 100 ** sum(1 for k, _ in tokens if k == "percent")
    a /= 1000 ** scale
    d = decimal.Decimal("%.15g" % a).quantize(decimal.Decimal(1).scaleb(-len(frac)), rounding=decimal.ROUND_HALF_UP)
    digits = ("{:f}".format(d)).split(".")
    int_part, frac_part = digits[0], digits[1] if len(digits) > 1 else ""
    if int_part == "0":
        int_part = ""
    # The places from the first "0" or "?" on show a digit or, "?", a blank where there is none.
    need = len(whole) - next((i for i, t in enumerate(whole) if t in "0?"), len(whole))
    if len(int_part) < need:
        pads = whole[len(whole) - need:len(whole) - len(int_part)]
        int_part = "".join("0" if t == "0" else " " for t in pads) + int_part
    if grouping and int_part:
        int_part = "{:,}".format(int(int_part)).rjust(len(int_part), "0") if int_part.strip("0") else int_part
    frac_chars = list(frac_part)
    for j in range(len(frac) - 1, -1, -1):
        if frac_chars[j] != "0" or frac[j] == "0":
            break
        frac_chars[j] = "" if frac[j] == "#" else " "
    number = int_part + ("." + "".join(frac_chars) if point is not None else "")
    if minus and d != 0:
        number = "-" + number
    before = "".join(t for k, t in tokens[:first] if k in ("lit", "percent"))
    after = "".join(t for k, t in tokens[last + 1:] if k in ("lit", "percent"))
    text = before + number + after
    if minus and d != 0 and before:
        text = "-" + before + number[1:] + after
    return text


MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
DAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def date_tokens(section):
    """(kind, text) tokens of a date or time section: lit, a run of one of y m d h s (minutes
    told from months), ampm, frac (the digits after the seconds), elapsed ([h] [m] [s]); None
    for what this rendering leaves to others."""
    out, i = [], 0
    while i < len(section):
        ch, low = section[i], section[i:].lower()
        shared = code_token(section, i)
        if shared:
            kind, text, i = shared
            if kind == "condition":
                return None
            if kind != "skip":
                out.append((kind, text))
        elif low.startswith("am/pm") or low.startswith("a/p"):
            n = 5 if low.startswith("am/pm") else 3
            out.append(("ampm", section[i:i + n]))
            i += n
        elif ch.lower() in "ymdhs":
            j = i
            while j < len(section) and section[j].lower() == ch.lower():
                j += 1
            out.append((ch.lower(), section[i:j].lower()))
            i = j
        elif ch == "." and out and out[-1][0] in ("s", "elapsed") and section[i + 1:i + 2] == "0":
            j = i + 1
            while j < len(section) and section[j] == "0":
                j += 1
            out.append(("frac", str(j - i - 1)))
            i = j
        elif ch in "0#?@eE":
            return None
        else:
            out.append(("lit", ch))
            i += 1
    # An "m" after an hour or before a second counts minutes.
    for n, (k, t) in enumerate(out):
        if k != "m":
            continue
        before = next((out[j][0] for j in range(n - 1, -1, -1) if out[j][0] != "lit"), "")
        after = next((out[j][0] for j in range(n + 1, len(out)) if out[j][0] != "lit"), "")
        if before in ("h", "elapsed") or after in ("s", "elapsed"):
            out[n] = ("minute", t)
    return out


def date_shown(serial, code, date1904=False):
    """The text a date, time or elapsed time (Serial, days in the book's date system) shows
    through a date code, as the spreadsheet application shows it, the days of the 1900 system
    before March 1900 and its 29 February included; None where this rendering cannot say (codes
    of conditions or digits, a day before the first)."""
    tokens = date_tokens(format_sections(code or "")[0])
    if not tokens or serial is None or serial < 0:
        return None
    scale = 10 ** max([int(t) for k, t in tokens if k == "frac"] or [0])
    ticks = round(serial * 86400 * scale)
    days, whole = divmod(ticks // scale, 86400)
    part = ticks % scale
    if date1904:
        day, weekday = datetime.date(1904, 1, 1) + datetime.timedelta(days=days), None
    elif days == 60:
        day, weekday = (1900, 2, 29), 2   # the day the 1900 system counts, a Wednesday to it
    elif days == 0:
        day, weekday = (1900, 1, 0), 5
    else:
        day, weekday = datetime.date(1899, 12, 31 if days < 60 else 30) + datetime.timedelta(days=days), None
    if weekday is None:
        weekday = day.weekday() if days >= 60 or date1904 else (days + 5) % 7
    year, month, dom = (day.year, day.month, day.day) if isinstance(day, datetime.date) else day
    twelve = any(k == "ampm" for k, _ in tokens)
    hour = whole // 3600
    out = []
    for k, t in tokens:
        if k == "lit":
            out.append(t)
        elif k == "y":
            out.append("%02d" % (year % 100) if len(t) <= 2 else "%d" % year)
        elif k == "m":
            out.append(str(month) if len(t) == 1 else "%02d" % month if len(t) == 2 else
                       MONTHS[month - 1][:3] if len(t) == 3 else MONTHS[month - 1][0] if len(t) == 5 else
                       MONTHS[month - 1])
        elif k == "d":
            out.append(str(dom) if len(t) == 1 else "%02d" % dom if len(t) == 2 else
                       DAYS[weekday][:3] if len(t) == 3 else DAYS[weekday])
        elif k == "h":
            h = (hour % 12 or 12) if twelve else hour
            out.append(str(h) if len(t) == 1 else "%02d" % h)
        elif k == "minute":
            out.append(("%d" if len(t) == 1 else "%02d") % (whole // 60 % 60))
        elif k == "s":
            out.append(("%d" if len(t) == 1 else "%02d") % (whole % 60))
        elif k == "frac":
            out.append("." + ("%0*d" % (len(str(scale)) - 1, part))[:int(t)])
        elif k == "ampm":
            am = hour < 12
            out.append(("AM" if am else "PM") if len(t) == 5 else ("A" if am else "P"))
        elif k == "elapsed":
            count = days * 86400 + whole
            n = count // 3600 if t[0] == "h" else count // 60 if t[0] == "m" else count
            out.append("%0*d" % (len(t), n))
    return "".join(out)


def figure_kind(shown, value, code, serial=None, date1904=False):
    """None when the text the grid shows for a formula is what the workbook shows for its
    stored result through the cell's number format, else "figure"; with what it shows. A date
    or time comes with its serial, counted in the book's date system."""
    if value is None:
        return None, ""
    if isinstance(value, bool):
        want = "TRUE" if value else "FALSE"
        return (None if shown.upper() == want else "figure"), want
    if isinstance(value, (datetime.datetime, datetime.date, datetime.time, datetime.timedelta)):
        want = date_shown(serial, code, date1904)
        if want is None:
            return cell_kind((None, value), shown) and "figure", value
        return (None if re.sub(r"\s+", "", shown) == re.sub(r"\s+", "", want) else "figure"), want
    if isinstance(value, str):
        return (None if shown.replace("\r\n", "\n") == value.replace("\r\n", "\n") else "figure"), value
    want = shown_through(float(value), code)
    if want is None:
        return None, ""
    return (None if re.sub(r"\s+", "", shown) == re.sub(r"\s+", "", want) else "figure"), want


def result_kind(want, result):
    """None when a formula's stored result (KIND, VALUE) is what the second reader read."""
    kind, value = result
    v = want[1]
    if kind == "number":
        return None if not isinstance(v, (bool, str)) and float(value) == float(want[2]) else "result"
    if kind == "bool":
        return None if isinstance(v, bool) and value == ("TRUE" if v else "FALSE") else "result"
    return None if kind in ("error", "text") and isinstance(v, str) and \
        value.replace("\r\n", "\n") == v.replace("\r\n", "\n") else "result"


def cell_kind(want, got):
    """None when the grid's text says what the second reader read, else the kind of difference."""
    tag, v = want[:2]
    if tag == "formula":
        return None if got == v else "formula"
    if isinstance(v, bool):
        return None if got.upper() == ("TRUE" if v else "FALSE") else "bool"
    if isinstance(v, (int, float)):
        n = number_of(got)
        return None if n is not None and n == float(v) else "number"
    if isinstance(v, datetime.timedelta):
        # To the second, or to the millisecond where the text shows its milliseconds.
        m = re.fullmatch(r"\s*(\d+):(\d\d)(?::(\d\d)(\.\d+)?)?\s*", got)
        if not m:
            return "date"
        secs = int(m.group(1)) * 3600 + int(m.group(2)) * 60 + int(m.group(3) or 0)
        if m.group(4):
            return None if round((secs + float(m.group(4))) * 1000) == round(v.total_seconds() * 1000) else "date"
        return None if secs == round(v.total_seconds()) else "date"
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        # The date may stand among words of its format ("As of March 01, 2001").
        words = got.split()
        spans = [" ".join(words[i:j]) for i in range(len(words)) for j in range(min(len(words), i + 6), i, -1)]
        for text in [got.strip()] + spans:
            for f in DATE_FORMATS:
                try:
                    d = datetime.datetime.strptime(text, f)
                except ValueError:
                    continue
                if same_date(f, d, v):
                    return None
        return "date"
    return None if got.replace("\r\n", "\n") == str(v).replace("\r\n", "\n") else "text"


def load_facts():
    """{path: [(cell, text)]}: a cell's text as the workbook shows it ("A2"), or the import
    succeeding with a warning ("import", "warns")."""
    facts = {}
    if os.path.exists(FACTS):
        with open(FACTS, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                path, cell, text = line.rstrip("\n").split("\t")
                facts.setdefault(path, []).append((cell, text))
    return facts


FACT_LIST = load_facts()


def cell_of(ref):
    m = re.fullmatch(r"([A-Z]+)(\d+)", ref)
    col = 0
    for ch in m.group(1):
        col = col * 26 + ord(ch) - 64
    return int(m.group(2)) - 1, col - 1


def fact_kinds(rel, lines):
    """The facts of the file that do not hold, as (kind, detail)."""
    ok = bool(lines) and lines[0][0] == "ok"
    got = {(int(l[1]), int(l[2])): unescape(l[3]) for l in lines[1:] if l[0] == "cell"} if ok else {}
    # A fact is what a person sees in the cell: a formula's value, a number through its format.
    got.update({(int(l[1]), int(l[2])): unescape(l[3]) for l in lines[1:] if l[0] == "shown"} if ok else {})
    boxes = {(int(l[1]), int(l[2])) for l in lines[1:] if l[0] == "checkbox"} if ok else set()
    warned = ok and any(l[0] == "warning" for l in lines)
    out = []
    for cell, text in FACT_LIST.get(rel, []):
        if cell == "import":
            if not warned:
                out.append(("warns", "the import is %s without a warning" % ("read" if ok else "refused")))
            continue
        key = cell_of(cell)
        shown = got.get(key, "")
        if shown != text or key in boxes:
            out.append(("shown-" + cell, "%r%s, not %r" % (shown, " (a check box)" if key in boxes else "", text)))
    return out


def compare_sheet(kind, rel, lines):
    try:
        want = (expected_xlsx if kind == "xlsx" else expected_xls)(os.path.join(CORPUS, rel))
    except Exception as e:
        return False, []   # the second reader refuses it too
    facts = fact_kinds(rel, lines)
    if not lines or lines[0][0] != "ok":
        why = unescape(lines[0][1]) if lines and len(lines[0]) > 1 else "no answer"
        return True, [("refused", why)] + facts
    got = {(int(l[1]), int(l[2])): unescape(l[3]) for l in lines[1:] if l[0] == "cell"}
    shown = {(int(l[1]), int(l[2])): unescape(l[3]) for l in lines[1:] if l[0] == "shown"}
    results = {(int(l[1]), int(l[2])): (l[3], unescape(l[4]) if len(l) > 4 else "")
               for l in lines[1:] if l[0] == "result"}
    kinds = {}
    # A formula the grid computes shows its figure as the workbook shows the result it stored,
    # through the cell's number format.
    computed = [key for key in results if got.get(key, "").startswith("=")]
    formulas = [key for key in want if want[key][0] == "formula" and key in results]
    cached, shows = cached_xlsx(os.path.join(CORPUS, rel), formulas) if formulas and kind == "xlsx" else ({}, False)
    for key in computed:
        if kind == "xlsx":
            value, code, serial, date1904 = cached.get(key, (None, "", None, False)) if shows else (None, "", None, False)
        elif key in want:
            value, serial, code, date1904 = want[key][1:5]
        else:
            continue
        k, w = figure_kind(shown.get(key, ""), value, code, serial, date1904)
        if k:
            kinds.setdefault(k, []).append("%s%d %r, not %r" % (column_name(key[1]), key[0] + 1, shown.get(key, ""), w))
    # A formula the grid cannot compute arrives as the result the workbook stored: compared
    # with that result as the second reader reads it.
    stored = [key for key in want if want[key][0] == "formula" and key in results and not got.get(key, "").startswith("=")]
    if stored and kind == "xlsx":
        for key in stored:
            want[key] = (None, cached.get(key, (None, ""))[0])
    for key in sorted(set(want) | set(got)):
        g = got.get(key, "")
        if key in want and want[key][1] is None:
            # Stored as nothing the second reader shows: the cell shows nothing.
            k, w = (None if g == "" else "text"), ""
        elif key not in want:
            # A formula whose stored result is empty, which the second reader leaves out.
            empty = kind == "xls" and g.startswith("=") and results.get(key, ("", "x"))[1] == ""
            k, w = None if empty else "extra", ""
        elif kind == "xls" and g.startswith("=") and key in results:
            # The second reader gives an .xls formula's stored result, never its text.
            k, w = result_kind(want[key], results[key]), want[key][1]
            if k:
                g = "%s (%s %s)" % (g, results[key][0], results[key][1])
        else:
            k, w = cell_kind(want[key], g), want[key][1]
        if k:
            kinds.setdefault(k, []).append("%s%d %r, not %r" % (column_name(key[1]), key[0] + 1, g, w))
    return True, [(k, "%d cells, e.g. %s" % (len(v), "; ".join(v[:2]))) for k, v in sorted(kinds.items())] + facts


def column_name(c):
    s = ""
    c += 1
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


# --- GIF pictures ---------------------------------------------------------------------------

def compare_gif(rel, lines):
    from PIL import Image
    try:
        im = Image.open(os.path.join(CORPUS, rel))
        box = im.tile[0][1] if im.tile else (0, 0) + im.size
        frames = getattr(im, "n_frames", 1)
        im.seek(0)
        im.load()
        size = im.size
        rgb = im.convert("RGB").crop(box).tobytes() if (box[2] - box[0]) * (box[3] - box[1]) <= 1 << 22 else None
    except Exception:
        return False, []
    if not lines or lines[0][0] != "ok":
        why = unescape(lines[0][1]) if lines and len(lines[0]) > 1 else "no answer"
        return True, [("refused", why)]
    rows = {l[0]: l[1:] for l in lines}
    out = []
    n, w, h = (int(x) for x in rows["ok"])
    if n != frames:
        out.append(("frames", "%d frames, not %d" % (n, frames)))
    if (w, h) != tuple(size):
        out.append(("size", "%d x %d, not %d x %d" % (w, h, size[0], size[1])))
    fr = tuple(int(x) for x in rows.get("frame", [0, 0, 0, 0]))
    want_fr = (box[0], box[1], box[2] - box[0], box[3] - box[1])
    if fr != want_fr:
        out.append(("frame", "first frame at %s, not %s" % (fr, want_fr)))
    elif rgb is not None and "pixels" in rows:
        ours = rows["pixels"][0] if rows["pixels"] else ""
        theirs = rgb.hex()
        if ours != theirs:
            differ = sum(1 for i in range(0, min(len(ours), len(theirs)), 6) if ours[i:i + 6] != theirs[i:i + 6])
            out.append(("pixels", "%d of %d pixels of the first frame differ" % (differ, len(theirs) // 6)))
    if rows.get("draw", ["ok"])[0] != "ok":
        out.append(("draw", "drawing raises: " + unescape(rows["draw"][1] if len(rows["draw"]) > 1 else "")))
    return True, out


# --- Rich text ------------------------------------------------------------------------------

SOURCES = {}


def source_paths():
    if not SOURCES:
        with open(os.path.join(CORPUS, "SOURCES.tsv"), encoding="utf-8") as f:
            for line in f:
                p = line.rstrip("\n").split("\t")
                if len(p) >= 5:
                    SOURCES[p[4]] = (p[1], p[3])
    return SOURCES


def haskell_string(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        m = re.match(r"\\(\d+)", s[i:])
        if m:
            out.append(chr(int(m.group(1))))
            i += len(m.group(0))
            continue
        e = s[i + 1]
        out.append({"n": "\n", "t": "\t", "&": ""}.get(e, e))
        i += 2
    return "".join(out)


def text_of_native(path):
    with open(path, encoding="utf-8") as f:
        src = f.read()
    # The blocks only: the metadata before them is no text of the document.
    start = src.find("\n  [")
    src = src[start:] if start >= 0 else src
    # A picture's description: the control holds the picture itself.
    src = re.sub(r"\bImage\s*\(.*?\n\s*\)\s*\[[^\]]*\]", "Image", src, flags=re.S)
    parts = []
    for m in re.finditer(r'\b(Str|Code|CodeBlock[^"]*?|Math \w+) "((?:[^"\\]|\\.)*)"|\b(Space|SoftBreak|LineBreak)\b', src):
        parts.append(haskell_string(m.group(2)) if m.group(2) is not None else " ")
    return " ".join(parts)


SKIPPED = {"fonttbl", "colortbl", "stylesheet", "info", "*", "pict", "pntxta", "pntxtb", "pntext", "listtable",
           "listoverridetable", "rsidtbl", "generator", "title", "author", "operator", "header", "footer",
           "fldinst", "object", "datastore", "themedata", "latentstyles", "xmlnstbl", "listtext", "bkmkstart",
           "bkmkend", "nonshppict", "revtbl", "filetbl", "comment", "subject", "keywords", "company"}
SYMBOLS = {"par": "\n", "line": "\n", "tab": "\t", "cell": "\t", "row": "\n", "emdash": "\u2014",
           "endash": "\u2013", "emspace": "\u2003", "enspace": "\u2002", "bullet": "\u2022", "lquote": "\u2018",
           "rquote": "\u2019", "ldblquote": "\u201c", "rdblquote": "\u201d", "~": "\u00a0", "_": "\u2011",
           "qmspace": "\u2005"}


def text_of_events(path):
    out = []

    def walk(group):
        kids = list(group)
        if kids and kids[0].tag == "command" and kids[0].get("name") in SKIPPED:
            return
        for k in kids:
            if k.tag == "group":
                walk(k)
            elif k.tag == "chars":
                out.append(k.text or "")
            elif k.tag == "command":
                name = k.get("name")
                if name in SYMBOLS:
                    out.append(SYMBOLS[name])
                elif name == "u" and k.get("parameter") is not None:
                    out.append(chr(int(k.get("parameter")) % 65536))

    for g in ET.parse(path).getroot():
        walk(g)
    return "".join(out)


# Texts of rich text whose source project keeps none: LibreOffice's text export (7.4), kept
# here at the file's path in the corpus with .txt for its extension.
EXPECTED_HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus-expected")


def expected_rtf(rel):
    kept = os.path.join(EXPECTED_HERE, os.path.splitext(rel)[0] + ".txt")
    if os.path.exists(kept):
        with open(kept, encoding="utf-8-sig") as f:
            return f.read()
    repo, path = source_paths().get(rel, ("", ""))
    base = os.path.splitext(path)[0]
    project = repo.split("/")[-1]
    for ext, how in ((".txt", "striprtf"), (".native", "native"), (".xml", "events")):
        cands = [os.path.join(CORPUS, "rtf-expected", project, base + ext)]
        if project == "striprtf":
            cands.append(os.path.join(CORPUS, "rtf-expected", project, "tests", "text", os.path.basename(base) + ext))
        for cand in cands:
            if os.path.exists(cand):
                if how == "native":
                    return text_of_native(cand)
                if how == "events":
                    return text_of_events(cand)
                with open(cand, encoding="utf-8", errors="replace") as f:
                    # That converter ends each table cell with "|".
                    return f.read().replace("|", " ")
    return None


def squeezed(s):
    return "".join(c for c in s if not c.isspace() and c not in "\ufffc\u00a0\u200b")


def compare_rtf(rel, lines):
    want = expected_rtf(rel)
    if want is None:
        return False, []
    if not lines or lines[0][0] != "text":
        why = unescape(lines[0][1]) if lines and len(lines[0]) > 1 else "no answer"
        return True, [("refused", why)]
    got = squeezed(unescape(lines[0][1]) if len(lines[0]) > 1 else "")
    want = squeezed(want)
    if got == want:
        return True, []
    i = 0
    while i < min(len(got), len(want)) and got[i] == want[i]:
        i += 1
    return True, [("text", "from character %d: %r, not %r" % (i, got[i:i + 24], want[i:i + 24]))]


# --- Metafiles -------------------------------------------------------------------------------

def expected_ink(rel):
    """The box around what the reference rendering draws, in fractions of the picture, kept
    in EXPECTED_HERE; None when no rendering is kept, () when it draws nothing."""
    kept = os.path.join(EXPECTED_HERE, os.path.splitext(rel)[0] + ".txt")
    if not os.path.exists(kept):
        return None
    with open(kept, encoding="utf-8") as f:
        words = f.read().split()
    return tuple(float(w) for w in words[1:]) if words[1:] != ["none"] else ()


INK_TOLERANCE = 0.04


def compare_metafile(rel, lines):
    want = expected_ink(rel)
    if want is None:
        return False, []
    if not lines or lines[0][0] != "ok":
        why = unescape(lines[0][1]) if lines and len(lines[0]) > 1 else "no answer"
        return True, [("refused", why)]
    rows = {l[0]: l[1:] for l in lines}
    ink = rows.get("ink", ["none"])
    got = () if ink[0] == "none" else tuple(float(x) for x in ink)
    if len(got) != len(want) or any(abs(a - b) > INK_TOLERANCE for a, b in zip(got, want)):
        show = lambda b: "(%.2f, %.2f)-(%.2f, %.2f)" % b if b else "nothing"
        return True, [("ink", "draws %s, not %s" % (show(got), show(want)))]
    return True, []


def second(job):
    kind, rel, lines = job
    if kind in ("xlsx", "xls"):
        return compare_sheet(kind, rel, lines)
    if kind == "gif":
        return compare_gif(rel, lines)
    if kind == "metafile":
        return compare_metafile(rel, lines)
    return compare_rtf(rel, lines)


def load_known():
    known = set()
    with open(KNOWN, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                path, what = line.rsplit(None, 1)
                known.add((path, what))
    return known


def main():
    files = corpus_files()
    with ThreadPoolExecutor(JOBS) as pool:
        ours = list(pool.map(lambda f: run_ours(*f), files))
    jobs = [(k, r, lines) for (k, r), (fault, lines) in zip(files, ours)]
    with ProcessPoolExecutor(JOBS) as pool:
        theirs = list(pool.map(second, jobs, chunksize=4))
    known = load_known()
    # Per format and source (the project the files come from, or the repros): files tried, read
    # by the second reader, read by us, agreeing, differing only as listed, differing otherwise.
    table, faults, listed, unlisted, seen = {}, [], [], [], set()
    for (kind, rel), (fault, lines), (read, diffs) in zip(files, ours, theirs):
        parts = rel.split("/")
        source = parts[1] if parts[0] != "repros" and len(parts) > 2 else parts[0]
        rows = [table.setdefault((kind, source), [0] * 6), table.setdefault((kind, "all"), [0] * 6)]
        ours_read = not fault and bool(lines) and lines[0][0] in ("ok", "text")
        new = []
        for what, detail in diffs:
            line = "%s: %s: %s" % (rel, what, detail)
            if (rel, what) in known:
                seen.add((rel, what))
                listed.append(line)
            else:
                new.append(line)
        unlisted += new
        for row in rows:
            row[0] += 1
            row[1] += bool(read)
            row[2] += ours_read
            if fault or not read:
                continue
            row[3] += not diffs
            row[4] += bool(diffs) and not new
            row[5] += bool(new)
        if fault:
            faults.append("%s: %s" % (rel, fault))
    print("| format | source | files tried | read by the second reader | read by us | agreeing "
          "| known differences | other differences |")
    print("|---|---|---|---|---|---|---|---|")
    order = {"xlsx": 0, "xls": 1, "gif": 2, "rtf": 3, "metafile": 4}
    for (kind, source), row in sorted(table.items(), key=lambda i: (order[i[0][0]], i[0][1] == "all", i[0][1].lower())):
        print("| %s | %s | %s |" % (kind, "**all**" if source == "all" else source, " | ".join(map(str, row))))
    if faults:
        print("\nCrashes, hangs and blow-ups:")
        print("\n".join("  " + f for f in faults))
    if unlisted:
        print("\nDisagreements not in %s:" % os.path.basename(KNOWN))
        print("\n".join("  " + f for f in unlisted))
    if listed:
        print("\nKnown disagreements:")
        print("\n".join("  " + f for f in listed))
    tried = {rel for _, rel in files}
    stale = sorted(k for k in known - seen if k[0] in tried)
    if stale:
        print("\nListed as known but agreeing now (the entries can go):")
        print("\n".join("  %s %s" % s for s in stale))
    return 1 if faults or unlisted else 0


if __name__ == "__main__":
    sys.exit(main())
