/*
 * Runs SQL on a SQLite file and shows a query's result as a dataset whose records are held in
 * memory and can be written back. TSQLiteDatabase owns the engine handle and closes its attached
 * queries before the handle goes. TSQLiteQuery::Analyse prepares the SELECT, works out which table
 * and key stand behind it, and loads the rows into a fresh TData. Record buffers share those rows;
 * edits gather in the buffer until InternalPost turns them into an UPDATE or INSERT. FromRaw
 * converts values on the way in and ToRaw on the way out.
 */
#include "SQLiteDataSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "DBConsts.h"
#include "../rtl/DateTime.h"
#include "../rtl/Format.h"
#include "../rtl/FormatSettings.h"
#include "../rtl/Lists.h"
#include "../rtl/NumberText.h"
#include "../rtl/RtlConsts.h"
#include "../rtl/StringList.h"
#include "../rtl/Strings.h"

namespace tarvex {

namespace {

// --- engine helpers ---------------------------------------------------------------------

[[noreturn]] void EngineError(sqlite3* Db, const TObject* Who) {
    // sqlite3_errmsg describes the latest call on the connection, so this has to run before
    // another engine call replaces the text. Without a handle there is no message to ask for,
    // hence the fixed one.
    DatabaseError(Utf8ToWide(Db ? sqlite3_errmsg(Db) : "out of memory"), Who);
}

// Sole owner of a prepared statement: it can be moved but not copied, so the statement is
// finalized once, also when an exception unwinds the caller.
class TStmt {
public:
    TStmt() = default;
    explicit TStmt(sqlite3_stmt* S) : FStmt(S) {}
    ~TStmt() { sqlite3_finalize(FStmt); }
    TStmt(TStmt&& O) noexcept : FStmt(O.FStmt) { O.FStmt = nullptr; }
    TStmt& operator=(TStmt&& O) noexcept {
        // The swap hands the old statement to the temporary on the right, whose destructor
        // finalizes it. Analyse relies on this when it replaces its first statement.
        std::swap(FStmt, O.FStmt);
        return *this;
    }
    TStmt(const TStmt&) = delete;
    TStmt& operator=(const TStmt&) = delete;
    sqlite3_stmt* get() const { return FStmt; }
    explicit operator bool() const { return FStmt != nullptr; }

private:
    sqlite3_stmt* FStmt = nullptr;
};

// Prepares the statement at Sql; Tail gets the rest. A text of only blanks and comments
// gives an empty statement.
TStmt Prepare(sqlite3* Db, const char* Sql, int Length, const char** Tail, const TObject* Who) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(Db, Sql, Length, &s, Tail) != SQLITE_OK) {
        sqlite3_finalize(s);
        EngineError(Db, Who);
    }
    return TStmt(s);
}

TStmt Prepare(sqlite3* Db, const std::string& Sql, const TObject* Who) {
    return Prepare(Db, Sql.c_str(), static_cast<int>(Sql.size()), nullptr, Who);
}

// A double quote inside the name is doubled, as SQL asks: a"b becomes "a""b". Table and column
// names go into the statement text and cannot be bound, so they pass through here.
std::string QuoteIdent(const std::string& Name) {
    std::string out = "\"";
    for (char c : Name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Uses the narrowest integer kind, so equal numbers get equal variant types, which SameValue
// insists on. 2147483647 comes back as an int, 2147483648 as a 64-bit value.
Variant IntVariant(Int64 V) {
    if (V >= INT32_MIN && V <= INT32_MAX) return Variant(static_cast<int>(V));
    return Variant(static_cast<long long>(V));
}

bool IsNullish(const Variant& V) { return VarIsNull(V) || VarIsEmpty(V); }

// A column's value as the engine holds it: Null, an integer, a real, text (wide) or bytes
// (narrow).
Variant RawValue(sqlite3_stmt* S, int Col) {
    switch (sqlite3_column_type(S, Col)) {
        case SQLITE_INTEGER: return IntVariant(sqlite3_column_int64(S, Col));
        case SQLITE_FLOAT: return Variant(sqlite3_column_double(S, Col));
        case SQLITE_TEXT: {
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(S, Col));
            // The byte count is asked for after sqlite3_column_text, because that call may convert
            // the value and so change its length. Taking the length from the engine also keeps
            // zero characters inside the text.
            int n = sqlite3_column_bytes(S, Col);
            return Variant(Utf8ToWide(std::string_view(p ? p : "", static_cast<size_t>(n))));
        }
        case SQLITE_BLOB: {
            auto* p = static_cast<const char*>(sqlite3_column_blob(S, Col));
            int n = sqlite3_column_bytes(S, Col);
            // The engine gives a null pointer for a blob of length zero; the empty literal stands
            // in for it, so the result is an empty byte string and not Null.
            return Variant(AnsiString(p ? p : "", static_cast<size_t>(n)));
        }
        default: return Null();
    }
}

// --- dates as ISO text ------------------------------------------------------------------

WideString FormatIso(double Value, TFieldType Type) {
    Word y, m, d, h, n, sec, ms;
    DecodeDateTime(Value, y, m, d, h, n, sec, ms);
    WideString date = Format(u"%.4d-%.2d-%.2d", {int(y), int(m), int(d)});
    WideString time = ms ? Format(u"%.2d:%.2d:%.2d.%.3d", {int(h), int(n), int(sec), int(ms)})
                         : Format(u"%.2d:%.2d:%.2d", {int(h), int(n), int(sec)});
    if (Type == ftDate) return date;
    if (Type == ftTime) return time;
    return date + u" " + time;
}

bool ReadNumber(std::u16string_view S, size_t& I, int Digits, int& Out) {
    Out = 0;
    for (int k = 0; k < Digits; ++k) {
        if (I >= S.size() || S[I] < u'0' || S[I] > u'9') return false;
        Out = Out * 10 + (S[I++] - u'0');
    }
    return true;
}

// "YYYY-MM-DD", "HH:MM[:SS[.fff]]" or both separated by a blank or "T"; a trailing zone is
// ignored.
bool ParseIso(std::u16string_view S, TFieldType Type, double& Out) {
    while (!S.empty() && S.front() == u' ') S.remove_prefix(1);
    while (!S.empty() && S.back() == u' ') S.remove_suffix(1);
    size_t i = 0;
    double date = 0, time = 0;
    bool hasDate = false;
    int y, mo, d;
    // A dash at position 4 marks a date. The length test comes first, which keeps S[4] and the
    // first separator inside the text.
    if (S.size() >= 10 && S[4] == u'-') {
        if (!ReadNumber(S, i, 4, y) || S[i++] != u'-' || !ReadNumber(S, i, 2, mo) || i >= S.size() ||
            S[i++] != u'-' || !ReadNumber(S, i, 2, d))
            return false;
        TDateTime dt;
        // The digits can still name a day that does not exist, such as 2023-02-30; the encoder
        // rejects it and the text counts as unreadable.
        if (!TryEncodeDate(static_cast<Word>(y), static_cast<Word>(mo), static_cast<Word>(d), dt)) return false;
        date = dt;
        hasDate = true;
        if (i < S.size() && (S[i] == u' ' || S[i] == u'T')) ++i;
    }
    if (i < S.size() && S[i] >= u'0' && S[i] <= u'9') {
        int h, n, s = 0, ms = 0;
        if (!ReadNumber(S, i, 2, h) || i >= S.size() || S[i++] != u':' || !ReadNumber(S, i, 2, n)) return false;
        if (i < S.size() && S[i] == u':') {
            ++i;
            if (!ReadNumber(S, i, 2, s)) return false;
            if (i < S.size() && S[i] == u'.') {
                ++i;
                // Each digit adds its share of a thousand: ".25" gives 200 + 50 = 250 ms. Digits
                // beyond the third still count towards the rounding.
                double frac = 0, scale = 100;
                size_t start = i;
                while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') {
                    frac += (S[i++] - u'0') * scale;
                    scale /= 10;
                }
                if (i == start) return false;
                ms = static_cast<int>(std::lround(frac));
                // ".9996" rounds to 1000, which is not a valid millisecond count. It is held at
                // 999 so that the seconds need not carry.
                if (ms > 999) ms = 999;
            }
        }
        TDateTime t;
        if (!TryEncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(s), static_cast<Word>(ms), t))
            return false;
        time = t;
    } else if (!hasDate) {
        // With neither a date nor a time found the text is not a date value; empty and blank texts
        // end here.
        return false;
    }
    if (i < S.size()) {
        std::u16string_view zone = S.substr(i);
        // Accepts "Z" or a sign with up to five more characters, as in "+02:00". The offset is not
        // applied, so the clock time stays as written.
        bool ok = zone == u"Z" || ((zone[0] == u'+' || zone[0] == u'-') && zone.size() <= 6);
        if (!ok) return false;
    }
    if (Type == ftDate) Out = date;
    else if (Type == ftTime) Out = time;
    else Out = date < 0 ? date - time : date + time;
    return true;
}

bool IsIntegerType(TFieldType T) {
    return T == ftSmallint || T == ftInteger || T == ftWord || T == ftLargeint || T == ftAutoInc;
}
bool IsDateType(TFieldType T) { return T == ftDate || T == ftTime || T == ftDateTime; }
bool IsBinaryType(TFieldType T) {
    return T == ftBlob || T == ftGraphic || T == ftBytes || T == ftVarBytes || T == ftTypedBinary;
}

// A stored value in the field's own kind; a value the kind cannot read is kept as stored.
Variant FromRaw(Variant&& Raw, TFieldType Type) {
    TVarType vt = Raw.Type();
    if (vt == varNull) return std::move(Raw);
    if (IsIntegerType(Type)) {
        if (vt == varDouble) {
            double d = Raw.AsDouble();
            // Takes whole numbers only: 3.0 becomes 3 while 3.5 stays a double. The bound keeps
            // the cast inside the 64-bit range, beyond which it would be undefined.
            if (d == std::trunc(d) && std::fabs(d) < 9.2e18) return IntVariant(static_cast<Int64>(d));
            return std::move(Raw);
        }
        if (vt == varOleStr) {
            Int64 n;
            if (TryStrToInt64(Trim(Raw.AsWideString()), n)) return IntVariant(n);
        }
        return std::move(Raw);
    }
    switch (Type) {
        case ftBoolean:
            // Any number other than zero counts as true, so -1 and 2 do as well as 1.
            if (vt == varInteger || vt == varInt64 || vt == varDouble) return Variant(Raw.AsDouble() != 0);
            if (vt == varOleStr) {
                WideString s = LowerCase(Trim(Raw.AsWideString()));
                if (s == u"true" || s == u"t" || s == u"yes" || s == u"y" || s == u"1") return Variant(true);
                if (s == u"false" || s == u"f" || s == u"no" || s == u"n" || s == u"0") return Variant(false);
            }
            return std::move(Raw);
        case ftFloat:
        case ftBCD:
            if (vt == varInteger || vt == varInt64) return Variant(Raw.AsDouble());
            if (vt == varOleStr) {
                double d;
                int code;
                Val(Trim(Raw.AsWideString()), d, code);
                // Val reports the position of the first bad character in code, so zero means that
                // the whole text was a number.
                if (code == 0) return Variant(d);
            }
            return std::move(Raw);
        case ftCurrency:
            // An exception from a conversion, for instance for an amount outside the range of
            // Currency, ends in the empty handler below and the stored value is returned
            // unchanged.
            try {
                if (vt == varInteger || vt == varInt64) return Variant(Currency(Raw.AsInt64()));
                if (vt == varDouble) return Variant(Currency(Raw.AsDouble()));
                if (vt == varOleStr) {
                    WideString s = Trim(Raw.AsWideString());
                    if (DecimalSeparator != u'.') {
                        // Stored text uses a point, while TryStrToCurr follows DecimalSeparator.
                        // With a comma as separator "12.50" is turned into "12,50" first. A text
                        // that already holds the comma is ambiguous and stays as stored, since
                        // "1,250" would otherwise read as one and a quarter.
                        if (s.find(DecimalSeparator) != WideString::npos) return std::move(Raw);
                        std::replace(s.begin(), s.end(), u'.', DecimalSeparator);
                    }
                    Currency c;
                    if (TryStrToCurr(s, c)) return Variant(c);
                }
            } catch (const Exception&) {
            }
            return std::move(Raw);
        case ftDate:
        case ftTime:
        case ftDateTime: {
            double v = 0;
            bool ok = false;
            if (vt == varOleStr) {
                ok = ParseIso(Raw.AsWideString(), Type, v);
            } else if (vt == varInteger || vt == varInt64) {
                // 25569 is the day number of 1970-01-01 in TDateTime, so a stored 0 gives that day
                // and 86400 the next.
                v = 25569.0 + static_cast<double>(Raw.AsInt64()) / 86400.0;   // Unix seconds
                ok = true;
            } else if (vt == varDouble) {
                // Julian days start at noon, hence the half: 2415018.5 is midnight of 1899-12-30,
                // day zero of TDateTime.
                v = Raw.AsDouble() - 2415018.5;   // Julian day
                ok = std::isfinite(v);
            }
            // ParseIso has already picked the half that Type asks for; numbers still have to be
            // cut down to it. The absolute value turns the fraction of a negative day into a time
            // of day.
            if (ok && vt != varOleStr) {
                if (Type == ftDate) v = std::trunc(v);
                else if (Type == ftTime) v = std::fabs(v - std::trunc(v));
            }
            if (ok) {
                Word y, m, d;
                try {
                    // The decoded parts are not used. The call tests whether v lies in the range
                    // of dates, so that a wild number stays a number and does not become a date
                    // that fails later.
                    DecodeDate(v, y, m, d);
                } catch (const Exception&) {
                    ok = false;
                }
            }
            return ok ? VarFromDateTime(v) : std::move(Raw);
        }
        default:
            return std::move(Raw);
    }
}

// The value to bind for a field's value. Narrow text is bytes unless NarrowIsText.
Variant ToRaw(const Variant& V, TFieldType Type, bool NarrowIsText) {
    if (IsNullish(V)) return Null();
    switch (V.Type()) {
        case varOleStr: return V;
        case varString:
            if (NarrowIsText && !IsBinaryType(Type)) return Variant(V.AsWideString());
            return V;
        case varBoolean: return Variant(V.AsBoolean() ? 1 : 0);
        case varCurrency: {
            Currency c = V.AsCurrency();
            // Whole amounts are stored as integers and others as reals: 12.00 binds as 12 and
            // 12.50 as 12.5.
            if (c.Raw() % Currency::Scale == 0) return IntVariant(c.Raw() / Currency::Scale);
            return Variant(c.ToDouble());
        }
        case varDate: {
            TFieldType t = Type;
            if (!IsDateType(t)) {
                double d = V.AsDateTime();
                // Without a date type to go by, the value decides: 45292 is written as a date, 0.5
                // as the time "12:00:00", 45292.5 as both. An exact zero counts as a date.
                t = d == std::trunc(d) ? ftDate : (std::trunc(d) == 0 ? ftTime : ftDateTime);
            }
            return Variant(FormatIso(V.AsDateTime(), t));
        }
        default:
            // A plain number placed in a date field is taken as a day number and written as ISO
            // text like a real date value.
            if (IsDateType(Type)) return Variant(FormatIso(V.AsDouble(), Type));
            return V;
    }
}

// Expects a value that went through ToRaw or RawValue; kinds not listed go in as text. Index
// counts from 1, as the engine does.
void BindRaw(sqlite3* Db, sqlite3_stmt* S, int Index, const Variant& Raw, const TObject* Who) {
    int rc;
    switch (Raw.Type()) {
        case varNull:
        case varEmpty: rc = sqlite3_bind_null(S, Index); break;
        case varInteger:
        case varInt64: rc = sqlite3_bind_int64(S, Index, Raw.AsInt64()); break;
        case varDouble: rc = sqlite3_bind_double(S, Index, Raw.AsDouble()); break;
        case varString: {
            AnsiString b = Raw.AsAnsiString();
            // SQLITE_TRANSIENT makes the engine copy the bytes. The buffer is a local that is gone
            // before the statement is stepped, here and in the text case below.
            rc = sqlite3_bind_blob64(S, Index, b.data(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            std::string t = WideToUtf8(Raw.AsWideString());
            rc = sqlite3_bind_text64(S, Index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
    }
    if (rc != SQLITE_OK) EngineError(Db, Who);
}

// Matches the statement's marks with the parameter list. Unnamed marks take the unnamed parameters
// in order, named ones are looked up by name, and a mark without a partner raises an error and
// does not silently bind NULL.
void BindParams(sqlite3* Db, sqlite3_stmt* S, const TParams* Params, const TObject* Who) {
    int count = sqlite3_bind_parameter_count(S);
    // Counts from zero on each call, so every statement of a script starts again at the first
    // unnamed parameter.
    int unnamed = 0;
    std::vector<TParam*> positional;
    if (Params)
        for (int i = 0; i < Params->GetCount(); ++i)
            if (Params->GetItem(i)->GetName().empty()) positional.push_back(Params->GetItem(i));
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(S, i);
        TParam* p = nullptr;
        if (!name || name[0] == '?') {
            if (unnamed < static_cast<int>(positional.size())) p = positional[static_cast<size_t>(unnamed)];
            ++unnamed;
            if (!p) DatabaseError(Format(SParamNotFound(), {Utf8ToWide(name ? name : "?")}), Who);
        } else {
            // Skips the leading mark, so :id, @id and $id all look for the parameter "id".
            WideString n = Utf8ToWide(name + 1);
            p = Params ? Params->FindParam(n) : nullptr;
            if (!p) DatabaseError(Format(SParamNotFound(), {n}), Who);
        }
        BindRaw(Db, S, i, ToRaw(p->GetValue(), p->GetDataType(), true), Who);
    }
}

// True means a row is ready, false that the statement has finished. Other results, a lock that
// outlasts the busy timeout among them, raise an error.
bool StepRow(sqlite3* Db, sqlite3_stmt* S, const TObject* Who) {
    int rc = sqlite3_step(S);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    EngineError(Db, Who);
}

// Runs every statement of Sql, binding each with Bind.
int RunScript(sqlite3* Db, const WideString& Sql, const std::function<void(sqlite3_stmt*)>& Bind, const TObject* Who) {
    std::string text = WideToUtf8(Sql);
    const char* p = text.c_str();
    const char* end = p + text.size();
    int changed = 0;
    while (p < end) {
        const char* tail = nullptr;
        // One call compiles one statement and sets tail behind it. Because the earlier ones have
        // already run by then, a statement may use a table created just before it. An error stops
        // the script, and what ran before it is not undone here.
        TStmt st = Prepare(Db, p, static_cast<int>(end - p), &tail, Who);
        p = tail ? tail : end;
        if (!st) continue;   // blanks or comments
        Bind(st.get());
        // The rows are thrown away, but stepping to the end is what completes the statement.
        while (StepRow(Db, st.get(), Who)) {
        }
        // The result is the count after the last statement run, not a sum. sqlite3_changes keeps
        // its former number after statements other than INSERT, UPDATE and DELETE.
        changed = sqlite3_changes(Db);
    }
    return changed;
}

// --- SQL text scanning ------------------------------------------------------------------

// The text with literals, quoted names and comments blanked, so that keywords and parameter
// marks are found only in the statement itself.
WideString MaskSQL(const WideString& S) {
    WideString m = S;
    size_t i = 0, n = S.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k) m[k] = u' ';
    };
    while (i < n) {
        WideChar c = S[i];
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            WideChar close = c == u'[' ? u']' : c;
            size_t j = i + 1;
            while (j < n) {
                if (S[j] == close) {
                    // A doubled quote is a quote inside the literal, as in 'it''s', and does not
                    // end it. Brackets have no such form, so the first ] closes the name.
                    if (close != u']' && j + 1 < n && S[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For a literal that is not closed j is n, and blank stops at the end of the text, so
            // everything after the opening quote is masked.
            blank(i, j + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && S[i + 1] == u'-') {
            size_t j = S.find(u'\n', i);
            if (j == WideString::npos) j = n;
            blank(i, j);
            i = j;
        } else if (c == u'/' && i + 1 < n && S[i + 1] == u'*') {
            size_t j = S.find(u"*/", i + 2);
            j = j == WideString::npos ? n : j + 2;
            blank(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return m;
}

bool IsIdentChar(WideChar C) {
    return (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_' || C >= 0x80;
}

// Finds Word only as a whole word, so GROUP is not found in GROUPS or in my_group. Word must be
// given in capitals, since only the text is converted.
bool HasKeyword(const WideString& Masked, std::u16string_view Word) {
    WideString up = UpperCase(Masked);
    size_t pos = 0;
    while ((pos = up.find(Word, pos)) != WideString::npos) {
        bool before = pos == 0 || !IsIdentChar(up[pos - 1]);
        size_t after = pos + Word.size();
        if (before && (after >= up.size() || !IsIdentChar(up[after]))) return true;
        pos = after;
    }
    return false;
}

// The position just after a leading SELECT keyword, or npos.
size_t AfterLeadingSelect(const WideString& Masked) {
    size_t i = 0;
    while (i < Masked.size() && (Masked[i] == u' ' || Masked[i] == u'\t' || Masked[i] == u'\r' || Masked[i] == u'\n')) ++i;
    if (Masked.size() - i < 6 || UpperCase(Masked.substr(i, 6)) != u"SELECT") return WideString::npos;
    if (i + 6 < Masked.size() && IsIdentChar(Masked[i + 6])) return WideString::npos;
    return i + 6;
}

// --- declared types ---------------------------------------------------------------------

TFieldType MapDeclType(const char* Decl, int& Size) {
    Size = 0;
    if (!Decl || !*Decl) return ftUnknown;
    std::string d;
    for (const char* p = Decl; *p; ++p) d += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    size_t paren = d.find('(');
    std::string base = d.substr(0, paren);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!base.empty() && base.front() == ' ') base.erase(base.begin());
    int scale = 0;   // the decimals of a DECIMAL(p,s)
    if (paren != std::string::npos) {
        size_t i = paren + 1;
        auto number = [&] {
            while (i < d.size() && d[i] == ' ') ++i;
            // The limit in the loop below stops n at seven digits, so an absurdly long size cannot
            // overflow the int.
            int n = 0;
            while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i])) && n < 1000000) n = n * 10 + (d[i++] - '0');
            return n;
        };
        Size = number();
        while (i < d.size() && d[i] == ' ') ++i;
        if (i < d.size() && d[i] == ',') {
            ++i;
            scale = number();
        }
    }
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (base == n) return true;
        return false;
    };
    if (is({"INTEGER", "INT", "MEDIUMINT", "INT4"})) return ftInteger;
    if (is({"SMALLINT", "TINYINT", "INT2"})) return ftSmallint;
    if (is({"WORD"})) return ftWord;
    if (is({"BIGINT", "INT8", "INT64", "LARGEINT", "UNSIGNED BIG INT"})) return ftLargeint;
    if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION", "NUMERIC"})) return ftFloat;
    // Money holds four decimals: a column declared with more reads as a float, losing none.
    if (is({"CURRENCY", "MONEY", "SMALLMONEY", "DECIMAL"})) return scale > 4 ? ftFloat : ftCurrency;
    if (is({"BOOLEAN", "BOOL", "BIT", "LOGICAL"})) return ftBoolean;
    if (is({"DATE"})) return ftDate;
    if (is({"TIME"})) return ftTime;
    if (is({"DATETIME", "TIMESTAMP"})) return ftDateTime;
    if (is({"VARCHAR", "CHARACTER VARYING", "VARYING CHARACTER", "VARCHAR2", "STRING"})) {
        if (Size == 0) Size = 255;
        return ftString;
    }
    if (is({"CHAR", "CHARACTER"})) {
        if (Size == 0) Size = 1;
        return ftFixedChar;
    }
    if (is({"NVARCHAR", "NCHAR", "NATIVE CHARACTER", "NATIONAL CHARACTER", "TEXT", "WIDESTRING"})) return ftWideString;
    if (is({"MEMO", "CLOB", "LONGTEXT", "MEDIUMTEXT", "NTEXT"})) return ftMemo;
    if (is({"FMTMEMO", "RTF"})) return ftFmtMemo;
    if (is({"BLOB", "BINARY", "VARBINARY", "BYTES", "LONGBLOB"})) return ftBlob;
    if (is({"GRAPHIC", "IMAGE", "PICTURE", "BITMAP"})) return ftGraphic;
    // The engine's own affinity rules for anything else.
    Size = 0;
    // The order matters, as the first match wins: a type such as "POINT" contains INT and so reads
    // as an integer.
    if (d.find("INT") != std::string::npos) return ftInteger;
    if (d.find("CHAR") != std::string::npos || d.find("CLOB") != std::string::npos || d.find("TEXT") != std::string::npos)
        return ftWideString;
    if (d.find("BLOB") != std::string::npos) return ftBlob;
    return ftFloat;
}

// Types a column without a declaration from the first row's value. Integers get the 64-bit type,
// as one small value says nothing about later ones. NULL falls to text.
TFieldType TypeOfValue(int SqliteType) {
    switch (SqliteType) {
        case SQLITE_INTEGER: return ftLargeint;
        case SQLITE_FLOAT: return ftFloat;
        case SQLITE_BLOB: return ftBlob;
        default: return ftWideString;
    }
}

// A bookmark is the record's Id as eight bytes, lowest first: 258 becomes 02 01 followed by six
// zero bytes.
std::string EncodeId(Int64 Id) {
    std::string b(8, '\0');
    for (int i = 0; i < 8; ++i) b[static_cast<size_t>(i)] = static_cast<char>((static_cast<UInt64>(Id) >> (8 * i)) & 0xFF);
    return b;
}

bool DecodeId(const TBookmark& B, Int64& Id) {
    // A bookmark of another length, such as an empty one, is refused and Id keeps its value;
    // callers set it to 0 beforehand.
    if (B.size() != 8) return false;
    UInt64 v = 0;
    // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended over
    // the higher bytes.
    for (int i = 0; i < 8; ++i) v |= static_cast<UInt64>(static_cast<unsigned char>(B[static_cast<size_t>(i)])) << (8 * i);
    Id = static_cast<Int64>(v);
    return true;
}

// Stricter than the variant's own comparison: 1 and 1.0 differ because their types do, while Null
// equals Null. A comparison that raises counts as different. In InternalPost such a doubt leads to
// a column being written, not to an edit being dropped.
bool SameValue(const Variant& A, const Variant& B) {
    if (A.Type() != B.Type()) return false;
    if (IsNullish(A)) return true;
    try {
        return A == B;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

// --- parameters -------------------------------------------------------------------------

TParam* TParams::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) TList::Error(SListIndexError(), Index);
    return FItems[static_cast<size_t>(Index)].get();
}

// Ignores case and passes over unnamed parameters, which are reached by index only. Returns null
// when nothing fits; ParamByName raises an error instead.
TParam* TParams::FindParam(const WideString& Name) const {
    for (auto& p : FItems)
        if (!p->GetName().empty() && AnsiSameText(p->GetName(), Name)) return p.get();
    return nullptr;
}

TParam* TParams::ParamByName(const WideString& Name) const {
    TParam* p = FindParam(Name);
    if (!p) DatabaseError(Format(SParamNotFound(), {Name}));
    return p;
}

TParam* TParams::CreateParam(TFieldType DataType, const WideString& Name) {
    FItems.push_back(std::make_unique<TParam>(Name));
    FItems.back()->SetDataType(DataType);
    return FItems.back().get();
}

// Rebuilds the list from the SQL text. A name used twice yields one parameter, and values and
// types are carried over by name; unnamed marks start out empty. The TParam objects are new ones,
// so a pointer fetched before the SQL changed must not be used afterwards.
void TParams::ParseSQL(const WideString& SQL) {
    std::vector<std::unique_ptr<TParam>> old = std::move(FItems);
    FItems.clear();
    WideString m = MaskSQL(SQL);
    for (size_t i = 0; i < m.size(); ++i) {
        WideChar c = m[i];
        if (c == u'?') {
            CreateParam(ftUnknown, WideString());
            while (i + 1 < m.size() && m[i + 1] >= u'0' && m[i + 1] <= u'9') ++i;
        } else if ((c == u':' || c == u'@' || c == u'$') && i + 1 < m.size() && IsIdentChar(m[i + 1]) &&
                   (i == 0 || !IsIdentChar(m[i - 1]))) {
            size_t j = i + 1;
            while (j < m.size() && IsIdentChar(m[j])) ++j;
            // The position comes from the mask and the name from the original text, which line up
            // because masking keeps the length.
            WideString name = SQL.substr(i + 1, j - i - 1);
            if (!FindParam(name)) {
                TParam* p = CreateParam(ftUnknown, name);
                for (auto& o : old)
                    if (AnsiSameText(o->GetName(), name)) {
                        p->SetValue(o->GetValue());
                        p->SetDataType(o->GetDataType());
                    }
            }
            i = j - 1;
        }
    }
}

// --- TSQLiteDatabase --------------------------------------------------------------------

TSQLiteDatabase::TSQLiteDatabase(TComponent* AOwner) : TComponent(AOwner) {}

TSQLiteDatabase::~TSQLiteDatabase() {
    Destroying();
    // A copy is walked because SetDatabase(nullptr) takes the query out of FDataSets, which would
    // upset a loop over the list itself.
    std::vector<TSQLiteQuery*> sets = FDataSets;
    for (TSQLiteQuery* q : sets) q->SetDatabase(nullptr);
    if (FHandle) sqlite3_close_v2(FHandle);
    FHandle = nullptr;
}

void TSQLiteDatabase::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), AComponent), FDataSets.end());
}

// Changing the name closes the connection, and with it the attached queries. The new file is
// opened at the next SetConnected(true) or CheckConnected, not here.
void TSQLiteDatabase::SetFileName(const WideString& Value) {
    if (Value == FFileName) return;
    if (FHandle) SetConnected(false);
    FFileName = Value;
}

void TSQLiteDatabase::SetConnected(bool Value) {
    if (Value == GetConnected()) return;
    if (Value) {
        if (FFileName.empty()) DatabaseError(Format(SDatabaseOpenError(), {WideString(), WideString(u"no file name")}), this);
        sqlite3* h = nullptr;
        // SQLITE_OPEN_CREATE makes a missing file a new, empty database, so a misspelt name does
        // not fail here.
        int rc = sqlite3_open_v2(WideToUtf8(FFileName).c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // The engine usually hands out a handle even when opening fails. The message is copied
            // from it first, then the handle is closed, and FHandle stays null.
            WideString msg = Utf8ToWide(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
            sqlite3_close_v2(h);
            DatabaseError(Format(SDatabaseOpenError(), {FFileName, msg}), this);
        }
        // Lets a call wait up to two seconds for another connection's lock before it fails as
        // busy.
        sqlite3_busy_timeout(h, 2000);
        FHandle = h;
    } else {
        std::vector<TSQLiteQuery*> sets = FDataSets;
        // The queries are closed but stay attached, so they can be opened again after the next
        // connect.
        for (TSQLiteQuery* q : sets) q->Close();
        sqlite3_close_v2(FHandle);
        FHandle = nullptr;
    }
}

// Opens the connection when it is closed; it raises an error only when that fails.
void TSQLiteDatabase::CheckConnected() { SetConnected(true); }

// The values are matched to marks by number, and each statement of the script counts its marks
// from 1 again. Too few values raise an error, while surplus ones are ignored.
int TSQLiteDatabase::ExecSQL(const WideString& SQL, std::initializer_list<Variant> Params) {
    CheckConnected();
    std::vector<Variant> values(Params);
    return RunScript(
        FHandle, SQL,
        [&](sqlite3_stmt* s) {
            int count = sqlite3_bind_parameter_count(s);
            for (int i = 1; i <= count; ++i) {
                if (static_cast<size_t>(i) > values.size())
                    DatabaseError(Format(SParamNotFound(), {IntToStr(i)}), this);
                BindRaw(FHandle, s, i, ToRaw(values[static_cast<size_t>(i - 1)], ftUnknown, true), this);
            }
        },
        this);
}

int TSQLiteDatabase::ExecSQL(const WideString& SQL, const TParams* Params) {
    CheckConnected();
    return RunScript(FHandle, SQL, [&](sqlite3_stmt* s) { BindParams(FHandle, s, Params, this); }, this);
}

// BEGIN does not nest in SQLite, so a second call inside an open transaction raises the engine's
// error. GetInTransaction can be asked first.
void TSQLiteDatabase::StartTransaction() { ExecSQL(u"BEGIN"); }
void TSQLiteDatabase::Commit() { ExecSQL(u"COMMIT"); }
void TSQLiteDatabase::Rollback() { ExecSQL(u"ROLLBACK"); }
// The engine leaves autocommit mode for the length of a transaction, so zero means that one is
// open, also when it was begun through ExecSQL.
bool TSQLiteDatabase::GetInTransaction() const { return FHandle && sqlite3_get_autocommit(FHandle) == 0; }
Int64 TSQLiteDatabase::GetLastInsertRowId() const { return FHandle ? sqlite3_last_insert_rowid(FHandle) : 0; }

// --- TSQLiteQuery: records in memory -----------------------------------------------------

namespace {

// One loaded record. Id stays the same for as long as the record is loaded and serves as its
// bookmark; Index is its position and may be out of date until TData::EnsureIndex has run.
struct TRow {
    Int64 Id = 0;
    int Index = 0;
    std::vector<Variant> Values;
    // Kept as the engine stored it, apart from Values, because a converted value might no longer
    // match the record in a WHERE clause.
    std::vector<Variant> Key;   // the stored key values (rowid, or the primary key's)
};

struct TColumn {
    WideString Name;
    std::string Origin;   // the table's column written back; empty: not written
    TFieldType Type = ftUnknown;
    int Size = 0;
    bool Required = false;
    bool ReadOnly = false;
};

// Shares the row with TData, so a buffer keeps a deleted row alive until it is filled again. While
// Editing is set, Edit holds a full set of pending values and Row the stored ones.
struct TSQLiteBuffer : TRecordBuffer {
    std::shared_ptr<TRow> Row;
    Int64 BookmarkId = 0;
    std::vector<Variant> Edit;
    bool Editing = false;
};

}  // namespace

// Everything known about one run of the statement. Analyse builds a new one and closing puts an
// empty one in place, so FData is not null between calls.
struct TSQLiteQuery::TData {
    std::vector<TColumn> Columns;
    std::vector<std::shared_ptr<TRow>> Rows;
    // Plain pointers into Rows: a row must leave both containers together, as InternalDelete does.
    std::unordered_map<Int64, TRow*> ById;
    // False after an insert or delete. Renumbering waits until a position is needed, so a series
    // of deletes does not renumber on every step unless positions are asked for.
    bool IndexValid = true;
    bool Open = false;
    // Position in Rows: -1 is before the first record and the row count is behind the last.
    int Cursor = -1;
    Int64 NextId = 1;
    std::string Sql;      // the statement run (with the rowid added when it was)
    std::string Schema;   // the table written back to; empty Table: read-only
    std::string Table;
    bool HiddenRowId = false;   // result column 0 is the rowid
    // Filled only when HiddenRowId is false, so a record's Key holds either the rowid or these
    // columns, not both.
    std::vector<int> KeyColumns;   // fields of the primary key when keyed by it
    int AliasColumn = -1;          // the field that is the rowid itself

    void EnsureIndex() {
        if (IndexValid) return;
        for (size_t i = 0; i < Rows.size(); ++i) Rows[i]->Index = static_cast<int>(i);
        IndexValid = true;
    }
    TRow* Find(Int64 Id) const {
        auto it = ById.find(Id);
        return it == ById.end() ? nullptr : it->second;
    }
    // Field i is result column i + Offset(), because the hidden rowid pushes the statement's own
    // columns one to the right.
    int Offset() const { return HiddenRowId ? 1 : 0; }
};

TSQLiteQuery::TSQLiteQuery(TComponent* AOwner)
    : TDataSet(AOwner), FSQL(std::make_unique<TStringList>()), FParams(std::make_unique<TParams>()),
      FData(std::make_unique<TData>()) {
    // The two handlers tie the text to the dataset's state: the query closes before the text
    // changes, and parameters and field definitions are renewed after it.
    FSQL->OnChanging = [this](TObject* s) { SQLChanging(s); };
    FSQL->OnChange = [this](TObject* s) { SQLChanged(s); };
}

TSQLiteQuery::~TSQLiteQuery() {
    Destroying();
    // Must happen here: once the base destructor runs, this class's overrides are no longer called
    // and its data is gone.
    Close();
    SetDatabase(nullptr);
}

// Keeps both directions of the link in step: the entry in FDataSets and the free notification. A
// new database can be set only while the query is closed, whereas null closes the query itself.
void TSQLiteQuery::SetDatabase(TSQLiteDatabase* Value) {
    if (Value == FDatabase) return;
    if (Value) CheckInactive();
    else Close();
    if (FDatabase) {
        auto& v = FDatabase->FDataSets;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        FDatabase->RemoveFreeNotification(this);
    }
    FDatabase = Value;
    if (FDatabase) {
        FDatabase->FDataSets.push_back(this);
        FDatabase->FreeNotification(this);
    }
}

void TSQLiteQuery::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSet::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDatabase) {
        Close();
        FDatabase = nullptr;
    }
}

TStrings* TSQLiteQuery::GetSQL() const { return FSQL.get(); }

void TSQLiteQuery::SetSQL(TStrings* Value) { FSQL->Assign(Value); }

void TSQLiteQuery::SQLChanging(TObject*) { Close(); }

void TSQLiteQuery::SQLChanged(TObject*) {
    FParams->ParseSQL(SQLText());
    // The definitions describe the columns of the former statement and would not fit the new one.
    GetFieldDefs()->Clear();
}

WideString TSQLiteQuery::SQLText() const { return FSQL->GetText(); }

void TSQLiteQuery::SetReadOnly(bool Value) {
    // Analyse reads this flag once, when it decides whether a table can be written back, so a
    // change while open would have no proper effect.
    CheckInactive();
    FReadOnly = Value;
}

void TSQLiteQuery::SetUniDirectional(bool Value) {
    CheckInactive();
    TDataSet::SetUniDirectional(Value);
}

WideString TSQLiteQuery::GetTableName() const { return Utf8ToWide(FData->Table); }

// Table is set by Analyse only when it found a single table and a key for its records, so an empty
// one means the result can only be read.
bool TSQLiteQuery::GetCanModify() const {
    return TDataSet::GetCanModify() && !FReadOnly && FData->Open && !FData->Table.empty();
}

void TSQLiteQuery::ExecSQL() {
    if (!FDatabase) DatabaseError(SNoDatabase(), this);
    if (Trim(SQLText()).empty()) DatabaseError(SNoSQL(), this);
    FRowsAffected = FDatabase->ExecSQL(SQLText(), FParams.get());
}

// Prepares the SELECT, finds the table, its key and the field types, and with Fetch reads
// every record.
void TSQLiteQuery::Analyse(bool Fetch) {
    if (!FDatabase) DatabaseError(SNoDatabase(), this);
    WideString sqlText = SQLText();
    if (Trim(sqlText).empty()) DatabaseError(SNoSQL(), this);
    FDatabase->CheckConnected();
    sqlite3* db = FDatabase->GetHandle();

    auto data = std::make_unique<TData>();
    data->Sql = WideToUtf8(sqlText);
    TStmt st = Prepare(db, data->Sql.c_str(), static_cast<int>(data->Sql.size()), nullptr, this);
    // Statements that return no columns, an UPDATE for example, end here without having been
    // stepped. Text after the first statement is not looked at.
    if (!st || sqlite3_column_count(st.get()) == 0) DatabaseError(SNoResultSet(), this);
    int n = sqlite3_column_count(st.get());

    struct TMeta {
        std::string Name, Decl, Table, Db, Origin;
        bool HasTable = false;
    };
    std::vector<TMeta> meta(static_cast<size_t>(n));
    auto str = [](const char* p) { return std::string(p ? p : ""); };
    // The names are copied now, since the engine's strings do not outlive the statement and st may
    // be replaced below. The table and origin calls need an SQLite library built with column
    // metadata.
    for (int i = 0; i < n; ++i) {
        TMeta& m = meta[static_cast<size_t>(i)];
        m.Name = str(sqlite3_column_name(st.get(), i));
        m.Decl = str(sqlite3_column_decltype(st.get(), i));
        m.HasTable = sqlite3_column_table_name(st.get(), i) != nullptr;
        m.Table = str(sqlite3_column_table_name(st.get(), i));
        m.Db = str(sqlite3_column_database_name(st.get(), i));
        m.Origin = str(sqlite3_column_origin_name(st.get(), i));
    }

    // One table behind every column that comes from a table: that is the one written back.
    std::string table, schema;
    bool oneTable = true;
    for (auto& m : meta) {
        if (!m.HasTable) continue;
        if (table.empty()) {
            table = m.Table;
            schema = m.Db;
        } else if (m.Table != table || m.Db != schema) {
            oneTable = false;
        }
    }
    std::string pkAlias;   // the INTEGER PRIMARY KEY column, which is the rowid
    std::vector<std::string> pkNames;
    std::vector<std::pair<std::string, bool>> required;   // column name, required
    // A read-only or unidirectional query skips the search for a key and runs the statement just
    // as written.
    bool updatable = oneTable && !table.empty() && !FReadOnly && !IsUnidirectional();
    if (updatable) {
        std::string qualified = QuoteIdent(schema) + "." + QuoteIdent(table);
        TStmt info = Prepare(db, "PRAGMA " + QuoteIdent(schema) + ".table_info(" + QuoteIdent(table) + ")", this);
        std::vector<std::pair<int, std::string>> pk;
        std::vector<std::string> pkTypes;
        while (StepRow(db, info.get(), this)) {
            std::string name = str(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 1)));
            std::string type = str(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2)));
            bool notNull = sqlite3_column_int(info.get(), 3) != 0;
            bool hasDefault = sqlite3_column_type(info.get(), 4) != SQLITE_NULL;
            // The place within the primary key counted from 1, or 0 for a column outside it.
            // Sorting the pairs below restores the key's own order, which may differ from the
            // column order.
            int pkOrder = sqlite3_column_int(info.get(), 5);
            if (pkOrder > 0) {
                pk.push_back({pkOrder, name});
                pkTypes.push_back(type);
            }
            // A NOT NULL column with a default need not be filled in, because InternalPost leaves
            // empty columns out of the INSERT and the engine supplies the default.
            required.push_back({name, notNull && !hasDefault});
        }
        std::sort(pk.begin(), pk.end());
        for (auto& p : pk) pkNames.push_back(p.second);
        bool hasRowId = false;
        {
            sqlite3_stmt* probe = nullptr;
            std::string q = "SELECT rowid FROM " + qualified + " LIMIT 0";
            // Compiled but not run: the statement fails to compile for a table created WITHOUT
            // ROWID, and that failure is the answer, not an error to raise.
            hasRowId = sqlite3_prepare_v2(db, q.c_str(), -1, &probe, nullptr) == SQLITE_OK;
            sqlite3_finalize(probe);
        }
        if (hasRowId && pk.size() == 1) {
            std::string t;
            for (char c : pkTypes[0]) t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // SQLite treats a single key column as the rowid when its type is exactly INTEGER; INT
            // PRIMARY KEY is an ordinary column. pkTypes is in reading order, which agrees with
            // the sorted names because there is just one.
            if (t == "INTEGER") pkAlias = pkNames[0];
        }
        // Prefer the rowid, read as a hidden first column: it names exactly one record.
        WideString masked = MaskSQL(sqlText);
        size_t at = AfterLeadingSelect(masked);
        // A grouped row stands for several records, so the rowid of one of them would not identify
        // it.
        if (hasRowId && at != WideString::npos && !HasKeyword(masked, u"GROUP")) {
            // Turns "SELECT name FROM t" into "SELECT rowid, name FROM t". The position was found
            // in the mask and is used on the original text.
            WideString withRowId = sqlText.substr(0, at) + u" rowid," + sqlText.substr(at);
            std::string sql2 = WideToUtf8(withRowId);
            sqlite3_stmt* s2 = nullptr;
            // Failing to compile is expected here: "SELECT rowid, DISTINCT a" is no valid SQL, and
            // rowid is ambiguous in a join. The first statement then stays in use and the primary
            // key is tried.
            if (sqlite3_prepare_v2(db, sql2.c_str(), static_cast<int>(sql2.size()), &s2, nullptr) == SQLITE_OK && s2 &&
                sqlite3_column_count(s2) == n + 1) {
                const char* t0 = sqlite3_column_table_name(s2, 0);
                const char* o0 = sqlite3_column_origin_name(s2, 0);
                // The added column must really be the rowid of the table found above. For a table
                // with an INTEGER PRIMARY KEY the engine may report that column's name as the
                // origin, so both names pass.
                bool ok = t0 && table == t0 && o0 &&
                          (sqlite3_stricmp(o0, "rowid") == 0 || (!pkAlias.empty() && sqlite3_stricmp(o0, pkAlias.c_str()) == 0));
                if (ok) {
                    // From here st owns s2. Clearing the pointer keeps the finalize below, which
                    // does nothing for null, from destroying the statement in use.
                    st = TStmt(s2);
                    s2 = nullptr;
                    data->Sql = sql2;
                    data->HiddenRowId = true;
                }
            }
            sqlite3_finalize(s2);
        }
        if (!data->HiddenRowId) {
            // The whole key must be among the result columns. With a key of (a, b) and only a
            // selected, one row's key could match several records, so the list is emptied and the
            // query becomes read-only.
            for (const std::string& k : pkNames) {
                int found = -1;
                for (int i = 0; i < n; ++i)
                    if (meta[static_cast<size_t>(i)].HasTable && sqlite3_stricmp(meta[static_cast<size_t>(i)].Origin.c_str(), k.c_str()) == 0)
                        found = i;
                if (found < 0) {
                    data->KeyColumns.clear();
                    break;
                }
                data->KeyColumns.push_back(found);
            }
            if (pkNames.empty()) data->KeyColumns.clear();
            updatable = !data->KeyColumns.empty();
        }
        if (updatable) {
            data->Table = table;
            data->Schema = schema;
        }
    }

    // The fields, named uniquely.
    for (int i = 0; i < n; ++i) {
        TMeta& m = meta[static_cast<size_t>(i)];
        TColumn c;
        WideString name = Utf8ToWide(m.Name);
        WideString unique = name;
        // Field names must differ regardless of case: for the columns "id", "ID" and "Id" the
        // fields are "id", "ID_1" and "Id_2".
        for (int k = 1;; ++k) {
            bool clash = false;
            for (auto& other : data->Columns) clash = clash || AnsiSameText(other.Name, unique);
            if (!clash) break;
            unique = name + u"_" + IntToStr(k);
        }
        c.Name = unique;
        c.Type = MapDeclType(m.Decl.c_str(), c.Size);
        if (updatable && m.HasTable) {
            c.Origin = m.Origin;
            if (!pkAlias.empty() && sqlite3_stricmp(m.Origin.c_str(), pkAlias.c_str()) == 0) data->AliasColumn = i;
            for (auto& r : required)
                if (r.second && sqlite3_stricmp(r.first.c_str(), m.Origin.c_str()) == 0) c.Required = true;
            if (data->AliasColumn == i) c.Required = false;   // the engine numbers it
        } else if (updatable) {
            // An expression has no column to be written to. Its Origin stays empty, and
            // InternalPost passes over such fields.
            c.ReadOnly = true;
        }
        data->Columns.push_back(std::move(c));
    }

    BindParams(db, st.get(), FParams.get(), this);
    int off = data->Offset();
    bool first = true;
    while (StepRow(db, st.get(), this)) {
        if (first) {
            for (int i = 0; i < n; ++i)
                if (data->Columns[static_cast<size_t>(i)].Type == ftUnknown)
                    data->Columns[static_cast<size_t>(i)].Type = TypeOfValue(sqlite3_column_type(st.get(), i + off));
            first = false;
            // Field definitions alone need one row at most, for columns without a declared type.
            if (!Fetch) break;
        }
        auto row = std::make_shared<TRow>();
        row->Values.reserve(static_cast<size_t>(n));
        if (data->HiddenRowId) row->Key.push_back(IntVariant(sqlite3_column_int64(st.get(), 0)));
        // No offset is added here: KeyColumns is filled only when there is no hidden column in
        // front.
        for (int k : data->KeyColumns) row->Key.push_back(RawValue(st.get(), k));
        for (int i = 0; i < n; ++i)
            row->Values.push_back(FromRaw(RawValue(st.get(), i + off), data->Columns[static_cast<size_t>(i)].Type));
        row->Id = data->NextId++;
        row->Index = static_cast<int>(data->Rows.size());
        // Comes before the move in the next step, which leaves row empty.
        data->ById.emplace(row->Id, row.get());
        data->Rows.push_back(std::move(row));
    }
    // Columns still without a type here had no declaration and the statement gave no rows.
    for (auto& c : data->Columns)
        if (c.Type == ftUnknown) c.Type = ftWideString;

    TFieldDefs* defs = GetFieldDefs();
    defs->Clear();
    for (auto& c : data->Columns) {
        TFieldDef* d = defs->Add(c.Name, c.Type, c.Size, c.Required);
        d->ReadOnly = c.ReadOnly;
    }
    // The former TData goes away here; buffers that still share its rows keep those rows alive by
    // themselves.
    FData = std::move(data);
}

void TSQLiteQuery::InternalOpen() {
    Analyse(true);
    FData->Open = true;
    FData->Cursor = -1;
}

void TSQLiteQuery::InternalClose() { FData = std::make_unique<TData>(); }

bool TSQLiteQuery::IsCursorOpen() const { return FData->Open; }

void TSQLiteQuery::InternalInitFieldDefs() {
    // An open query has had its definitions from Analyse already, and the lines below would throw
    // its records away.
    if (FData->Open) return;
    Analyse(false);
    // Analyse was needed for the field definitions only; the dataset stays closed, with empty
    // data.
    FData = std::make_unique<TData>();
}

std::unique_ptr<TRecordBuffer> TSQLiteQuery::AllocRecordBuffer() { return std::make_unique<TSQLiteBuffer>(); }

TGetResult TSQLiteQuery::GetRecord(TRecordBuffer* Buffer, TGetMode GetMode, bool DoCheck) {
    TData& d = *FData;
    int n = static_cast<int>(d.Rows.size());
    // Brings the position back to between -1 and n, so the steps below start from a valid place
    // whatever was set before.
    d.Cursor = std::clamp(d.Cursor, -1, n);
    switch (GetMode) {
        case gmNext:
            if (d.Cursor + 1 >= n) {
                d.Cursor = n;
                return grEOF;
            }
            ++d.Cursor;
            break;
        case gmPrior:
            if (d.Cursor - 1 < 0) {
                d.Cursor = -1;
                return grBOF;
            }
            --d.Cursor;
            break;
        case gmCurrent:
            if (d.Cursor < 0 || d.Cursor >= n) {
                if (DoCheck) DatabaseError(SRecordNotFound(), this);
                return grError;
            }
            break;
    }
    auto* b = static_cast<TSQLiteBuffer*>(Buffer);
    // The buffer shares the row and copies no values, so a later post on this row shows in other
    // buffers that hold it.
    b->Row = d.Rows[static_cast<size_t>(d.Cursor)];
    b->BookmarkId = b->Row->Id;
    b->Edit.clear();
    b->Editing = false;
    return grOK;
}

// The place before the first record, so that the next gmNext delivers record 0. InternalLast does
// the same at the other end for gmPrior.
void TSQLiteQuery::InternalFirst() { FData->Cursor = -1; }

void TSQLiteQuery::InternalLast() { FData->Cursor = static_cast<int>(FData->Rows.size()); }

void TSQLiteQuery::InternalSetToRecord(TRecordBuffer* Buffer) {
    InternalGotoBookmark(GetBookmarkData(Buffer));
}

void TSQLiteQuery::InternalGotoBookmark(const TBookmark& Bookmark) {
    Int64 id = 0;
    TRow* row = DecodeId(Bookmark, id) ? FData->Find(id) : nullptr;
    if (!row) DatabaseError(SBookmarkInvalid(), this);
    // Index may be stale after an insert or delete, so it has to be renewed before it is used as a
    // position.
    FData->EnsureIndex();
    FData->Cursor = row->Index;
}

TBookmark TSQLiteQuery::GetBookmarkData(const TRecordBuffer* Buffer) const {
    return EncodeId(static_cast<const TSQLiteBuffer*>(Buffer)->BookmarkId);
}

void TSQLiteQuery::SetBookmarkData(TRecordBuffer* Buffer, const TBookmark& Bookmark) {
    Int64 id = 0;
    // A bookmark that cannot be decoded leaves id at 0. Ids start at 1, so a later search for it
    // finds no record.
    DecodeId(Bookmark, id);
    static_cast<TSQLiteBuffer*>(Buffer)->BookmarkId = id;
}

bool TSQLiteQuery::BookmarkValid(const TBookmark& Bookmark) const {
    Int64 id = 0;
    return GetActive() && DecodeId(Bookmark, id) && FData->Find(id) != nullptr;
}

// Orders by position and not by Id, since an inserted record has the highest Id wherever it
// stands. A bookmark without a record is passed to the base class as empty.
int TSQLiteQuery::CompareBookmarks(const TBookmark& A, const TBookmark& B) const {
    Int64 a = 0, b = 0;
    TRow* ra = DecodeId(A, a) ? FData->Find(a) : nullptr;
    TRow* rb = DecodeId(B, b) ? FData->Find(b) : nullptr;
    if (!ra || !rb) return TDataSet::CompareBookmarks(ra ? A : TBookmark(), rb ? B : TBookmark());
    FData->EnsureIndex();
    return ra->Index < rb->Index ? -1 : (ra->Index == rb->Index ? 0 : 1);
}

int TSQLiteQuery::GetRecordCount() const { return FData->Open ? static_cast<int>(FData->Rows.size()) : 0; }

int TSQLiteQuery::GetRecNo() const {
    auto* b = static_cast<TSQLiteBuffer*>(GetActiveRecordBuffer());
    // Returns -1 when the buffer has no row, when it is not on a current record, or when the row
    // is no longer loaded. Otherwise numbers count from 1.
    if (!b || !b->Row || b->BookmarkFlag != bfCurrent || !FData->Find(b->Row->Id)) return -1;
    FData->EnsureIndex();
    return b->Row->Index + 1;
}

void TSQLiteQuery::SetRecNo(int Value) {
    CheckBrowseMode();
    int n = static_cast<int>(FData->Rows.size());
    if (n == 0) return;
    // Numbers out of range go to the nearest end: with 5 records, 99 means 5 and 0 means 1.
    // Staying on the same record fires no scroll events.
    Value = std::clamp(Value, 1, n);
    if (Value == GetRecNo()) return;
    CheckBiDirectional();
    DoBeforeScroll();
    FData->Cursor = Value - 1;
    Resync({rmCenter});
    DoAfterScroll();
}

// A new record has no Row yet, only pending Nulls; InternalPost creates the row once the INSERT
// has succeeded.
void TSQLiteQuery::InternalInitRecord(TRecordBuffer* Buffer) {
    auto* b = static_cast<TSQLiteBuffer*>(Buffer);
    b->Row.reset();
    b->BookmarkId = 0;
    b->Edit.assign(FData->Columns.size(), Null());
    b->Editing = true;
}

void TSQLiteQuery::InternalEdit() {
    auto* b = static_cast<TSQLiteBuffer*>(ActiveBuffer());
    if (!b->Row) DatabaseError(SRecordNotFound(), this);
    // Edits go to a copy. Cancelling only has to drop it, and posting can compare it with the
    // stored values to find what changed.
    b->Edit = b->Row->Values;
    b->Editing = true;
}

void TSQLiteQuery::InternalCancel() {
    auto* b = static_cast<TSQLiteBuffer*>(ActiveBuffer());
    b->Edit.clear();
    b->Editing = false;
}

bool TSQLiteQuery::GetFieldData(const TField* Field, const TRecordBuffer* Buffer, Variant& Value) const {
    auto* b = static_cast<const TSQLiteBuffer*>(Buffer);
    size_t i = static_cast<size_t>(Field->GetFieldNo() - 1);
    const bool stored = GetState() == dsOldValue;
    // In the state dsOldValue the stored values are read even during an edit. A new record has no
    // stored ones, so the result is then false.
    const std::vector<Variant>* values = b->Editing && !stored ? &b->Edit : (b->Row ? &b->Row->Values : nullptr);
    // FieldNo counts from 1. A field numbered 0 wraps round to a huge index, which this test turns
    // away.
    if (!values || i >= values->size()) return false;
    Value = (*values)[i];
    return !IsNullish(Value);
}

void TSQLiteQuery::SetFieldData(const TField* Field, TRecordBuffer* Buffer, const Variant& Value) {
    auto* b = static_cast<TSQLiteBuffer*>(Buffer);
    size_t i = static_cast<size_t>(Field->GetFieldNo() - 1);
    if (!b->Editing) {
        // A slot the links moved to: its record becomes the one being changed.
        if (b->Row) b->Edit = b->Row->Values;
        else b->Edit.assign(FData->Columns.size(), Null());
        b->Editing = true;
    }
    if (i < b->Edit.size()) b->Edit[i] = Value;
}

namespace {

// The WHERE clause naming one record, and its values to bind.
std::string KeyWhere(const std::string& Prefix, const std::vector<std::string>& Names, const std::vector<Variant>& Key) {
    std::string w;
    for (size_t i = 0; i < Names.size(); ++i) {
        if (!w.empty()) w += " AND ";
        w += (Names[i] == "rowid" ? std::string("rowid") : Prefix + QuoteIdent(Names[i]));
        w += IsNullish(Key[i]) ? " IS NULL" : " = ?";
    }
    return w;
}

}  // namespace

// Writes the pending values to the table, reads the record back, and only then changes the rows in
// memory. If the UPDATE or INSERT raises an error, the stored row and the pending edit are both
// still there.
void TSQLiteQuery::InternalPost() {
    CheckRequiredFields();
    TData& d = *FData;
    if (d.Table.empty()) DatabaseError(SDataSetReadOnly(), this);
    sqlite3* db = FDatabase->GetHandle();
    auto* b = static_cast<TSQLiteBuffer*>(ActiveBuffer());
    bool inserting = GetState() == dsInsert;
    std::vector<Variant> values = b->Editing ? b->Edit
                                  : b->Row   ? b->Row->Values
                                             : std::vector<Variant>(d.Columns.size(), Null());
    std::string qualified = QuoteIdent(d.Schema) + "." + QuoteIdent(d.Table);
    // The order must be that in which Analyse filled the row's Key, since KeyWhere pairs the two
    // lists by index.
    std::vector<std::string> keyNames;
    if (d.HiddenRowId) keyNames.push_back("rowid");
    for (int k : d.KeyColumns) keyNames.push_back(d.Columns[static_cast<size_t>(k)].Origin);

    std::vector<Variant> newKey;
    if (!inserting) {
        if (!b->Row) DatabaseError(SRecordNotFound(), this);
        // Only columns that differ are written, so changes made elsewhere to the others survive
        // and unreadable values that were kept raw are not rewritten.
        std::vector<size_t> changed;
        for (size_t i = 0; i < d.Columns.size(); ++i)
            if (!d.Columns[i].Origin.empty() && !SameValue(values[i], b->Row->Values[i])) changed.push_back(i);
        if (changed.empty()) {
            b->Edit.clear();
            b->Editing = false;
            return;
        }
        std::string sql = "UPDATE " + qualified + " SET ";
        for (size_t j = 0; j < changed.size(); ++j)
            sql += (j ? ", " : "") + QuoteIdent(d.Columns[changed[j]].Origin) + " = ?";
        // Searches by the key as loaded, so an edit of the key column itself still finds the
        // record.
        sql += " WHERE " + KeyWhere("", keyNames, b->Row->Key);
        TStmt st = Prepare(db, sql, this);
        int p = 1;
        // p runs on from the SET marks to the WHERE marks, in the order in which they stand in the
        // text.
        for (size_t i : changed) BindRaw(db, st.get(), p++, ToRaw(values[i], d.Columns[i].Type, false), this);
        for (const Variant& k : b->Row->Key)
            if (!IsNullish(k)) BindRaw(db, st.get(), p++, k, this);
        StepRow(db, st.get(), this);
        // No record matched the old key: it was deleted or its key was changed since it was
        // loaded.
        if (sqlite3_changes(db) == 0) DatabaseError(SRecordChanged(), this);
        newKey = b->Row->Key;
        // Editing the INTEGER PRIMARY KEY column changes the rowid with it, so the remembered
        // rowid must follow or the read-back below would miss the record.
        if (d.HiddenRowId && d.AliasColumn >= 0 &&
            std::find(changed.begin(), changed.end(), static_cast<size_t>(d.AliasColumn)) != changed.end())
            newKey[0] = ToRaw(values[static_cast<size_t>(d.AliasColumn)], ftLargeint, false);
        // Runs only without a hidden rowid, as KeyColumns is empty otherwise; that is why j
        // indexes newKey directly.
        for (size_t j = 0; j < d.KeyColumns.size(); ++j) {
            size_t c = static_cast<size_t>(d.KeyColumns[j]);
            newKey[j] = ToRaw(values[c], d.Columns[c].Type, false);
        }
    } else {
        std::vector<size_t> cols;
        // Empty columns are left out, not bound as NULL, so that the table's defaults apply.
        for (size_t i = 0; i < d.Columns.size(); ++i)
            if (!d.Columns[i].Origin.empty() && !IsNullish(values[i])) cols.push_back(i);
        std::string sql = "INSERT INTO " + qualified;
        if (cols.empty()) {
            // SQL does not allow an empty column list, so a record without any value needs this
            // form.
            sql += " DEFAULT VALUES";
        } else {
            std::string names, marks;
            for (size_t j = 0; j < cols.size(); ++j) {
                names += (j ? ", " : "") + QuoteIdent(d.Columns[cols[j]].Origin);
                marks += j ? ", ?" : "?";
            }
            sql += " (" + names + ") VALUES (" + marks + ")";
        }
        TStmt st = Prepare(db, sql, this);
        int p = 1;
        for (size_t i : cols) BindRaw(db, st.get(), p++, ToRaw(values[i], d.Columns[i].Type, false), this);
        StepRow(db, st.get(), this);
        // Read straight after the INSERT, since a later insert on the same connection would
        // replace it.
        Int64 rowid = sqlite3_last_insert_rowid(db);
        if (d.HiddenRowId) newKey.push_back(IntVariant(rowid));
        for (int k : d.KeyColumns) {
            size_t c = static_cast<size_t>(k);
            // When the rowid column was left empty the engine numbered it, and the number it gave
            // completes the key.
            newKey.push_back(IsNullish(values[c]) && k == d.AliasColumn ? IntVariant(rowid) : ToRaw(values[c], d.Columns[c].Type, false));
        }
    }

    // Read the record back, so that defaults, the engine's numbering and conversions show.
    {
        std::string cols;
        std::vector<size_t> idx;
        for (size_t i = 0; i < d.Columns.size(); ++i)
            if (!d.Columns[i].Origin.empty()) {
                cols += (cols.empty() ? "" : ", ") + QuoteIdent(d.Columns[i].Origin);
                idx.push_back(i);
            }
        if (!cols.empty()) {
            std::string sql = "SELECT " + cols + " FROM " + qualified + " WHERE " + KeyWhere("", keyNames, newKey);
            TStmt st = Prepare(db, sql, this);
            int p = 1;
            for (const Variant& k : newKey)
                if (!IsNullish(k)) BindRaw(db, st.get(), p++, k, this);
            // If the record is not found again, for instance because a trigger moved it, the
            // posted values stay as they are.
            if (StepRow(db, st.get(), this))
                for (size_t j = 0; j < idx.size(); ++j)
                    values[idx[j]] = FromRaw(RawValue(st.get(), static_cast<int>(j)), d.Columns[idx[j]].Type);
        }
    }

    if (!inserting) {
        b->Row->Values = std::move(values);
        b->Row->Key = std::move(newKey);
    } else {
        auto row = std::make_shared<TRow>();
        row->Id = d.NextId++;
        row->Values = std::move(values);
        row->Key = std::move(newKey);
        int n = static_cast<int>(d.Rows.size());
        // At the end of the set the record is appended, otherwise it goes in front of the one at
        // the cursor. It keeps that place until the statement is run again, whatever its ORDER BY
        // says.
        int pos = b->BookmarkFlag == bfEOF ? n : std::clamp(d.Cursor, 0, n);
        d.Rows.insert(d.Rows.begin() + pos, row);
        d.ById.emplace(row->Id, row.get());
        d.IndexValid = false;
        d.Cursor = pos;
        // The buffer now stands on the new record like one filled by GetRecord, bookmark included.
        b->Row = row;
        b->BookmarkId = row->Id;
        b->BookmarkFlag = bfCurrent;
    }
    b->Edit.clear();
    b->Editing = false;
}

// Deletes in the database first and in memory after it, so a failed statement leaves the loaded
// records untouched.
void TSQLiteQuery::InternalDelete() {
    TData& d = *FData;
    if (d.Table.empty()) DatabaseError(SDataSetReadOnly(), this);
    auto* b = static_cast<TSQLiteBuffer*>(ActiveBuffer());
    if (!b->Row || !d.Find(b->Row->Id)) DatabaseError(SRecordNotFound(), this);
    sqlite3* db = FDatabase->GetHandle();
    std::vector<std::string> keyNames;
    if (d.HiddenRowId) keyNames.push_back("rowid");
    for (int k : d.KeyColumns) keyNames.push_back(d.Columns[static_cast<size_t>(k)].Origin);
    std::string sql = "DELETE FROM " + QuoteIdent(d.Schema) + "." + QuoteIdent(d.Table) + " WHERE " +
                      KeyWhere("", keyNames, b->Row->Key);
    TStmt st = Prepare(db, sql, this);
    int p = 1;
    for (const Variant& k : b->Row->Key)
        if (!IsNullish(k)) BindRaw(db, st.get(), p++, k, this);
    StepRow(db, st.get(), this);
    if (sqlite3_changes(db) == 0) DatabaseError(SRecordChanged(), this);
    // Needed before Index is read: an earlier insert or delete may have shifted the rows, and a
    // stale index would remove the wrong one.
    d.EnsureIndex();
    int idx = b->Row->Index;
    d.ById.erase(b->Row->Id);
    d.Rows.erase(d.Rows.begin() + idx);
    d.IndexValid = false;
    // The following record has moved up to this position. If the last one was deleted, the cursor
    // is now behind the end.
    d.Cursor = idx;
}

void TSQLiteQuery::InternalRefresh() {
    // Run the statement again and stay on the record with the same key.
    std::vector<Variant> key;
    int oldIndex = FData->Cursor;
    // Copied before Analyse, which replaces the rows. A result without a key leaves this empty,
    // and the position is then kept by number.
    if (auto* b = static_cast<TSQLiteBuffer*>(GetActiveRecordBuffer()); b && b->Row) key = b->Row->Key;
    size_t columns = FData->Columns.size();
    Analyse(true);
    FData->Open = true;
    // The bound fields must still find their columns.
    if (FData->Columns.size() != columns) DatabaseError(SRecordChanged(), this);
    int n = static_cast<int>(FData->Rows.size());
    // The fallback when the old record is gone: the same position, or the last record if there are
    // fewer now, or -1 for an empty result.
    FData->Cursor = std::min(oldIndex, n - 1);
    if (!key.empty()) {
        for (int i = 0; i < n; ++i) {
            const auto& k = FData->Rows[static_cast<size_t>(i)]->Key;
            bool same = k.size() == key.size();
            for (size_t j = 0; same && j < k.size(); ++j) same = SameValue(k[j], key[j]);
            if (same) {
                FData->Cursor = i;
                break;
            }
        }
    }
}

}  // namespace tarvex
