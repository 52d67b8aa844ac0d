// Reads an .xlsx file into a book: the zip container through minizip from memory, its XML
// parts through pugixml. Damage of any kind ends the read with ESheetError; nothing of a
// partly read book escapes.
#include <fcntl.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <iterator>
#include <map>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "SheetDates.h"
#include "SheetModel.h"
#include "XmlPull.h"

namespace tarvex {

namespace {

// ----- The container ---------------------------------------------------------------------------

struct TMemoryZip {
    // The bytes belong to the caller and are not copied. They must stay in memory for as long as
    // the TZipReader that holds this struct, because each read goes straight to them.
    const uint8_t* Data;
    uint64_t Size;
    // Offset of the next byte to read. ZRead and ZSeek both keep it at or below Size, so ZRead can
    // subtract it from Size without wrapping.
    uint64_t Pos = 0;
};

// No file is opened here: the TMemoryZip set as the opaque pointer is handed back as the stream,
// and the other callbacks cast that stream back to it. The name argument is ignored, so the
// constructor can pass nullptr for it.
voidpf ZOpen(voidpf Opaque, const void*, int) { return Opaque; }
uLong ZRead(voidpf, voidpf Stream, void* Buf, uLong Size) {
    auto* z = static_cast<TMemoryZip*>(Stream);
    // Near the end fewer bytes are given than were asked for: with 10 bytes left, a request for 64
    // copies 10 and returns 10. At the end it returns 0.
    const uint64_t n = std::min<uint64_t>(Size, z->Size - z->Pos);
    std::memcpy(Buf, z->Data + z->Pos, size_t(n));
    z->Pos += n;
    return uLong(n);
}
// Zero bytes written is how a failed write is told. The archive is only read here, so the callback
// just fills its place in the table.
uLong ZWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZTell(voidpf, voidpf Stream) { return static_cast<TMemoryZip*>(Stream)->Pos; }
long ZSeek(voidpf, voidpf Stream, ZPOS64_T Offset, int Origin) {
    auto* z = static_cast<TMemoryZip*>(Stream);
    uint64_t base = 0;
    switch (Origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = z->Pos; break;
        case ZLIB_FILEFUNC_SEEK_END: base = z->Size; break;
        default: return -1;
    }
    // Offset is compared on its own first, so that base + Offset cannot wrap: by then both are at
    // most Size, the length of a block in memory. A seek to exactly Size is allowed, and a refused
    // seek leaves Pos as it was.
    if (Offset > z->Size || base + Offset > z->Size) return -1;
    z->Pos = base + Offset;
    return 0;
}
int ZClose(voidpf, voidpf) { return 0; }
int ZError(voidpf, voidpf) { return 0; }

// Gives the parts of one archive by name. minizip keeps a single current file for each handle, so
// just one TPart may be alive at a time: a second one, or a call to Read, while a TPart is still
// being read would move the handle away from it.
class TZipReader {
public:
    TZipReader(const void* Data, size_t Size) : FZip{static_cast<const uint8_t*>(Data), Size} {
        zlib_filefunc64_def f = {};
        f.zopen64_file = ZOpen;
        f.zread_file = ZRead;
        f.zwrite_file = ZWrite;
        f.ztell64_file = ZTell;
        f.zseek64_file = ZSeek;
        f.zclose_file = ZClose;
        f.zerror_file = ZError;
        // minizip keeps this pointer for the life of the handle, so the reader must not move in
        // memory. The deleted copy operations below see to that.
        f.opaque = &FZip;
        FFile.Handle = unzOpen2_64(nullptr, &f);
        if (!FFile.Handle) throw ESheetError("The file is not a workbook: its zip directory is missing or damaged");
        // A part may unpack to much more than the file, but not without bound.
        FLimit = std::max<uint64_t>(uint64_t(64) << 20, uint64_t(Size) * 200);
        // The bound is 200 times the file, but at least 64 MiB and at most 1 GiB. A file of 10 KiB
        // may unpack to 64 MiB, one of 1 MiB to 200 MiB, and one above about 5.1 MiB meets the 1
        // GiB cap.
        FLimit = std::min<uint64_t>(FLimit, uint64_t(1) << 30);
        for (int rc = unzGoToFirstFile(FFile); rc == UNZ_OK; rc = unzGoToNextFile(FFile)) {
            // The name's length first: a name filling the buffer would come without its end.
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(FFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
                throw ESheetError("The workbook's zip directory is damaged");
            std::string name(size_t(info.size_filename), '\0');
            if (unzGetCurrentFileInfo64(FFile, &info, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
                throw ESheetError("The workbook's zip directory is damaged");
            FNames.insert(name);
            // Part names ignore case: a relationship may name a part in other letters.
            FFolded.emplace(Folded(name), name);
            // Checked after each insertion, so a directory with a huge count of entries ends the
            // read early instead of filling both containers first.
            if (FNames.size() > 100000) throw ESheetError("The workbook holds too many parts");
        }
    }
    TZipReader(const TZipReader&) = delete;
    TZipReader& operator=(const TZipReader&) = delete;

    const std::set<std::string>& Names() const { return FNames; }
    bool Has(const std::string& Name) const { return FNames.count(Name) != 0 || FFolded.count(Folded(Name)) != 0; }
    // The name the container stores a part under, for a name in any letter case.
    const std::string& Stored(const std::string& Name) const {
        if (FNames.count(Name)) return Name;
        const auto it = FFolded.find(Folded(Name));
        return it == FFolded.end() ? Name : it->second;
    }
    static std::string Folded(std::string Name) {
        // The cast to unsigned char matters: std::tolower is undefined for negative values, which
        // a plain char can hold for bytes above 127.
        for (char& c : Name) c = char(std::tolower(static_cast<unsigned char>(c)));
        return Name;
    }

    std::string Read(const std::string& Name);

    // A part as it unpacks, piece by piece, within the bound on what the workbook unpacks to.
    class TPart : public TXmlSource {
    public:
        // Makes the part the handle's current file. The trailing 1 asks minizip for a
        // case-sensitive match, which works because Stored has already turned the name into the
        // archive's own spelling. If either step throws, the destructor does not run, and nothing
        // has been opened for it to close.
        TPart(TZipReader& Zip, const std::string& Name) : FZip(Zip), FName(Name) {
            if (unzLocateFile(Zip.FFile, Zip.Stored(Name).c_str(), 1) != UNZ_OK) throw ESheetError("The workbook lacks its part " + Name);
            if (unzOpenCurrentFile(Zip.FFile) != UNZ_OK) throw ESheetError("The workbook part " + Name + " cannot be opened");
            FOpen = true;
        }
        // Closes a part given up before its end, for instance when the XML reader throws. The
        // check sum result is dropped here, so a caller that wants it compared has to read until
        // ReadSome returns 0.
        ~TPart() override {
            if (FOpen) unzCloseCurrentFile(FZip.FFile);
        }
        TPart(const TPart&) = delete;
        TPart& operator=(const TPart&) = delete;

        // Its end is told once its check sum has been compared.
        size_t ReadSome(char* Buf, size_t Size) override {
            if (!FOpen) return 0;
            // minizip takes the length as unsigned and returns int, so a request is capped at 1
            // GiB, which fits both.
            const int n = unzReadCurrentFile(FZip.FFile, Buf, unsigned(std::min<size_t>(Size, 1u << 30)));
            if (n > 0) {
                // The count belongs to the reader, not to the part: it adds up over all parts, and
                // a part read twice counts twice. Many parts of modest size therefore meet the
                // same bound as one huge part.
                if ((FZip.FUnpacked += uint64_t(n)) > FZip.FLimit) throw ESheetError("The workbook unpacks to more than it can hold");
                return size_t(n);
            }
            // Cleared before the close, so that the destructor does not close a second time when
            // the next lines throw. It also makes later calls return 0 again.
            FOpen = false;
            const int closed = unzCloseCurrentFile(FZip.FFile);
            // A negative n is a failure to unpack. With the part read to its end, the close
            // reports a check sum that differs, so a return of 0 means the whole part came through
            // as stored.
            if (n < 0 || closed != UNZ_OK) throw ESheetError("The workbook part " + FName + " is damaged");
            return 0;
        }

    private:
        TZipReader& FZip;
        std::string FName;
        bool FOpen = false;
    };

private:
    // Closed also when the constructor fails after opening.
    struct TZipHandle {
        unzFile Handle = nullptr;
        ~TZipHandle() {
            if (Handle) unzClose(Handle);
        }
        // Lets the struct stand directly as the handle argument in minizip calls.
        operator unzFile() const { return Handle; }
    };
    TMemoryZip FZip;
    // Declared after FZip and so destroyed before it: unzClose calls ZClose with a stream pointer
    // that leads to FZip.
    TZipHandle FFile;
    std::set<std::string> FNames;
    std::map<std::string, std::string> FFolded;   // lower-case name -> stored name
    // The most bytes that all parts together may unpack to, and the bytes unpacked so far.
    uint64_t FLimit = 0, FUnpacked = 0;
};

// Unpacks a whole part into memory. The loop ends when ReadSome returns 0, which it does after the
// check sum has been compared, so the caller never gets a cut or altered part. The TPart is closed
// on return, leaving the handle free for the next one.
std::string TZipReader::Read(const std::string& Name) {
    TPart part(*this, Name);
    std::string out;
    char buf[65536];
    while (const size_t n = part.ReadSome(buf, sizeof buf)) out.append(buf, n);
    return out;
}

pugi::xml_document ParseXml(const std::string& Text, const std::string& Name) {
    pugi::xml_document doc;
    // A text of blanks alone is a text, not the space between elements.
    std::string converted;
    const std::string& utf8 = XmlAsUtf8(Text, converted);
    // load_buffer parses a copy of its own, so neither Text nor the converted string has to
    // outlive this call. The encoding is fixed to UTF-8 because XmlAsUtf8 has already dealt with
    // the others.
    const auto result = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                                        pugi::encoding_utf8);
    if (!result) throw ESheetError("The workbook part " + Name + " is damaged: " + result.description());
    return doc;
}

// Element names without their namespace prefix.
const char* Local(const pugi::xml_node& N) {
    // "x:row" gives "row", and "row" gives itself. A null node has an empty name, so Local and Is
    // can be called on one.
    const char* n = N.name();
    const char* colon = std::strrchr(n, ':');
    return colon ? colon + 1 : n;
}

// Returns the first child of that local name, or a null node. A null node has no children, so
// calls can be nested without a test between them, as in Child(Child(doc, "comments"),
// "commentList").
pugi::xml_node Child(const pugi::xml_node& N, const char* Name) {
    for (auto c : N.children())
        if (std::strcmp(Local(c), Name) == 0) return c;
    return {};
}

bool Is(const pugi::xml_node& N, const char* Name) { return std::strcmp(Local(N), Name) == 0; }

// A relationship target relative to the folder of the part that names it.
std::string ResolveTarget(const std::string& Folder, std::string Target) {
    if (!Target.empty() && Target[0] == '/') return Target.substr(1);
    std::string base = Folder;
    // Each leading "../" drops one folder from base. From "xl/worksheets/" the target
    // "../drawings/drawing1.xml" takes base to "xl/" and gives "xl/drawings/drawing1.xml". Steps
    // above the root leave base empty.
    while (Target.compare(0, 3, "../") == 0) {
        Target.erase(0, 3);
        if (!base.empty()) base.pop_back();
        const size_t slash = base.rfind('/');
        base = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    }
    return base + Target;
}

// Reads the relationships of a part from the ".rels" file next to it. A part without one has none,
// which is no error. Targets come back as part names from the archive's root, and when an id
// occurs twice the later entry stands.
std::unordered_map<std::string, std::pair<std::string, std::string>> ReadRels(TZipReader& Zip,
                                                                                const std::string& Part) {
    std::unordered_map<std::string, std::pair<std::string, std::string>> rels;   // id -> type, path
    const size_t slash = Part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : Part.substr(0, slash + 1);
    // "xl/workbook.xml" becomes "xl/_rels/workbook.xml.rels". Without a slash, npos + 1 wraps to 0
    // and the whole name is taken, so an empty Part gives "_rels/.rels", the relationships of the
    // package itself.
    const std::string name = folder + "_rels/" + Part.substr(slash + 1) + ".rels";
    if (!Zip.Has(name)) return rels;
    const auto doc = ParseXml(Zip.Read(name), name);
    for (auto r : Child(doc, "Relationships").children()) {
        if (!Is(r, "Relationship")) continue;
        rels[r.attribute("Id").value()] = {r.attribute("Type").value(),
                                           ResolveTarget(folder, r.attribute("Target").value())};
    }
    return rels;
}

bool EndsWith(const std::string& S, const char* Tail) {
    const size_t n = std::strlen(Tail);
    return S.size() >= n && S.compare(S.size() - n, n, Tail) == 0;
}

// ----- Styles ----------------------------------------------------------------------------------

// The default theme's colours by index, as written by the common writers.
int32_t ThemeColor(unsigned Index) {
    static const uint32_t rgb[] = {0xFFFFFF, 0x000000, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                                   0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
    const uint32_t c = Index < std::size(rgb) ? rgb[Index] : 0;
    // The table holds red in the high byte, while the book's colours hold it in the low one, so
    // the outer bytes change places: 0x1F497D becomes 0x7D491F.
    return int32_t((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
}

int32_t IndexedColor(unsigned Index) {
    static const uint32_t rgb[] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x000000, 0xFFFFFF,
        0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000, 0x000080, 0x808000,
        0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080,
        0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, 0x3366FF, 0x33CCCC,
        0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966, 0x003300, 0x333300,
        0x993300, 0x993366, 0x333399, 0x333333};
    const uint32_t c = Index < std::size(rgb) ? rgb[Index] : 0;
    return int32_t((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
}

// A colour element; automatic when it names none.
int32_t ReadColor(const pugi::xml_node& N) {
    if (!N) return kSheetAutomatic;
    if (auto a = N.attribute("rgb")) {
        // The value is read as eight hexadecimal digits with alpha first. The masks below drop the
        // alpha and swap red and blue, so "FF1F497D" becomes 0x7D491F. An rgb attribute wins over
        // theme, and theme over indexed.
        const uint32_t argb = uint32_t(std::strtoul(a.value(), nullptr, 16));
        return int32_t((argb & 0xFF) << 16 | (argb & 0xFF00) | (argb >> 16 & 0xFF));
    }
    if (auto a = N.attribute("theme")) return ThemeColor(a.as_uint());
    if (auto a = N.attribute("indexed")) {
        const unsigned i = a.as_uint();
        // The palette ends at 63. Higher numbers are taken as automatic here, before IndexedColor
        // could turn them into black.
        return i >= 64 ? kSheetAutomatic : IndexedColor(i);
    }
    return kSheetAutomatic;
}

// A Boolean element such as <b/> or <b val="0"/>.
bool Flag(const pugi::xml_node& Parent, const char* Name) {
    const auto n = Child(Parent, Name);
    if (!n) return false;
    const auto v = n.attribute("val");
    // The element alone means yes, as does any value other than "0" and "false". Only a missing
    // element or one of those two means no.
    return !v || (std::strcmp(v.value(), "0") != 0 && std::strcmp(v.value(), "false") != 0);
}

TSheetBorderLine ReadBorderLine(const pugi::xml_node& N) {
    TSheetBorderLine b;
    if (!N) return b;
    const std::string s = N.attribute("style").value();
    struct TKind {
        const char* Name;
        int32_t LineStyle, Weight;
    };
    static const TKind kinds[] = {
        {"thin", xlContinuous, xlThin},        {"medium", xlContinuous, xlMedium},
        {"thick", xlContinuous, xlThick},      {"hair", xlContinuous, xlHairline},
        {"dashed", xlDash, xlThin},            {"mediumDashed", xlDash, xlMedium},
        {"dotted", xlDot, xlThin},             {"dashDot", xlDashDot, xlThin},
        {"mediumDashDot", xlDashDot, xlMedium}, {"dashDotDot", xlDashDotDot, xlThin},
        {"mediumDashDotDot", xlDashDotDot, xlMedium}, {"double", xlDouble, xlThick},
        {"slantDashDot", xlSlantDashDot, xlMedium}};
    // A style that is not in the table, or a missing one, leaves the line as constructed and its
    // colour unread.
    for (const auto& k : kinds)
        if (s == k.Name) {
            b.LineStyle = k.LineStyle;
            b.Weight = k.Weight;
            b.Color = ReadColor(Child(N, "color"));
            break;
        }
    return b;
}

// The styles of the cell formats, in the order cells name them.
std::vector<uint32_t> ReadStyles(TZipReader& Zip, const std::string& Part, TSheetBook& Book) {
    std::vector<uint32_t> xfs;
    if (Part.empty() || !Zip.Has(Part)) return xfs;
    const auto doc = ParseXml(Zip.Read(Part), Part);
    const auto root = Child(doc, "styleSheet");
    std::unordered_map<unsigned, std::string> numFmts;
    for (auto n : Child(root, "numFmts").children())
        if (Is(n, "numFmt")) numFmts[n.attribute("numFmtId").as_uint()] = n.attribute("formatCode").value();
    struct TFontPart {
        std::string Name = "Calibri";
        double Size = 11;
        int32_t Color = kSheetAutomatic;
        bool Bold = false, Italic = false, Strike = false, Underline = false;
    };
    std::vector<TFontPart> fonts;
    for (auto f : Child(root, "fonts").children()) {
        if (!Is(f, "font")) continue;
        TFontPart p;
        if (auto n = Child(f, "name")) p.Name = n.attribute("val").value();
        if (auto n = Child(f, "sz")) p.Size = n.attribute("val").as_double(11);
        // Written as a negated range, so that a NaN also falls back to 11: it fails both
        // comparisons.
        if (!(p.Size >= 1 && p.Size <= 409)) p.Size = 11;
        p.Color = ReadColor(Child(f, "color"));
        p.Bold = Flag(f, "b");
        p.Italic = Flag(f, "i");
        p.Strike = Flag(f, "strike");
        // <u/> without a value counts as underlined. The kinds of underline are not told apart.
        if (auto u = Child(f, "u")) p.Underline = std::strcmp(u.attribute("val").value(), "none") != 0;
        fonts.push_back(std::move(p));
    }
    std::vector<int32_t> fills;
    for (auto f : Child(root, "fills").children()) {
        if (!Is(f, "fill")) continue;
        const auto p = Child(f, "patternFill");
        int32_t color = kSheetAutomatic;
        if (p && std::strcmp(p.attribute("patternType").value(), "solid") == 0) {
            color = ReadColor(Child(p, "fgColor"));
            if (color == kSheetAutomatic) color = ReadColor(Child(p, "bgColor"));
            // A solid fill that names no usable colour is painted black, because automatic would
            // mean no fill colour at all. Patterns other than solid stay automatic.
            if (color == kSheetAutomatic) color = 0;
        }
        fills.push_back(color);
    }
    std::vector<std::array<TSheetBorderLine, 4>> borders;
    for (auto b : Child(root, "borders").children()) {
        if (!Is(b, "border")) continue;
        std::array<TSheetBorderLine, 4> e;
        // Some files name the sides "start" and "end" instead of "left" and "right". The older
        // name is looked for first.
        auto side = [&](const char* A, const char* B) {
            auto n = Child(b, A);
            return n ? n : Child(b, B);
        };
        // The order left, top, bottom, right must match the order of Borders in TSheetStyle, into
        // which the four are copied unchanged.
        e[0] = ReadBorderLine(side("left", "start"));
        e[1] = ReadBorderLine(Child(b, "top"));
        e[2] = ReadBorderLine(Child(b, "bottom"));
        e[3] = ReadBorderLine(side("right", "end"));
        borders.push_back(e);
    }
    // The names of the book's own cell styles by their formats' numbers; the built-in ones
    // are known to every reader by their number and are not kept.
    std::unordered_map<unsigned, std::string> named;
    for (auto n : Child(root, "cellStyles").children()) {
        const std::string name = n.attribute("name").value();
        if (Is(n, "cellStyle") && !n.attribute("builtinId") && !name.empty() && name != "Normal" && name.size() <= 255)
            named.emplace(n.attribute("xfId").as_uint(), name);
    }
    for (auto x : Child(root, "cellXfs").children()) {
        if (!Is(x, "xf")) continue;
        TSheetStyle s;
        if (const auto id = x.attribute("xfId"))
            if (const auto name = named.find(id.as_uint()); name != named.end()) s.Name = name->second;
        const unsigned numFmt = x.attribute("numFmtId").as_uint();
        const auto custom = numFmts.find(numFmt);
        // A format defined in the file wins over the built-in one of the same number.
        s.NumberFormat = custom != numFmts.end() ? custom->second : SheetBuiltInFormat(numFmt);
        const unsigned font = x.attribute("fontId").as_uint();
        // A number past the end of its list is passed over, here and for fills and borders below,
        // and the style keeps the value it was constructed with.
        if (font < fonts.size()) {
            const auto& f = fonts[font];
            s.FontName = f.Name;
            s.FontSize = f.Size;
            s.FontColor = f.Color;
            s.Bold = f.Bold;
            s.Italic = f.Italic;
            s.Strikethrough = f.Strike;
            s.Underline = f.Underline;
        }
        const unsigned fill = x.attribute("fillId").as_uint();
        if (fill < fills.size()) s.FillColor = fills[fill];
        const unsigned border = x.attribute("borderId").as_uint();
        if (border < borders.size()) std::copy(borders[border].begin(), borders[border].end(), s.Borders);
        if (auto a = Child(x, "alignment")) {
            const std::string h = a.attribute("horizontal").value();
            // Alignments other than these three become general, and a vertical one that is neither
            // "top" nor "center" becomes bottom. Both also cover a missing attribute.
            s.HorizontalAlignment = h == "left" ? xlLeft : h == "right" ? xlRight : h == "center" ? xlCenter : xlGeneral;
            const std::string v = a.attribute("vertical").value();
            s.VerticalAlignment = v == "top" ? xlTop : v == "center" ? xlCenter : xlBottom;
            s.WrapText = a.attribute("wrapText").as_bool();
            s.ShrinkToFit = a.attribute("shrinkToFit").as_bool();
        }
        // Equal formats may share one book style, so the entry maps the file's format number to
        // the book's. ReadRows looks cells up through it.
        xfs.push_back(Book.InternStyle(s));
        if (xfs.size() > 1000000) throw ESheetError("The workbook holds too many cell formats");
    }
    return xfs;
}

// Characters XML cannot carry stand in texts as "_xHHHH_" (UTF-16 code units).
void AppendUnescaped(std::string& Out, std::string_view Text) {
    auto hex = [](char C) -> int {
        return C >= '0' && C <= '9' ? C - '0' : C >= 'a' && C <= 'f' ? C - 'a' + 10 : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
    };
    for (size_t i = 0; i < Text.size();) {
        const size_t mark = Text.find('_', i);
        if (mark == std::string_view::npos) {
            Out.append(Text.substr(i));
            return;
        }
        Out.append(Text.substr(i, mark - i));
        i = mark;
        unsigned v = 0;
        // An escape is seven characters long, so the closing underscore at i + 6 must still lie
        // inside the text. The length is tested first, which keeps the two accesses after it in
        // range.
        bool escape = i + 6 < Text.size() && Text[i + 1] == 'x' && Text[i + 6] == '_';
        for (size_t k = 2; escape && k < 6; ++k) {
            const int d = hex(Text[i + k]);
            escape = d >= 0;
            v = v << 4 | unsigned(d);
        }
        // Halves of a surrogate pair have no UTF-8 form of their own, so such an escape stays in
        // the text as written.
        if (escape && (v < 0xD800 || v > 0xDFFF)) {
            if (v < 0x80) {
                Out += char(v);
            } else if (v < 0x800) {
                Out += char(0xC0 | v >> 6), Out += char(0x80 | (v & 0x3F));
            } else {
                // Four hexadecimal digits reach 0xFFFF at most, so three bytes always suffice:
                // 0x20AC gives E2 82 AC.
                Out += char(0xE0 | v >> 12), Out += char(0x80 | (v >> 6 & 0x3F)), Out += char(0x80 | (v & 0x3F));
            }
            i += 7;
        } else {
            Out += Text[i++];
        }
    }
}

std::string Unescaped(std::string_view Text) {
    std::string out;
    AppendUnescaped(out, Text);
    return out;
}

// The text of a string item: its plain text or the runs of rich text, without phonetic runs.
std::string ItemText(const pugi::xml_node& Si) {
    std::string out;
    for (auto c : Si.children()) {
        if (Is(c, "t")) AppendUnescaped(out, c.text().get());
        else if (Is(c, "r")) AppendUnescaped(out, Child(c, "t").text().get());
    }
    return out;
}

// The same of the item whose start the reader is at, appended to Out; Scratch is room for
// one run's text.
void AppendItemText(TXmlPullReader& X, std::string& Out, std::string& Scratch) {
    const int item = X.Depth();
    while (X.NextChild(item)) {
        if (X.Name() == "t") {
            Scratch.clear();
            X.AppendText(Scratch);
            AppendUnescaped(Out, Scratch);
        } else if (X.Name() == "r") {
            const int run = X.Depth();
            bool text = false;
            while (X.NextChild(run))
                if (X.Name() == "t" && !text) {
                    text = true;
                    Scratch.clear();
                    X.AppendText(Scratch);
                    AppendUnescaped(Out, Scratch);
                }
        }
    }
}

// The document's root element, which must have the name Root; false when it has another.
bool OpenRoot(TXmlPullReader& X, std::string_view Root) {
    while (X.Next() != TXmlPullReader::xeStart) {
    }
    return X.Name() == Root;
}

// Reads on to the document's end: damage after the content read still refuses the file.
void ReadToEnd(TXmlPullReader& X) {
    while (X.Next() != TXmlPullReader::xeDone) {
    }
}

// Cells name shared strings by position, so an empty item is stored too. The result maps that
// position to the number AddText gave. A part with another root element gives an empty list, and a
// cell that then names a string fails in ReadRows.
std::vector<uint32_t> ReadSharedStrings(TZipReader& Zip, const std::string& Part, TSheetBook& Book) {
    std::vector<uint32_t> strings;
    if (Part.empty() || !Zip.Has(Part)) return strings;
    TZipReader::TPart source(Zip, Part);
    TXmlPullReader x(source, Part);
    if (OpenRoot(x, "sst")) {
        std::string text, scratch;
        while (x.NextChild(1))
            if (x.Name() == "si") {
                // Both buffers are kept across items, so that a long table does not allocate anew
                // for each string.
                text.clear();
                AppendItemText(x, text, scratch);
                strings.push_back(Book.AddText(text));
            }
    }
    ReadToEnd(x);
    return strings;
}

// ----- Sheets ----------------------------------------------------------------------------------

// Children of a worksheet that the book keeps or may leave behind without loss of content.
bool KnownSheetPart(std::string_view Name) {
    static const char* known[] = {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData",
                                  "mergeCells", "phoneticPr", "printOptions", "pageMargins", "pageSetup",
                                  "legacyDrawing", "drawing", "ignoredErrors", "extLst"};
    for (const char* k : known)
        if (Name == k) return true;
    return false;
}

void ReadComments(TZipReader& Zip, const std::string& Part, TSheetData& Sheet) {
    const auto doc = ParseXml(Zip.Read(Part), Part);
    for (auto c : Child(Child(doc, "comments"), "commentList").children()) {
        if (!Is(c, "comment")) continue;
        TSheetArea a;
        if (!ParseSheetArea(c.attribute("ref").value(), a)) throw ESheetError("A comment of the workbook names no cell");
        // A comment's reference is one cell, so the first corner of the parsed area is its place.
        // A second comment on the same cell replaces the first.
        Sheet.Comments[{a.Row1, a.Col1}] = ItemText(Child(c, "text"));
    }
}

// The pictures of a sheet's drawing. Only pictures shown at their own size are kept; any
// other shape, chart or resized picture leaves the book not to be written back.
void ReadPictures(TZipReader& Zip, const std::string& Part, TSheetBook& Book, TSheetData& Sheet) {
    const auto doc = ParseXml(Zip.Read(Part), Part);
    const auto rels = ReadRels(Zip, Part);
    // A drawing counts in units of 914400 to the inch; at 96 pixels to the inch that makes 9525 to
    // the pixel.
    constexpr double kEmuPerPixel = 9525;
    for (auto anchor : Child(doc, "wsDr").children()) {
        if (anchor.type() != pugi::node_element) continue;
        const auto from = Child(anchor, "from");
        const auto pic = Child(anchor, "pic");
        if (!from || !pic || (!Is(anchor, "twoCellAnchor") && !Is(anchor, "oneCellAnchor"))) {
            Book.CarriesAll = false;
            continue;
        }
        // The default of -1 makes a missing row or column fail the range test below instead of
        // passing as the first one.
        const long long col = Child(from, "col").text().as_llong(-1), row = Child(from, "row").text().as_llong(-1);
        if (col < 0 || col >= kSheetMaxCols || row < 0 || row >= kSheetMaxRows)
            throw ESheetError("A picture of the workbook lies outside the sheet");
        std::string embed;
        bool linked = false;
        for (auto a : Child(Child(pic, "blipFill"), "blip").attributes()) {
            // The prefix of the relationships namespace is free to choose, so the attributes are
            // matched by their ending.
            if (EndsWith(a.name(), ":embed")) embed = a.value();
            if (EndsWith(a.name(), ":link")) linked = true;
        }
        // A picture the workbook does not hold (one linked to a file or an address outside it,
        // or a part gone missing) costs itself only.
        const auto rel = rels.find(embed);
        if (rel == rels.end() || !Zip.Has(rel->second.second)) {
            Book.CarriesAll = false;
            Sheet.Warnings.push_back(SheetCellLabel(int32_t(row), int32_t(col)) + ": the picture " +
                                     (linked && embed.empty() ? "is linked to a file outside the workbook"
                                                              : "is missing from the workbook") +
                                     "; it is left out");
            continue;
        }
        TSheetPicture p;
        p.Bytes = Zip.Read(rel->second.second);
        p.Col = int32_t(col);
        p.Row = int32_t(row);
        p.OffsetX = std::clamp(Child(from, "colOff").text().as_double() / kEmuPerPixel, 0.0, 1e6);
        p.OffsetY = std::clamp(Child(from, "rowOff").text().as_double() / kEmuPerPixel, 0.0, 1e6);
        const auto ext = Child(Child(Child(pic, "spPr"), "xfrm"), "ext");
        int32_t w = 0, h = 0;
        // The order matters: SheetPictureSize fills w and h before they are compared. A cx of
        // 952500 means 100 pixels, so the picture is kept if its own width is 100 and its height
        // agrees likewise.
        if (SheetPictureExtension(p.Bytes).empty() || !SheetPictureSize(p.Bytes, w, h) ||
            std::lround(ext.attribute("cx").as_double() / kEmuPerPixel) != w ||
            std::lround(ext.attribute("cy").as_double() / kEmuPerPixel) != h) {
            Book.CarriesAll = false;
            continue;
        }
        if (Sheet.Pictures.size() >= 100000) throw ESheetError("The workbook holds too many pictures");
        Sheet.Pictures.push_back(std::move(p));
    }
}

// Numbers of the file's attributes and values, read as they always were: integers after
// blanks and a sign, in decimal or after "0x" in hexadecimal, up to the first other character,
// a value past the range taken as its end; decimals as strtod reads them.
int64_t ParseInteger(std::string_view T, int64_t Min, int64_t Max) {
    size_t i = 0;
    while (i < T.size() && (T[i] == ' ' || T[i] == '\t' || T[i] == '\n' || T[i] == '\r')) ++i;
    const bool negative = i < T.size() && T[i] == '-';
    if (i < T.size() && (T[i] == '-' || T[i] == '+')) ++i;
    uint64_t v = 0;
    bool over = false;
    const bool hex = i + 1 < T.size() && T[i] == '0' && (T[i + 1] == 'x' || T[i + 1] == 'X');
    for (i += hex ? 2 : 0; i < T.size(); ++i) {
        const char c = T[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = unsigned(c - '0');
        else if (hex && c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
        else break;
        const unsigned base = hex ? 16 : 10;
        // Tests whether v * base + d would pass 64 bits without computing it. Once over is set,
        // the remaining digits are still walked through, and the result is the end of the range.
        if (v > (UINT64_MAX - d) / base) over = true;
        else v = v * base + d;
    }
    // The size of Min is taken in unsigned arithmetic, because -INT64_MIN does not fit an int64_t.
    // For INT64_MIN it is 2^63, so that value itself is still read exactly.
    if (negative) return over || v > uint64_t(0) - uint64_t(Min) ? Min : int64_t(uint64_t(0) - v);
    return over || v > uint64_t(Max) ? Max : int64_t(v);
}

double ParseDecimal(std::string_view T, std::string& Scratch) {
    // strtod needs a terminating zero, which a string_view does not promise, so the text is copied
    // into the caller's reusable buffer.
    Scratch.assign(T);
    return std::strtod(Scratch.c_str(), nullptr);
}

// Whether an attribute says yes: "1", "true", "yes" in any case, by their first letter.
bool IsTrue(std::string_view T) { return !T.empty() && std::strchr("1tTyY", T[0]) != nullptr && T[0] != 0; }

// A number value, blanks after it allowed.
bool TryReadNumber(std::string_view Text, double& Value, std::string& Scratch) {
    auto blank = [](char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; };
    // Plain decimals, the usual case, read in place.
    if (!Text.empty() && (Text[0] == '-' || (Text[0] >= '0' && Text[0] <= '9'))) {
        size_t e = Text.size();
        while (e > 0 && blank(Text[e - 1])) --e;
        const auto r = std::from_chars(Text.data(), Text.data() + e, Value);
        // The fast path counts only if it used up the text. "0x10" stops at the "x" and a number
        // out of range reports an error; both go on to strtod. So do a leading "+" or blank, which
        // from_chars does not take.
        if (r.ec == std::errc() && r.ptr == Text.data() + e) return std::isfinite(Value);
    }
    // Anything else as strtod reads it.
    Scratch.assign(Text);
    char* end = nullptr;
    Value = std::strtod(Scratch.c_str(), &end);
    while (blank(*end)) ++end;
    return end != Scratch.c_str() && !*end && std::isfinite(Value);
}

// What one cell element holds, gathered as the reader passes it.
struct TCellXml {
    std::string T, V, F, Is, Scratch;
    bool HasV = false, HasF = false, HasIs = false;
    // A formula shared by several cells: its number, and whether the element gave its text.
    bool Shared = false;
    uint64_t SharedIndex = 0;
    // The shared formulas of the sheet by number: the cell that gave the text, and the text.
    struct TShared {
        int32_t Row, Col;
        std::string Formula;
    };
    std::unordered_map<uint64_t, TShared> SharedFormulas;
    std::vector<std::pair<int32_t, TSheetCell>> Row;   // the row's cells, put in at its end
};

// A formula's value as its writer computed it. Writers that leave the computing to the reader
// write none, an empty one or a type no value has: the value stays unknown.
void ReadResult(TSheetBook& Book, std::string_view Type, TCellXml& X, TSheetCell& Cell) {
    if (Type.empty() || Type == "n") {
        if (TryReadNumber(X.V, Cell.Number, X.Scratch)) Cell.ResultKind = skNumber;
        else Cell.Number = 0;
    } else if (Type == "b") {
        Cell.ResultKind = skBoolean;
        Cell.Number = ParseInteger(X.V, INT32_MIN, INT32_MAX) != 0;
    } else if (Type == "str" || Type == "e") {
        Cell.ResultKind = Type == "str" ? skString : skError;
        Cell.Result = Book.AddText(Unescaped(X.V));
    }
}

// The rows of a <sheetData> element, one cell at a time: nothing of the document is kept but
// what the cells hold.
void ReadRows(TXmlPullReader& X, TSheetBook& Book, TSheetData& Sheet, const std::vector<uint32_t>& Strings,
              const std::vector<uint32_t>& Styles, TCellXml& Xml) {
    const int data = X.Depth();
    int32_t nextRow = 0;
    size_t held = 0;
    while (X.NextChild(data)) {
        if (X.Name() != "row") continue;
        int32_t r = nextRow;
        bool has = false;
        if (const std::string_view a = X.Attr("r", &has); has) {
            const int64_t v = ParseInteger(a, INT64_MIN, INT64_MAX);
            // The file counts rows from 1 and the sheet from 0, so r="1" becomes 0. The range is
            // tested on the 64-bit value, before the cast could cut it.
            if (v < 1 || v > kSheetMaxRows) X.Fail("a row of the workbook is damaged");
            r = int32_t(v - 1);
        }
        nextRow = r + 1;
        const bool hidden = IsTrue(X.Attr("hidden"));
        // A hidden row is entered even without a height of its own, as the flag is stored together
        // with the height. It then gets 15.
        if (IsTrue(X.Attr("customHeight")) || hidden) {
            const std::string_view ht = X.Attr("ht", &has);
            Sheet.RowHeights[r] = {std::clamp(has ? ParseDecimal(ht, Xml.Scratch) : 15.0, 0.0, 409.0), hidden};
        }
        const int row = X.Depth();
        int32_t nextCol = 0, width = 0;
        Xml.Row.clear();
        while (X.NextChild(row)) {
            if (X.Name() != "c") continue;
            int32_t col = nextCol;
            if (const std::string_view a = X.Attr("r", &has); has) {
                TSheetArea at;
                // The reference must lie in the row that holds the cell: "B7" inside row 6 is
                // refused.
                if (!ParseSheetArea(a, at) || at.Row1 != r) X.Fail("a cell of the workbook is damaged");
                col = at.Col1;
            }
            // A cell without a reference can run past the last column by counting on from its
            // neighbour, which no parse of a reference would catch.
            if (col >= kSheetMaxCols) X.Fail("a cell of the workbook lies outside the sheet");
            nextCol = col + 1;
            TSheetCell cell;
            const auto s = uint64_t(ParseInteger(X.Attr("s"), 0, UINT32_MAX));
            // A format number past the list falls back to style 0, which is also what the test at
            // the end of the cell takes for no style.
            cell.Style = s < Styles.size() ? Styles[s] : 0;
            // Copied, because the type is used after the reader has moved on through the cell's
            // children.
            Xml.T.assign(X.Attr("t"));
            const std::string_view ty = Xml.T;
            Xml.HasV = Xml.HasF = Xml.HasIs = false;
            const int c = X.Depth();
            while (X.NextChild(c)) {
                const std::string_view n = X.Name();
                // The first of each counts.
                if (n == "v" && !Xml.HasV) {
                    Xml.HasV = true;
                    Xml.V.clear();
                    X.AppendText(Xml.V);
                } else if (n == "f" && !Xml.HasF) {
                    Xml.HasF = true;
                    Xml.F.clear();
                    bool hasSi = false;
                    const std::string_view si = X.Attr("si", &hasSi);
                    Xml.Shared = X.Attr("t") == "shared" && hasSi;
                    if (Xml.Shared) Xml.SharedIndex = uint64_t(ParseInteger(si, 0, UINT32_MAX));
                    X.AppendText(Xml.F);
                } else if (n == "is" && !Xml.HasIs) {
                    Xml.HasIs = true;
                    Xml.Is.clear();
                    AppendItemText(X, Xml.Is, Xml.Scratch);
                }
            }
            // V still holds the previous cell's text when this cell has no value element. Types
            // such as "str" and "e" read V without asking HasV, so an old text would show up in
            // this cell.
            if (!Xml.HasV) Xml.V.clear();
            // An empty value element is an empty value, as readers take it.
            if (Xml.HasV && Xml.V.find_first_not_of(" \t\r\n") == std::string::npos && ty != "str" && ty != "inlineStr")
                Xml.HasV = false;
            if (Xml.HasF && Xml.Shared) {
                // The first cell of a shared formula gives its text; the others mean it moved
                // from there to them.
                if (!Xml.F.empty()) {
                    if (Xml.SharedFormulas.size() >= 1000000) X.Fail("the workbook holds too many shared formulas");
                    // The escapes are resolved before the text is stored, so the cells that share
                    // it get a finished text, and the AddText below must not resolve them again.
                    Xml.F = Unescaped(Xml.F);
                    Xml.SharedFormulas[Xml.SharedIndex] = {r, col, Xml.F};
                } else if (const auto it = Xml.SharedFormulas.find(Xml.SharedIndex); it != Xml.SharedFormulas.end()) {
                    // The shift is the distance from the giving cell: for a formula given in C2
                    // and used in C5 it is 3 rows and 0 columns. The giving cell must come earlier
                    // in the file; otherwise F stays empty and the cell keeps just its value.
                    Xml.F = ShiftSheetFormula(it->second.Formula, r - it->second.Row, col - it->second.Col);
                }
            }
            if (Xml.HasF && !Xml.F.empty()) {
                cell.Kind = skFormula;
                cell.Text = Book.AddText(Xml.Shared ? Xml.F : Unescaped(Xml.F));
                if (Xml.HasV) ReadResult(Book, ty, Xml, cell);
            } else if (Xml.HasF && Xml.HasV) {
                // A formula whose text the file lacks: its value stays, the formula is lost.
                Book.CarriesAll = false;
            }
            // Reached by plain cells and by those whose formula text could not be had. A cell left
            // without a value stays empty here and is kept only if it has a style.
            if (cell.Kind != skFormula) {
                if (ty == "s") {
                    if (Xml.HasV) {
                        const int64_t i = Xml.V.empty() ? -1 : ParseInteger(Xml.V, INT64_MIN, INT64_MAX);
                        // The index is read with its sign and full width, so that a negative or
                        // huge one is refused here and not bent into the range of the list.
                        if (i < 0 || uint64_t(i) >= Strings.size()) X.Fail("a cell names a text the workbook lacks");
                        cell.Kind = skString;
                        cell.Text = Strings[size_t(i)];
                    }
                } else if (ty == "inlineStr") {
                    cell.Kind = skString;
                    cell.Text = Xml.HasIs ? Book.AddText(Xml.Is) : 0;
                } else if (double day = 0; ty == "d" && ReadIsoDate(Unescaped(Xml.V), Book.Date1904, day)) {
                    // A cell of dates holds the day and time the sheet counts; another text stays one.
                    cell.Kind = skNumber;
                    cell.Number = day;
                } else if (ty == "str" || ty == "d") {
                    cell.Kind = skString;
                    cell.Text = Book.AddText(Unescaped(Xml.V));
                } else if (ty == "b") {
                    if (Xml.HasV) {
                        cell.Kind = skBoolean;
                        cell.Number = ParseInteger(Xml.V, INT32_MIN, INT32_MAX) != 0;
                    }
                } else if (ty == "e") {
                    cell.Kind = skError;
                    cell.Text = Book.AddText(Unescaped(Xml.V));
                } else if (ty.empty() || ty == "n") {
                    if (Xml.HasV) {
                        cell.Kind = skNumber;
                        // A plain cell with an unreadable number ends the read, unlike a formula's
                        // stored result, which ReadResult merely leaves unknown.
                        if (!TryReadNumber(Xml.V, cell.Number, Xml.Scratch)) X.Fail("a number of the workbook is damaged");
                    }
                } else {
                    X.Fail("a cell of the workbook has an unknown type");
                }
            }
            if (cell.Kind != skEmpty || cell.Style != 0) {
                Xml.Row.emplace_back(col, cell);
                width = std::max(width, col + 1);
            }
        }
        if (Xml.Row.empty()) continue;
        // The full width is known only after the last cell, since cells may come in any order.
        // Gathering them first lets the row be reserved once; if a column occurs twice, the later
        // cell stands.
        Sheet.ReserveRow(r, width);
        for (const auto& [col, cell] : Xml.Row) Sheet.Cell(r, col) = cell;
        // Rows keep the cells before their last one: a few cells far to the right in many
        // rows must not cost more than the file could hold.
        held += Xml.Row.size();
        // Up to 4,194,304 slots are allowed for any sheet. Beyond that, each cell read pays for
        // 256 slots, so 100,000 cells allow 25,600,000. It is tested after each row, so the excess
        // is at most one row's worth.
        if (Sheet.SlotCount() > std::max<size_t>(size_t(4) << 20, 256 * held))
            X.Fail("the workbook's cells lie too far apart to be held");
    }
}

// The columns' widths of a <cols> element.
void ReadCols(TXmlPullReader& X, TSheetBook& Book, TSheetData& Sheet, std::string& Scratch) {
    const int cols = X.Depth();
    while (X.NextChild(cols)) {
        if (X.Name() != "col") continue;
        const auto lo = uint64_t(ParseInteger(X.Attr("min"), 0, UINT32_MAX));
        const auto hi = uint64_t(ParseInteger(X.Attr("max"), 0, UINT32_MAX));
        // The upper limit also bounds the loop below, which makes one entry for each column of the
        // range.
        if (lo < 1 || hi < lo || hi > unsigned(kSheetMaxCols)) X.Fail("a column of the workbook is damaged");
        bool has = false;
        const std::string_view width = X.Attr("width", &has);
        // The default stands for a column 64 pixels wide: (8.43 + 5/7) * 7 rounds to 64, and (64 -
        // 5) / 7 gives back about 8.43 characters.
        const double fileWidth = has ? ParseDecimal(width, Scratch) : 8.43 + 5.0 / 7;
        // The file counts the padding in; the sheet counts characters of 7 pixels after 5 pixels.
        const double pixels = std::round(std::clamp(fileWidth, 0.0, 255.0) * 7);
        // One character takes 12 pixels, 7 for itself and 5 of padding. Narrower columns are
        // counted as parts of those 12, so both formulas give 1 at 12 pixels, and a width of 7
        // pixels becomes about 0.58.
        const double chars = pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
        const bool hidden = IsTrue(X.Attr("hidden"));
        // A style for whole columns is not kept.
        if (ParseInteger(X.Attr("style"), 0, UINT32_MAX) != 0) Book.CarriesAll = false;
        for (uint64_t c = lo; c <= hi; ++c) Sheet.ColWidths[int32_t(c - 1)] = {chars, hidden};
    }
}

void ReadSheet(TZipReader& Zip, const std::string& Part, TSheetBook& Book, TSheetData& Sheet,
               const std::vector<uint32_t>& Strings, const std::vector<uint32_t>& Styles) {
    {
        TZipReader::TPart source(Zip, Part);
        TXmlPullReader x(source, Part);
        if (!OpenRoot(x, "worksheet")) throw ESheetError("The workbook part " + Part + " is no worksheet");
        TCellXml xml;
        std::string scratch;
        bool colsRead = false, rowsRead = false, mergesRead = false;
        // The numbers given to NextChild are depths: 1 steps through the children of the root, 2
        // through those of an element directly below it.
        while (x.NextChild(1)) {
            const std::string_view part = x.Name();
            // An element the book does not know is passed over and the sheet is still read.
            // CarriesAll records that writing the book back would lose it.
            if (!KnownSheetPart(part)) Book.CarriesAll = false;
            // Only the first of each is taken, as a file holds one.
            if (part == "cols" && !colsRead) {
                colsRead = true;
                ReadCols(x, Book, Sheet, scratch);
            } else if (part == "sheetData" && !rowsRead) {
                rowsRead = true;
                ReadRows(x, Book, Sheet, Strings, Styles, xml);
            } else if (part == "mergeCells" && !mergesRead) {
                mergesRead = true;
                while (x.NextChild(2)) {
                    if (x.Name() != "mergeCell") continue;
                    TSheetArea a;
                    if (!ParseSheetArea(x.Attr("ref"), a)) x.Fail("a merged area of the workbook is damaged");
                    if (Sheet.GetMerges().size() >= 1000000) x.Fail("the workbook holds too many merged areas");
                    // Taken as the file has them; a single cell is no merged area.
                    if (a.Row1 != a.Row2 || a.Col1 != a.Col2) Sheet.AppendMerge(a);
                }
            }
        }
        ReadToEnd(x);
    }
    for (const auto& [id, rel] : ReadRels(Zip, Part)) {
        if (EndsWith(rel.first, "/comments")) {
            // Missing comments or a missing drawing part end the read, while a single missing
            // picture inside a drawing is only left out.
            if (!Zip.Has(rel.second)) throw ESheetError("The workbook lacks the comments of a sheet");
            ReadComments(Zip, rel.second, Sheet);
        } else if (EndsWith(rel.first, "/drawing")) {
            if (!Zip.Has(rel.second)) throw ESheetError("The workbook lacks the drawing of a sheet");
            // The slash in the tested ending matters: a type ending in "/vmlDrawing" does not end
            // in "/drawing", so it is not read as a picture drawing.
            ReadPictures(Zip, rel.second, Book, Sheet);
        } else if (!EndsWith(rel.first, "/vmlDrawing")) {
            Book.CarriesAll = false;
        }
    }
}

// Parts every writer adds and the book rebuilds on writing.
bool KnownPart(const std::string& Name) {
    static const char* prefixes[] = {"[Content_Types].xml", "_rels/", "docProps/", "xl/workbook.xml",
                                     "xl/_rels/", "xl/styles.xml", "xl/sharedStrings.xml", "xl/theme/",
                                     "xl/worksheets/sheet", "xl/worksheets/_rels/", "xl/comments",
                                     "xl/drawings/vmlDrawing", "xl/drawings/commentsDrawing", "xl/calcChain.xml",
                                     "xl/drawings/drawing", "xl/drawings/_rels/", "xl/media/"};
    // Only the start of the name is compared, so "xl/worksheets/sheet" covers
    // "xl/worksheets/sheet12.xml". Entries ending in a slash are folders and hold nothing to lose.
    for (const char* p : prefixes)
        if (Name.compare(0, std::strlen(p), p) == 0) return true;
    return Name.empty() || Name.back() == '/';
}

// The content types of the package: by part name (lower case, without the leading "/") and
// by extension.
struct TContentTypes {
    std::unordered_map<std::string, std::string> Parts, Extensions;
    // A type given for the part itself wins over the one for its extension. With neither, the
    // result is empty. Both maps have folded keys, so names are folded before the lookup.
    std::string Of(const std::string& Part) const {
        const auto p = Parts.find(TZipReader::Folded(Part));
        if (p != Parts.end()) return p->second;
        const size_t dot = Part.rfind('.');
        const auto e = dot == std::string::npos ? Extensions.end() : Extensions.find(TZipReader::Folded(Part.substr(dot + 1)));
        return e == Extensions.end() ? std::string() : e->second;
    }
};

TContentTypes ReadContentTypes(TZipReader& Zip) {
    TContentTypes types;
    const std::string name = "[Content_Types].xml";
    if (!Zip.Has(name)) return types;
    const auto doc = ParseXml(Zip.Read(name), name);
    for (auto n : Child(doc, "Types").children()) {
        if (Is(n, "Override")) {
            std::string part = n.attribute("PartName").value();
            if (!part.empty() && part[0] == '/') part.erase(0, 1);
            types.Parts[TZipReader::Folded(part)] = n.attribute("ContentType").value();
        } else if (Is(n, "Default")) {
            types.Extensions[TZipReader::Folded(n.attribute("Extension").value())] = n.attribute("ContentType").value();
        }
    }
    return types;
}

// A chart, dialog or macro sheet and every part its relationships reach, as they are; their
// relationships name their targets by part name, so that a writer can give the parts new
// names. Kept collects the names taken, in lower case.
std::shared_ptr<const TKeptSheet> ReadKeptSheet(TZipReader& Zip, const TContentTypes& Types, const std::string& RelType,
                                                const std::string& Part, std::set<std::string>& Kept) {
    auto sheet = std::make_shared<TKeptSheet>();
    sheet->RelType = RelType;
    std::vector<std::string> queue{Zip.Stored(Part)};
    std::set<std::string> seen{TZipReader::Folded(Part)};
    // The queue grows while it is walked, breadth first, and seen keeps a part from entering
    // twice, so relationships that form a circle still come to an end.
    for (size_t i = 0; i < queue.size(); ++i) {
        if (queue.size() > 10000) throw ESheetError("A chart sheet of the workbook reaches too many parts");
        TKeptPart part;
        // Copied out of the queue, since the push_back below may move its elements.
        part.Name = queue[i];
        part.ContentType = Types.Of(part.Name);
        part.Bytes = Zip.Read(part.Name);
        const size_t slash = part.Name.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : part.Name.substr(0, slash + 1);
        const std::string relsName = folder + "_rels/" + part.Name.substr(slash + 1) + ".rels";
        if (Zip.Has(relsName)) {
            Kept.insert(TZipReader::Folded(relsName));
            auto rels = ParseXml(Zip.Read(relsName), relsName);
            for (auto r : Child(rels, "Relationships").children()) {
                if (!Is(r, "Relationship") || std::strcmp(r.attribute("TargetMode").value(), "External") == 0) continue;
                const std::string target = ResolveTarget(folder, r.attribute("Target").value());
                // A target the archive lacks keeps its text as written; external ones are left
                // alone as well, as they name nothing in the package.
                if (!Zip.Has(target)) continue;
                const std::string stored = Zip.Stored(target);
                // The leading slash makes the target absolute, so it no longer depends on the
                // folder of the part that names it. From "xl/charts/", the target
                // "../media/image1.png" becomes "/xl/media/image1.png".
                r.attribute("Target").set_value(("/" + stored).c_str());
                if (seen.insert(TZipReader::Folded(stored)).second) queue.push_back(stored);
            }
            std::ostringstream out;
            // Raw format without a declared indent adds no line breaks or blanks to the
            // relationships.
            rels.save(out, "", pugi::format_raw);
            part.Rels = out.str();
        }
        Kept.insert(TZipReader::Folded(part.Name));
        sheet->Parts.push_back(std::move(part));
    }
    return sheet;
}

TSheetType SheetTypeOf(const std::string& RelType) {
    if (EndsWith(RelType, "/worksheet")) return stWorksheet;
    if (EndsWith(RelType, "/chartsheet")) return stChartsheet;
    if (EndsWith(RelType, "/dialogsheet")) return stDialogsheet;
    // Any other relationship type lands here, and its part is then kept as it is by ReadKeptSheet,
    // not read as cells.
    return stMacrosheet;
}

}  // namespace

// The order of steps matters: the workbook part gives the relationships, these give the styles and
// strings, and both lists must be complete before the first sheet, whose cells name entries in
// them. CarriesAll may be cleared at many steps and is not set back to true here.
std::unique_ptr<TSheetBook> ReadXlsxBytes(const void* Data, size_t Size) {
    auto book = std::make_unique<TSheetBook>();
    TZipReader zip(Data, Size);
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : ReadRels(zip, "")) {
        (void)id;
        // The package says which part is the workbook. The usual name set above serves files whose
        // package relationships do not tell.
        if (EndsWith(rel.first, "/officeDocument")) workbookPart = rel.second;
    }
    if (!zip.Has(workbookPart)) throw ESheetError("The file is not a workbook: it has no workbook part");
    const auto doc = ParseXml(zip.Read(workbookPart), workbookPart);
    const auto root = Child(doc, "workbook");
    if (!root) throw ESheetError("The file is not a workbook");
    // Names, protection and the like are not kept; the empty elements some writers add are.
    for (auto n : root.children())
        if ((Is(n, "definedNames") || Is(n, "workbookProtection") || Is(n, "externalReferences") ||
             Is(n, "pivotCaches")) &&
            (n.first_child() || n.first_attribute()))
            book->CarriesAll = false;
    book->Date1904 = IsTrue(Child(root, "workbookPr").attribute("date1904").value());
    const auto rels = ReadRels(zip, workbookPart);
    std::string stylesPart, stringsPart;
    for (const auto& [id, rel] : rels) {
        if (EndsWith(rel.first, "/styles")) stylesPart = rel.second;
        if (EndsWith(rel.first, "/sharedStrings")) stringsPart = rel.second;
        if (EndsWith(rel.first, "/vbaProject")) book->CarriesAll = false;
    }
    const TContentTypes types = ReadContentTypes(zip);
    std::set<std::string> kept;
    const auto styles = ReadStyles(zip, stylesPart, *book);
    const auto strings = ReadSharedStrings(zip, stringsPart, *book);
    std::set<std::string> names;
    for (auto s : Child(root, "sheets").children()) {
        if (!Is(s, "sheet")) continue;
        std::string rid;
        // The relationship id is found by its ending, whatever the prefix. "sheetId" fits neither
        // test, so the sheet's own number is not mistaken for it.
        for (auto a : s.attributes())
            if (EndsWith(a.name(), ":id") || std::strcmp(a.name(), "id") == 0) rid = a.value();
        std::string name = s.attribute("name").value();
        // The name is tested before the part is looked for, so an empty or repeated name ends the
        // read even for a sheet that would be left out.
        if (name.empty() || !names.insert(name).second) throw ESheetError("The workbook's sheet names are damaged");
        // A sheet the file lacks leaves the others readable; the book, short of it, is not
        // written back.
        const auto it = rels.find(rid);
        if (it == rels.end() || !zip.Has(it->second.second)) {
            book->Warnings.push_back("The sheet \"" + name + "\" is left out: the workbook lacks its part");
            book->CarriesAll = false;
            continue;
        }
        // The hidden state itself is not stored: the sheet is read like the others, and the book
        // is marked as not carrying everything.
        if (std::strcmp(s.attribute("state").value(), "hidden") == 0 ||
            std::strcmp(s.attribute("state").value(), "veryHidden") == 0)
            book->CarriesAll = false;
        book->Sheets.push_back(std::make_unique<TSheetData>(book.get(), name));
        TSheetData& sheet = *book->Sheets.back();
        sheet.Type = SheetTypeOf(it->second.first);
        if (sheet.Type == stWorksheet) ReadSheet(zip, it->second.second, *book, sheet, strings, styles);
        else sheet.Kept = ReadKeptSheet(zip, types, it->second.first, it->second.second, kept);
    }
    if (book->Sheets.empty())
        throw ESheetError(book->Warnings.empty() ? "The workbook has no sheet" : "The workbook lacks its sheets");
    // Looks at the archive as a whole, after the sheets, because kept is filled while chart,
    // dialog and macro sheets are read. A part that is neither known by name nor kept with one of
    // them would be lost on writing.
    for (const auto& n : zip.Names())
        if (!KnownPart(n) && !kept.count(TZipReader::Folded(n))) book->CarriesAll = false;
    return book;
}

std::string ReadSheetFileBytes(const std::string& FileName) {
    // Reads errno when called, so it must follow the failed call directly. The exception is built
    // before TClose runs, so a close that changes errno cannot alter the message.
    auto failed = [&FileName](const char* What) {
        return ESheetError("The workbook \"" + FileName + "\" cannot be " + What + ": " + std::strerror(errno));
    };
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw failed("opened");
    struct TClose {
        int Fd;
        // Closes the descriptor on each way out, including the throw below and a failed allocation
        // in append.
        ~TClose() { ::close(Fd); }
    } close{fd};
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read before any byte has come. That is no failure, so the
        // read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw failed("read");
        // The end is known by a read of 0 bytes and not by a size asked for beforehand, so short
        // reads and a file that changes in length are handled alike.
        if (n == 0) break;
        bytes.append(buffer, size_t(n));
    }
    return bytes;
}

std::unique_ptr<TSheetBook> ReadXlsxFile(const std::string& FileName) {
    // The whole file stays in this string until the book is complete, because the zip reader works
    // on these bytes in place.
    const std::string bytes = ReadSheetFileBytes(FileName);
    return ReadXlsxBytes(bytes.data(), bytes.size());
}

}  // namespace tarvex
