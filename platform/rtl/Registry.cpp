/*
 * Keeps a tree of keys and typed values in one text file and serves the registry and ini-style
 * classes from it. One TRegStore per process holds the tree; Root and Walk first read the file
 * again if its name or stamp has changed, and a change to the tree is followed by Save, which
 * writes the whole file. A reload destroys the nodes, so an open key is remembered as a path of
 * names and walked afresh on each use. Loading runs through Tokenize and Parse, saving through
 * WriteTree and Quote.
 */
#include "Registry.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "Exceptions.h"
#include "Format.h"
#include "NumberText.h"
#include "Files.h"
#include "Restore.h"
#include "RtlConsts.h"
#include "StringList.h"
#include "Strings.h"

namespace tarvex {

namespace {

// Parse compares line one with this text exactly, so changing it makes stores already written read
// as damaged.
constexpr char kHeader[] = "TARVEX-REGISTRY 1";

struct TRootName {
    HKEY Key;
    const char* Name;
};
// Both directions use this table: Save writes these names and Parse matches them with case. A root
// not listed here cannot be opened.
constexpr TRootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_USERS, "HKEY_USERS"},
    {HKEY_PERFORMANCE_DATA, "HKEY_PERFORMANCE_DATA"}, {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

bool IsRoot(HKEY Key) {
    for (const auto& r : kRoots)
        if (r.Key == Key) return true;
    return false;
}

// Key order, key lookup and the value index all compare names in this form, which is why "Abc" and
// "ABC" are one name. A lookup that skips it would miss entries.
WideString Fold(const WideString& Name) { return AnsiUpperCase(Name); }

// Keys nest at most this deep, as the system registry allows. A deeper key in the store
// file is damage; a deeper path given to the calls names no key.
constexpr size_t kMaxKeyDepth = 512;

// String data holds no terminating null; GetDataInfo adds its two bytes to the size it reports.
struct TRegValue {
    WideString Name;
    TRegDataType Type = rdUnknown;
    std::string Data;  // strings as UTF-16 LE, integers as 4 bytes LE, binary as is
};

// Keys stays sorted by Folded without duplicates, and ValueAt holds one entry for each element of
// Values. Subkeys are held by pointer, so a node keeps its address when siblings are added or
// removed; a TRegValue does not, as it lives in the vector itself.
struct TRegNode {
    WideString Name;
    WideString Folded;                            // Name as names compare
    std::vector<std::unique_ptr<TRegNode>> Keys;  // in the order of Folded
    std::vector<TRegValue> Values;                // in the order first written
    std::unordered_map<WideString, size_t> ValueAt;  // folded value names into Values

    TRegNode() = default;
    TRegNode(const TRegNode&) = delete;
    TRegNode& operator=(const TRegNode&) = delete;
    // Subkeys are taken apart from a work list: a chain of keys must not cost a stack frame
    // per level.
    ~TRegNode() {
        std::vector<std::unique_ptr<TRegNode>> pending = std::move(Keys);
        while (!pending.empty()) {
            std::unique_ptr<TRegNode> n = std::move(pending.back());
            pending.pop_back();
            for (auto& k : n->Keys) pending.push_back(std::move(k));
            // The subkeys now belong to pending, so the destructor of n finds nothing to do and
            // the recursion stays one level deep.
            n->Keys.clear();
        }
    }

    using TKeyIter = std::vector<std::unique_ptr<TRegNode>>::iterator;
    // F must be folded already. The result is the key itself or, if there is none, the place where
    // it has to be inserted to keep the order, so callers still compare the name.
    TKeyIter KeySlot(const WideString& F) {
        return std::lower_bound(Keys.begin(), Keys.end(), F,
                                [](const std::unique_ptr<TRegNode>& k, const WideString& f) { return k->Folded < f; });
    }
    TRegNode* FindKey(const WideString& N) {
        WideString f = Fold(N);
        auto at = KeySlot(f);
        return at != Keys.end() && (*at)->Folded == f ? at->get() : nullptr;
    }
    // An existing key is returned with its first spelling: adding "ABC" where "Abc" stands changes
    // nothing.
    TRegNode* AddKey(const WideString& N) {
        WideString f = Fold(N);
        auto at = KeySlot(f);
        if (at != Keys.end() && (*at)->Folded == f) return at->get();
        auto node = std::make_unique<TRegNode>();
        node->Name = N;
        node->Folded = std::move(f);
        return Keys.insert(at, std::move(node))->get();
    }
    bool DeleteKey(const WideString& N) {
        WideString f = Fold(N);
        auto at = KeySlot(f);
        if (at == Keys.end() || (*at)->Folded != f) return false;
        // Frees the whole subtree; pointers to nodes in it are dead afterwards.
        Keys.erase(at);
        return true;
    }
    // The pointer leads into Values and is good only until a value is added or removed.
    TRegValue* FindValue(const WideString& N) {
        auto it = ValueAt.find(Fold(N));
        return it == ValueAt.end() ? nullptr : &Values[it->second];
    }
    // A value of the same name is replaced in its place.
    void PutValue(TRegValue V) {
        // Values.size() is the index a new value gets from the push_back below. If the name is
        // known, try_emplace leaves the map as it was and the index found there says which value
        // to overwrite.
        auto [it, added] = ValueAt.try_emplace(Fold(V.Name), Values.size());
        if (added) {
            Values.push_back(std::move(V));
        } else {
            Values[it->second] = std::move(V);
        }
    }
    bool DeleteValue(const WideString& N) {
        auto it = ValueAt.find(Fold(N));
        if (it == ValueAt.end()) return false;
        const size_t at = it->second;
        Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(at));
        ValueAt.erase(it);
        // The values behind the gap moved down by one, so their indexes must follow: with values
        // at 0, 1 and 2, deleting 1 turns index 2 into 1.
        for (auto& [name, index] : ValueAt)
            if (index > at) --index;
        return true;
    }
};

// Low byte first whatever the machine's own order: "A" becomes the bytes 41 00.
std::string WideBytes(const WideString& S) {
    std::string out;
    out.reserve(S.size() * 2);
    for (WideChar c : S) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

WideString BytesWide(const std::string& B) {
    WideString out;
    // An odd last byte is ignored: three bytes give one character.
    for (size_t i = 0; i + 1 < B.size(); i += 2)
        out += static_cast<WideChar>(static_cast<uint8_t>(B[i]) | static_cast<uint8_t>(B[i + 1]) << 8);
    return out;
}

std::string IntBytes(Integer V) {
    // Shifting the unsigned form gives the two's complement bytes of a negative number: -2 becomes
    // FE FF FF FF.
    uint32_t u = static_cast<uint32_t>(V);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(u >> (8 * i));
    return out;
}

Integer BytesInt(const std::string& B) {
    uint32_t u = 0;
    // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended over the
    // higher ones. Bytes missing from a short text count as 0, those after the fourth are ignored.
    for (size_t i = 0; i < 4 && i < B.size(); ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(B[i])) << (8 * i);
    return static_cast<Integer>(u);
}

// --- The store file -------------------------------------------------------------------
// Line one is kHeader. "K <root> "<key>" ..." opens a key by its path; the values after it
// belong to it: V "<name>" sz|expand "<text>", V "<name>" dword <decimal>,
// V "<name>" binary "<hex>". Texts are UTF-8 between double quotes with \\, \", \n, \r,
// \t and \uXXXX escapes (the last also for lone surrogates, which UTF-8 cannot hold).

std::string Quote(const WideString& S) {
    std::string out = "\"";
    for (size_t i = 0; i < S.size(); ++i) {
        WideChar c = S[i];
        char esc[8];
        if (c == u'\\') {
            out += "\\\\";
        } else if (c == u'"') {
            out += "\\\"";
        } else if (c == u'\n') {
            // Parse cuts the text into lines before it looks at quotes, so a raw line break inside
            // a name or text would split the record.
            out += "\\n";
        } else if (c == u'\r') {
            out += "\\r";
        } else if (c == u'\t') {
            out += "\\t";
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
            // Both halves of a surrogate pair go to the converter together, as they form one
            // character: D83D DE00 is U+1F600, four bytes in UTF-8. The extra step of i passes
            // over the second half.
            out += WideToUtf8(std::u16string_view(S).substr(i, 2));
            ++i;
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            std::snprintf(esc, sizeof esc, "\\u%04X", static_cast<unsigned>(c));
            out += esc;
        } else {
            out += WideToUtf8(std::u16string_view(&S[i], 1));
        }
    }
    return out + "\"";
}

std::string Hex(const std::string& B) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (char ch : B) {
        // Without the cast a byte of 0x80 or more would give a negative index where char is
        // signed. The high half comes first: 0xAF is "af".
        auto b = static_cast<uint8_t>(ch);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

void WriteValues(std::string& Out, const TRegNode& Node) {
    for (const TRegValue& v : Node.Values) {
        Out += "V " + Quote(v.Name);
        switch (v.Type) {
            // Written as a signed number, so FF FF FF FF appears as -1, which Parse takes back.
            case rdInteger: Out += " dword " + std::to_string(BytesInt(v.Data)); break;
            case rdBinary: Out += " binary \"" + Hex(v.Data) + "\""; break;
            case rdExpandString: Out += " expand " + Quote(BytesWide(v.Data)); break;
            // Takes rdString and whatever type has no case above; all of these read back as
            // rdString.
            default: Out += " sz " + Quote(BytesWide(v.Data)); break;
        }
        Out += "\n";
    }
}

// Writes a root's keys depth first from a work list. A key's line is written only when
// it holds values or has no subkeys: the lines of its subkeys name it already, and writing
// every ancestor's path again made the file grow with the square of the depth.
void WriteTree(std::string& Out, const std::string& Root, const TRegNode& Top) {
    // Next is the index of the subkey to visit next, so a node is resumed where it was left once
    // the subtree of the previous one is written.
    struct TFrame {
        const TRegNode* Node;
        size_t Next;
    };
    // The root's own frame has no name, so path is one entry shorter than stack.
    std::vector<TFrame> stack{{&Top, 0}};
    std::vector<std::string> path;  // quoted names of the keys on the stack, below the root
    // A root without values needs no line: the lines of its keys name it, and a wholly empty root
    // leaves no trace in the file.
    if (!Top.Values.empty()) {
        Out += "K " + Root + "\n";
        WriteValues(Out, Top);
    }
    while (!stack.empty()) {
        TFrame& f = stack.back();
        if (f.Next == f.Node->Keys.size()) {
            stack.pop_back();
            // When the root's frame goes, path is empty already.
            if (!path.empty()) path.pop_back();
            continue;
        }
        const TRegNode& k = *f.Node->Keys[f.Next++];
        path.push_back(Quote(k.Name));
        // If A holds only B and B holds a value, the one line written is K <root> "A" "B"; Parse
        // creates A on the way to B.
        if (!k.Values.empty() || k.Keys.empty()) {
            Out += "K " + Root;
            for (const std::string& c : path) Out += " " + c;
            Out += "\n";
            WriteValues(Out, k);
        }
        // May move the stack's memory and leave f dangling, so f is not used after this and is
        // fetched again in the next round. k refers to a node, not into the stack.
        stack.push_back({&k, 0});
    }
}

// Carries the reason only; the line is known from the LineNo that Parse counts up in its caller's
// variable.
struct TParseError {
    std::string Reason;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits one line into words; a quoted word is unescaped. Quoted marks which were quoted.
void Tokenize(const std::string& Line, std::vector<WideString>& Words, std::vector<bool>& Quoted) {
    // Words and Quoted grow together, one entry each per word, so the same index serves both. Only
    // the space separates words; a tab outside quotes is part of one.
    size_t p = 0, n = Line.size();
    while (p < n) {
        if (Line[p] == ' ') {
            ++p;
            continue;
        }
        if (Line[p] != '"') {
            size_t s = p;
            while (p < n && Line[p] != ' ') ++p;
            Words.push_back(Utf8ToWide(Line.substr(s, p - s)));
            Quoted.push_back(false);
            continue;
        }
        ++p;
        WideString w;
        // Raw UTF-8 bytes are gathered here and converted in one piece, since a character of
        // several bytes cannot be converted byte by byte.
        std::string run;
        bool closed = false;
        while (p < n) {
            char c = Line[p++];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c != '\\') {
                run += c;
                continue;
            }
            // The plain text before the escape has to be added first, or the escaped character
            // would come ahead of it.
            w += Utf8ToWide(run);
            run.clear();
            if (p >= n) throw TParseError{"escape at the end of a line"};
            char e = Line[p++];
            switch (e) {
                case '\\': w += u'\\'; break;
                case '"': w += u'"'; break;
                case 'n': w += u'\n'; break;
                case 'r': w += u'\r'; break;
                case 't': w += u'\t'; break;
                case 'u': {
                    // p stands on the first of the four digits, so p + 4 may equal n but not pass
                    // it.
                    if (p + 4 > n) throw TParseError{"short \\u escape"};
                    unsigned v = 0;
                    for (int i = 0; i < 4; ++i) {
                        int d = HexDigit(Line[p++]);
                        if (d < 0) throw TParseError{"bad \\u escape"};
                        v = v * 16 + static_cast<unsigned>(d);
                    }
                    // Added as a single UTF-16 unit without a check for pairs, so a lone surrogate
                    // written by Quote comes back unchanged.
                    w += static_cast<WideChar>(v);
                    break;
                }
                default: throw TParseError{"unknown escape"};
            }
        }
        if (!closed) throw TParseError{"unterminated text"};
        // Refuses "a"b, which would otherwise read as two words.
        if (p < n && Line[p] != ' ') throw TParseError{"text not followed by a blank"};
        w += Utf8ToWide(run);
        Words.push_back(std::move(w));
        Quoted.push_back(true);
    }
}

// Fills Roots as it goes and throws TParseError at the first bad line, leaving what was read so
// far in place; the caller has to discard it. LineNo then names the bad line.
void Parse(const std::string& Text, std::map<HKEY, TRegNode>& Roots, int& LineNo) {
    size_t p = 0;
    LineNo = 0;
    TRegNode* current = nullptr;
    while (p < Text.size()) {
        size_t e = Text.find('\n', p);
        // The last line need not end in a line break.
        if (e == std::string::npos) e = Text.size();
        std::string line = Text.substr(p, e - p);
        p = e + 1;
        ++LineNo;
        // Accepts files whose lines end in CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (LineNo == 1) {
            if (line != kHeader) throw TParseError{"not a registry store"};
            continue;
        }
        // Blank and '#' lines are not kept in the tree, so they are gone after the next Save.
        if (line.empty() || line[0] == '#') continue;
        std::vector<WideString> w;
        std::vector<bool> q;
        Tokenize(line, w, q);
        if (w.empty()) continue;
        // The record letter must stand without quotes; a quoted "K" falls through to the error for
        // an unknown line.
        if (w[0] == u"K" && !q[0]) {
            if (w.size() < 2 || q[1]) throw TParseError{"key without a root"};
            HKEY root = 0;
            for (const auto& r : kRoots)
                if (w[1] == Utf8ToWide(r.Name)) root = r.Key;
            // 0 serves as the mark for a name not found, so no root may have that value.
            if (root == 0) throw TParseError{"unknown root key"};
            current = &Roots[root];
            // The two words left out of the count are K and the root. The check above ensures
            // there are at least two, so the subtraction cannot wrap.
            if (w.size() - 2 > kMaxKeyDepth) throw TParseError{"key nested too deep"};
            for (size_t i = 2; i < w.size(); ++i) {
                // ResolvePath splits at '\' and refuses empty parts, so a key with such a name
                // could not be reached by any path.
                if (!q[i] || w[i].empty() || w[i].find(u'\\') != WideString::npos)
                    throw TParseError{"bad key name"};
                current = current->AddKey(w[i]);
            }
        } else if (w[0] == u"V" && !q[0]) {
            if (current == nullptr) throw TParseError{"value outside a key"};
            // Exactly V, name, type and data, with the name quoted and the type bare. Whether the
            // data must be quoted depends on the type and is tested in the branches.
            if (w.size() != 4 || !q[1] || q[2]) throw TParseError{"bad value line"};
            TRegValue v;
            v.Name = w[1];
            if ((w[2] == u"sz" || w[2] == u"expand") && q[3]) {
                v.Type = w[2] == u"sz" ? rdString : rdExpandString;
                v.Data = WideBytes(w[3]);
            } else if (w[2] == u"dword" && !q[3]) {
                std::string digits = WideToUtf8(w[3]);
                char* end = nullptr;
                // strtoll sets errno on overflow but does not clear it on success, so an old error
                // would make a good number fail.
                errno = 0;
                long long n = std::strtoll(digits.c_str(), &end, 10);
                // *end is not 0 when text follows the number, as in "12x". 4294967295 fits a long
                // long but fails the range test: a dword is written signed.
                if (digits.empty() || *end != 0 || errno != 0 || n < INT32_MIN || n > INT32_MAX)
                    throw TParseError{"bad integer"};
                v.Type = rdInteger;
                v.Data = IntBytes(static_cast<Integer>(n));
            } else if (w[2] == u"binary" && q[3]) {
                std::string hex = WideToUtf8(w[3]);
                if (hex.size() % 2 != 0) throw TParseError{"bad binary data"};
                v.Type = rdBinary;
                for (size_t i = 0; i < hex.size(); i += 2) {
                    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
                    if (hi < 0 || lo < 0) throw TParseError{"bad binary data"};
                    // "af" gives 10 and 15, joined to 10 * 16 + 15 = 175.
                    v.Data += static_cast<char>(hi << 4 | lo);
                }
            } else {
                throw TParseError{"bad value type"};
            }
            // If a key names a value twice, the later line wins and stands in the place of the
            // first.
            current->PutValue(std::move(v));
        } else {
            throw TParseError{"unknown line"};
        }
    }
    // A file of no bytes counts as damage, whereas Sync takes a missing file for a store not yet
    // written.
    if (LineNo == 0) throw TParseError{"empty file"};
}

// Size -1 stands for no file, so two stamps of a missing file are equal and cause no reload. The
// inode tells apart a file put in the place of another with the same size and time.
struct TStamp {
    int64_t Size = -1, MTimeNs = 0, Inode = 0;
    bool operator==(const TStamp&) const = default;
};

TStamp StampOf(const std::string& Name) {
    TStamp s;
    struct stat st;
    // Whatever makes stat fail, the result is the stamp of a missing file.
    if (::stat(Name.c_str(), &st) == 0) {
        s.Size = st.st_size;
        s.MTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        s.Inode = static_cast<int64_t>(st.st_ino);
    }
    return s;
}

// TARVEX_REGISTRY_FILE names the file itself, the other sources only a directory. With
// HOME=/home/u and neither of the first two set, the result is /home/u/.config/tarvex/registry.
WideString DefaultFileName() {
    if (const char* f = std::getenv("TARVEX_REGISTRY_FILE"); f && *f) return Utf8ToWide(f);
    std::string dir;
    // A relative XDG_CONFIG_HOME is passed over, as the file would otherwise depend on the working
    // directory.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
        dir = x;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == 0) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        dir = std::string(home) + "/.config";
    }
    return Utf8ToWide(dir + "/tarvex/registry");
}

// State shared by all TRegistry objects of the process. Node pointers handed out by Root and Walk
// are good only until a later call finds the file changed and rebuilds the tree, so callers must
// not keep them.
class TRegStore {
public:
    static TRegStore& Instance() {
        static TRegStore store;
        return store;
    }

    // While no name is set, the environment is asked again at each call, and a changed answer
    // makes Sync load the other file.
    WideString FileName() const { return FFileName.empty() ? DefaultFileName() : FFileName; }
    // An empty Name goes back to the default file. Nothing is read here; the next access does
    // that.
    void SetFileName(const WideString& Name) {
        FFileName = Name;
        FLoaded = false;
    }
    const WideString& LoadError() {
        Sync();
        return FLoadError;
    }

    // The root node, after taking in changes made on disk; nullptr for an unknown root.
    TRegNode* Root(HKEY Key) {
        Sync();
        // The index operator creates a known root that has no entry yet, so it comes back empty
        // and not as nullptr. Testing IsRoot first keeps out entries for which Save would find no
        // name.
        return IsRoot(Key) ? &FRoots[Key] : nullptr;
    }

    // An empty Path gives the root itself; the first name not found gives nullptr.
    TRegNode* Walk(HKEY Key, const std::vector<WideString>& Path) {
        TRegNode* node = Root(Key);
        for (size_t i = 0; node != nullptr && i < Path.size(); ++i) node = node->FindKey(Path[i]);
        return node;
    }

    // Writes the whole store; on failure the store is read again from disk at the next
    // call, which undoes the change in memory, and Error says why.
    bool Save(WideString& Error) {
        std::string name = WideToUtf8(FileName());
        std::string text = std::string(kHeader) + "\n";
        for (auto& [key, node] : FRoots) {
            std::string rootName;
            for (const auto& r : kRoots)
                if (r.Key == key) rootName = r.Name;
            WriteTree(text, rootName, node);
        }
        try {
            // At the first write the directory may not exist yet.
            ForceDirectories(ExtractFilePath(FileName()));
            // The tree was emptied when the damaged file was read, so the text on disk is the only
            // copy of its contents. The rename has to come before the write, which puts the new
            // text under the same name.
            if (FKeepDamaged) {
                std::rename(name.c_str(), (name + ".corrupt").c_str());
                FKeepDamaged = false;
            }
            WriteFileAtomic(FileName(), text);
        } catch (const Exception& e) {
            Error = e.GetMessage();
            FLoaded = false;
            return false;
        }
        // Taking the stamp of our own write keeps the next Sync from reading the file back, so
        // nodes live on after a successful Save.
        FStamp = StampOf(name);
        FLoadError.clear();
        return true;
    }

private:
    void Sync() {
        std::string name = WideToUtf8(FileName());
        TStamp now = StampOf(name);
        // In the common case an access costs one stat and no reading.
        if (FLoaded && name == FLoadedName && now == FStamp) return;
        // Name and stamp are recorded before the read, whatever its outcome: a damaged file is
        // parsed and reported once, not at every access, and a file changed during the read shows
        // a different stamp next time.
        FLoaded = true;
        FLoadedName = name;
        FStamp = now;
        FRoots.clear();
        FLoadError.clear();
        FKeepDamaged = false;
        std::string bytes;
        if (now.Size < 0 || !ReadFileBytes(FileName(), bytes)) return;  // no store yet
        int line = 0;
        try {
            Parse(bytes, FRoots, line);
        } catch (const TParseError& e) {
            // Drops the part read before the bad line, which would otherwise pass for the whole
            // store.
            FRoots.clear();
            FKeepDamaged = true;
            std::string why = "line " + std::to_string(line) + ": " + e.Reason;
            FLoadError = Utf8ToWide(why);
            std::fprintf(stderr,
                         "tarvex: the registry store %s is damaged (%s); it is read as empty and "
                         "kept as %s.corrupt when the store is next written\n",
                         name.c_str(), why.c_str(), name.c_str());
        }
    }

    std::map<HKEY, TRegNode> FRoots;
    WideString FFileName;
    std::string FLoadedName;
    TStamp FStamp;
    WideString FLoadError;
    bool FLoaded = false;
    bool FKeepDamaged = false;
};

// The handle leads to no node: the code here only tests it against 0 to see whether a key is open,
// and finds the key by its path.
HKEY NextHandle() {
    static uint32_t counter = 0;
    // After 0x7FFFFFFE the remainder is 0 and counting starts again at 1.
    counter = (counter % 0x7FFFFFFE) + 1;  // never 0, never a root's value
    return counter;
}

// Being noreturn, it lets callers go on after the call as if the tested condition held, for
// example with a node that is not nullptr.
[[noreturn]] void Raise(WideString (*Msg)(), const WideString& Arg, const WideString& Why = WideString()) {
    WideString m = Format(Msg(), {Arg});
    if (!Why.empty()) m += u": " + Why;
    throw ERegistryException(m);
}

}  // namespace

void SetRegistryFileName(const WideString& FileName) { TRegStore::Instance().SetFileName(FileName); }
WideString GetRegistryFileName() { return TRegStore::Instance().FileName(); }
WideString GetRegistryLoadError() { return TRegStore::Instance().LoadError(); }

// --- TRegistry ------------------------------------------------------------------------

bool TRegistry::ResolvePath(const WideString& Key, std::vector<WideString>& Path) const {
    bool relative = Key.empty() || Key[0] != u'\\';
    // With A open, "B\C" gives A, B, C and "\B\C" gives B, C. With no key open, a relative path
    // starts at the root too.
    Path = relative && FCurrentKey != 0 ? FPath : std::vector<WideString>();
    std::u16string_view k(Key);
    if (!relative) k.remove_prefix(1);
    // One trailing '\' is allowed; a second one leaves an empty part and fails below.
    if (!k.empty() && k.back() == u'\\') k.remove_suffix(1);
    // With nothing left, "" names the open key and "\" the root.
    if (k.empty()) return true;
    size_t p = 0;
    for (;;) {
        size_t e = k.find(u'\\', p);
        std::u16string_view c = k.substr(p, e == std::u16string_view::npos ? std::u16string_view::npos : e - p);
        // The same limit as in Parse, so no key can be created that would make the saved file
        // unreadable.
        if (c.empty() || Path.size() == kMaxKeyDepth) return false;
        Path.emplace_back(c);
        if (e == std::u16string_view::npos) return true;
        p = e + 1;
    }
}

bool TRegistry::OpenKey(const WideString& Key, bool CanCreate) {
    std::vector<WideString> path;
    if (!ResolvePath(Key, path)) return false;
    TRegStore& store = TRegStore::Instance();
    TRegNode* node = store.Walk(FRootKey, path);
    if (node == nullptr) {
        if (!CanCreate) return false;
        // Walk also gives nullptr for an unknown root, so the root is asked for on its own before
        // anything is added.
        node = store.Root(FRootKey);
        if (node == nullptr) return false;
        // AddKey returns keys that exist, so only the missing end of the path is created.
        for (const WideString& c : path) node = node->AddKey(c);
        WideString why;
        if (!store.Save(why)) return false;
    }
    // The object changes only from here on; an open that failed above leaves the former key open.
    FPath = std::move(path);
    FReadOnly = false;
    FCurrentKey = NextHandle();
    return true;
}

bool TRegistry::OpenKeyReadOnly(const WideString& Key) {
    if (!OpenKey(Key, false)) return false;
    // Set after OpenKey, which resets it. WriteValue and DeleteValue test it.
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    FCurrentKey = 0;
    FReadOnly = false;
    FPath.clear();
}

// Failure raises, so the only result is true. The open key stays as it was, and a key that exists
// already is not written again.
bool TRegistry::CreateKey(const WideString& Key) {
    std::vector<WideString> path;
    TRegStore& store = TRegStore::Instance();
    TRegNode* node = ResolvePath(Key, path) ? store.Root(FRootKey) : nullptr;
    if (node == nullptr) Raise(SRegCreateFailed, Key);
    if (store.Walk(FRootKey, path) != nullptr) return true;
    for (const WideString& c : path) node = node->AddKey(c);
    WideString why;
    if (!store.Save(why)) Raise(SRegCreateFailed, Key, why);
    return true;
}

bool TRegistry::DeleteKey(const WideString& Key) {
    std::vector<WideString> path;
    // An empty path is the root itself, which cannot be deleted.
    if (!ResolvePath(Key, path) || path.empty()) return false;
    TRegStore& store = TRegStore::Instance();
    std::vector<WideString> parentPath(path.begin(), path.end() - 1);
    TRegNode* parent = store.Walk(FRootKey, parentPath);
    if (parent == nullptr) return false;
    if (!parent->DeleteKey(path.back())) return false;
    WideString why;
    if (!store.Save(why)) return false;
    // Closes the open key if it was the deleted one or lay below it. Deleting "A" closes "a\B",
    // whose first part matches once folded, but not "AB".
    if (FCurrentKey != 0 && FPath.size() >= path.size()) {
        bool inside = true;
        for (size_t i = 0; i < path.size() && inside; ++i) inside = Fold(FPath[i]) == Fold(path[i]);
        if (inside) CloseKey();
    }
    return true;
}

bool TRegistry::KeyExists(const WideString& Key) {
    std::vector<WideString> path;
    return ResolvePath(Key, path) && TRegStore::Instance().Walk(FRootKey, path) != nullptr;
}

bool TRegistry::HasSubKeys() {
    TRegNode* node = FCurrentKey ? TRegStore::Instance().Walk(FRootKey, FPath) : nullptr;
    return node != nullptr && !node->Keys.empty();
}

// Names come in the order of their folded form. The list is emptied even if no key is open.
void TRegistry::GetKeyNames(TStrings* Strings) {
    Strings->Clear();
    if (TRegNode* node = FCurrentKey ? TRegStore::Instance().Walk(FRootKey, FPath) : nullptr)
        for (const auto& k : node->Keys) Strings->Add(k->Name);
}

void TRegistry::GetValueNames(TStrings* Strings) {
    Strings->Clear();
    if (TRegNode* node = FCurrentKey ? TRegStore::Instance().Walk(FRootKey, FPath) : nullptr)
        for (const auto& v : node->Values) Strings->Add(v.Name);
}

bool TRegistry::ValueExists(const WideString& Name) {
    TRegDataType type;
    std::string data;
    return ReadValue(Name, type, data);
}

bool TRegistry::DeleteValue(const WideString& Name) {
    if (FCurrentKey == 0 || FReadOnly) return false;
    TRegStore& store = TRegStore::Instance();
    TRegNode* node = store.Walk(FRootKey, FPath);
    if (node == nullptr) return false;
    if (!node->DeleteValue(Name)) return false;
    WideString why;
    return store.Save(why);
}

bool TRegistry::GetDataInfo(const WideString& ValueName, TRegDataInfo& Value) {
    std::string data;
    // Reset first, so a value that is not found leaves no data of an earlier call behind.
    Value = TRegDataInfo();
    if (!ReadValue(ValueName, Value.RegData, data)) return false;
    // Strings count their terminating null, which is not stored: "AB" has 4 bytes of data and a
    // size of 6.
    Value.DataSize = static_cast<Integer>(data.size()) +
                     (Value.RegData == rdString || Value.RegData == rdExpandString ? 2 : 0);
    return true;
}

// -1 tells a missing value from an empty binary one, whose size is 0.
Integer TRegistry::GetDataSize(const WideString& ValueName) {
    TRegDataInfo info;
    return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

TRegDataType TRegistry::GetDataType(const WideString& ValueName) {
    TRegDataInfo info;
    return GetDataInfo(ValueName, info) ? info.RegData : rdUnknown;
}

// The other read methods get their data here. The path is walked anew, so a key that has meanwhile
// vanished from the file gives false, and the data is copied out because the node may not outlive
// the next access.
bool TRegistry::ReadValue(const WideString& Name, TRegDataType& Type, std::string& Data) {
    if (FCurrentKey == 0) return false;
    TRegNode* node = TRegStore::Instance().Walk(FRootKey, FPath);
    TRegValue* v = node ? node->FindValue(Name) : nullptr;
    if (v == nullptr) return false;
    Type = v->Type;
    Data = v->Data;
    return true;
}

void TRegistry::WriteValue(const WideString& Name, TRegDataType Type, const std::string& Data) {
    TRegStore& store = TRegStore::Instance();
    // No open key, a read-only one and one that has vanished from the store all end in the same
    // error.
    TRegNode* node = FCurrentKey && !FReadOnly ? store.Walk(FRootKey, FPath) : nullptr;
    if (node == nullptr) Raise(SRegSetDataFailed, Name);
    // Changing the value in place keeps the spelling of its name; PutValue would take over the new
    // one.
    if (TRegValue* v = node->FindValue(Name)) {
        v->Type = Type;
        v->Data = Data;
    } else {
        node->PutValue(TRegValue{Name, Type, Data});
    }
    WideString why;
    if (!store.Save(why)) Raise(SRegSetDataFailed, Name, why);
}

// A missing value gives an empty text here, while ReadInteger and ReadFloat raise. A value of
// another type raises in all three.
WideString TRegistry::ReadString(const WideString& Name) {
    TRegDataType type;
    std::string data;
    if (!ReadValue(Name, type, data)) return WideString();
    if (type != rdString && type != rdExpandString) Raise(SInvalidRegType, Name);
    return BytesWide(data);
}

void TRegistry::WriteString(const WideString& Name, const WideString& Value) {
    WriteValue(Name, rdString, WideBytes(Value));
}

void TRegistry::WriteExpandString(const WideString& Name, const WideString& Value) {
    WriteValue(Name, rdExpandString, WideBytes(Value));
}

Integer TRegistry::ReadInteger(const WideString& Name) {
    TRegDataType type;
    std::string data;
    if (!ReadValue(Name, type, data)) Raise(SRegGetDataFailed, Name);
    if (type != rdInteger || data.size() != 4) Raise(SInvalidRegType, Name);
    return BytesInt(data);
}

void TRegistry::WriteInteger(const WideString& Name, Integer Value) {
    WriteValue(Name, rdInteger, IntBytes(Value));
}

// Any integer but 0 is true; WriteBool stores 1 or 0. A missing value raises, as in ReadInteger.
bool TRegistry::ReadBool(const WideString& Name) { return ReadInteger(Name) != 0; }

void TRegistry::WriteBool(const WideString& Name, bool Value) { WriteInteger(Name, Value ? 1 : 0); }

double TRegistry::ReadFloat(const WideString& Name) {
    TRegDataType type;
    std::string data;
    if (!ReadValue(Name, type, data)) Raise(SRegGetDataFailed, Name);
    if (type != rdBinary || data.size() != sizeof(double)) Raise(SInvalidRegType, Name);
    uint64_t bits = 0;
    // Puts the bits together low byte first, so the file means the same on machines of either byte
    // order.
    for (size_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(static_cast<uint8_t>(data[i])) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A float is stored as eight bytes of binary data, with no type of its own: 1.0 has the bits
// 3FF0000000000000 and appears in the file as "000000000000f03f".
void TRegistry::WriteFloat(const WideString& Name, double Value) {
    uint64_t bits;
    std::memcpy(&bits, &Value, sizeof bits);
    std::string data(8, '\0');
    for (size_t i = 0; i < 8; ++i) data[i] = static_cast<char>(bits >> (8 * i));
    WriteValue(Name, rdBinary, data);
}

void TRegistry::SetRootKey(HKEY Value) {
    if (FRootKey == Value) return;
    FRootKey = Value;
    // The open path belongs to the former root. Setting the same root again returns above and
    // keeps the key open.
    CloseKey();
}

// Has no leading '\': A and B give "A\B", and the root or no open key gives an empty text.
WideString TRegistry::GetCurrentPath() const {
    WideString out;
    for (size_t i = 0; i < FPath.size(); ++i) {
        if (i > 0) out += u'\\';
        out += FPath[i];
    }
    return out;
}

// --- TRegistryIniFile -----------------------------------------------------------------

TRegistryIniFile::TRegistryIniFile(const WideString& FileName) : TCustomIniFile(FileName) {
    // Creates the key if it is missing. Later calls do not need it to stay open, since OpenSection
    // opens what it needs itself.
    FRegistry.OpenKey(FileName, true);
}

// The other methods call this first and then work on the key it leaves open. Closing beforehand
// means that a failure leaves no key open, not the one of an earlier section.
bool TRegistryIniFile::OpenSection(const WideString& Section, bool CanCreate) {
    FRegistry.CloseKey();
    WideString key = GetFileName();
    // "Soft\App" and "\Soft\App" name the same key; with section "Main" both give
    // "\Soft\App\Main". The leading '\' makes the path independent of the open key.
    if (!key.empty() && key[0] == u'\\') key.erase(0, 1);
    key = u"\\" + key;
    // With an empty file name the key is just "\"; a second one before the section would make an
    // empty part, which ResolvePath refuses.
    if (!Section.empty()) key += (key.size() > 1 ? u"\\" : u"") + Section;
    return FRegistry.OpenKey(key, CanCreate);
}

WideString TRegistryIniFile::ReadString(const WideString& Section, const WideString& Ident,
                                        const WideString& Default) {
    if (!OpenSection(Section, false)) return Default;
    // A missing value has the type rdUnknown and so gives Default, as binary data does.
    switch (FRegistry.GetDataType(Ident)) {
        case rdString:
        case rdExpandString: return FRegistry.ReadString(Ident);
        case rdInteger: return IntToStr(FRegistry.ReadInteger(Ident));
        default: return Default;
    }
}

void TRegistryIniFile::WriteString(const WideString& Section, const WideString& Ident,
                                   const WideString& Value) {
    if (!OpenSection(Section, true)) Raise(SRegCreateFailed, Section);
    FRegistry.WriteString(Ident, Value);
}

Integer TRegistryIniFile::ReadInteger(const WideString& Section, const WideString& Ident, Integer Default) {
    // The type is asked first because FRegistry.ReadInteger raises for a missing value or another
    // type.
    if (OpenSection(Section, false) && FRegistry.GetDataType(Ident) == rdInteger)
        return FRegistry.ReadInteger(Ident);
    return TCustomIniFile::ReadInteger(Section, Ident, Default);  // a text, if any
}

void TRegistryIniFile::WriteInteger(const WideString& Section, const WideString& Ident, Integer Value) {
    if (!OpenSection(Section, true)) Raise(SRegCreateFailed, Section);
    // A value held as text stays text: "5" overwritten with 7 becomes "7". A new one is stored as
    // an integer.
    if (FRegistry.GetDataType(Ident) == rdString) {
        FRegistry.WriteString(Ident, IntToStr(Value));
    } else {
        FRegistry.WriteInteger(Ident, Value);
    }
}

void TRegistryIniFile::ReadSection(const WideString& Section, TStrings* Strings) {
    if (OpenSection(Section, false)) {
        FRegistry.GetValueNames(Strings);
    } else {
        Strings->Clear();
    }
}

void TRegistryIniFile::ReadSections(TStrings* Strings) {
    // The empty section opens the key of the file itself, whose direct subkeys are the sections.
    if (OpenSection(WideString(), false)) {
        FRegistry.GetKeyNames(Strings);
    } else {
        Strings->Clear();
    }
}

void TRegistryIniFile::ReadSectionValues(const WideString& Section, TStrings* Strings) {
    TStringList names;
    // The names go to a list of their own, since ReadString opens the section again for each
    // value.
    ReadSection(Section, &names);
    Strings->BeginUpdate();
    // Ends the update on leaving the method, also when a read raises.
    TOnExitMayRaise end([Strings] { Strings->EndUpdate(); });
    Strings->Clear();
    // Integers appear in decimal; a binary value gives its name and "=" with nothing after it.
    for (Integer i = 0; i < names.GetCount(); ++i)
        Strings->Add(names.Get(i) + u"=" + ReadString(Section, names.Get(i), WideString()));
}

// An empty Section is ignored because it would resolve to the key just opened and delete all
// sections at once.
void TRegistryIniFile::EraseSection(const WideString& Section) {
    // Only a subkey of this file's key: a leading '\' would name a key from the root.
    if (!Section.empty() && Section[0] != u'\\' && OpenSection(WideString(), false))
        FRegistry.DeleteKey(Section);
}

// Deletes a value, not a key. A section that does not exist is not created for it.
void TRegistryIniFile::DeleteKey(const WideString& Section, const WideString& Ident) {
    if (OpenSection(Section, false)) FRegistry.DeleteValue(Ident);
}

}  // namespace tarvex
