// Windows metafiles, the 16-bit format before enhanced metafiles, for the records that
// drawing uses: reading plays their records into a metafile DC (so they become enhanced
// records); writing turns enhanced records back into them, in the frame's pixels.
#include <algorithm>
#include <cmath>

#include "MetafileInternal.h"
#include "../rtl/Strings.h"

namespace tarvex {

using namespace gdi;

namespace {

// Converts metafiles between the 16-bit and the enhanced format. SetWinMetaFileBits scans the
// records once for the starting window, opens an enhanced metafile DC with a frame of that size,
// and scans again, handing each record to TWmfPlay::Play, which maps coordinates itself and calls
// ordinary drawing functions. GetWinMetaFileBits walks enhanced records, moves their coordinates
// to the frame's corner and has TWmfWriter collect words until Finish adds the header. A 16-bit
// create record does not name its object's number, so TWmfPlay::Store and TWmfWriter::NewObject
// must both hand out the lowest free one, or later selections would reach the wrong object.
enum : uint16_t {
    META_EOF = 0x0000, META_SAVEDC = 0x001E, META_REALIZEPALETTE = 0x0035, META_SETBKMODE = 0x0102,
    META_SETMAPMODE = 0x0103, META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106,
    META_SETSTRETCHBLTMODE = 0x0107, META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E, META_DELETEOBJECT = 0x01F0, META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_LINETO = 0x0213, META_MOVETO = 0x0214,
    META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324, META_POLYLINE = 0x0325, META_EXCLUDECLIPRECT = 0x0415,
    META_INTERSECTCLIPRECT = 0x0416, META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F,
    META_TEXTOUT = 0x0521, META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C, META_PATBLT = 0x061D,
    META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41, META_STRETCHDIB = 0x0F43,
    // Records other writers make and the reader maps or draws.
    META_SETVIEWPORTORG = 0x020D, META_SETVIEWPORTEXT = 0x020E, META_OFFSETWINDOWORG = 0x020F,
    META_OFFSETVIEWPORTORG = 0x0211, META_SCALEWINDOWEXT = 0x0410, META_SCALEVIEWPORTEXT = 0x0412,
    META_ARC = 0x0817, META_PIE = 0x081A, META_CHORD = 0x0830
};

// --- Reading ------------------------------------------------------------------------------

class TWmfReader {
public:
    // The bytes are not copied and have to outlive the reader. Positions are given in 16-bit
    // words, sizes in bytes.
    TWmfReader(const uint8_t* P, size_t N) : FP(P), FN(N) {}
    size_t Size() const { return FN; }
    int16_t S(size_t Word) const { return int16_t(U(Word)); }
    // A word past the end reads as 0, so a record that is too short plays with zeros and does not
    // run into the next one. The low byte comes first: 2C 01 is 300.
    uint16_t U(size_t Word) const {
        if (Word * 2 + 2 > FN) return 0;
        return uint16_t(FP[Word * 2] | (FP[Word * 2 + 1] << 8));
    }
    uint32_t U32(size_t Word) const { return uint32_t(U(Word)) | (uint32_t(U(Word + 1)) << 16); }
    // N is in bytes. The room left is found by subtraction, so a large N cannot wrap the test;
    // null means the range does not fit whole.
    const uint8_t* Bytes(size_t Word, size_t N) const { return Word * 2 <= FN && N <= FN - Word * 2 ? FP + Word * 2 : nullptr; }

private:
    const uint8_t* FP;
    size_t FN;
};

// The picture's window (origin and extents, in its logical units) and the viewport it maps
// onto, in the pixels of the picture's frame: the first window fills the frame.
struct TWmfMap {
    // Scalable from the start, so extent records take effect in a picture that sets no map mode.
    int Mode = MM_ANISOTROPIC;
    // The window extents must stay other than 0, because TWmfPlay::Remap divides by them.
    double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
    double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
};

// What a saved DC brings back besides its own state.
struct TWmfState {
    TWmfMap M;
    uint8_t Charset = DEFAULT_CHARSET;
};

// Carries what lasts from one record to the next: mapping, object table, save stack and character
// set. The mapping is applied here and not set on DC, so the recorded calls already hold frame
// pixels.
struct TWmfPlay {
    HDC DC;
    TWmfMap M;
    // Grows and shrinks together with the DC's own save stack; Play skips a restore that would go
    // deeper than this one.
    std::vector<TWmfState> Saved;
    // The index is the picture's object number. Null marks a free slot, which the next created
    // object takes.
    std::vector<HGDIOBJ> Objects;
    uint8_t Charset = DEFAULT_CHARSET;  // of the font selected, which text bytes are read in
    // Pixels per logical unit, derived from M. They are stale after a change of mode or extents
    // until Remap runs; a change of origin does not touch them.
    double Sx = 1, Sy = 1;
    double PxPerMm = 96 / 25.4;  // of the device the picture is recorded for
    // In isotropic mode both axes take the smaller scale but keep their own direction: a viewport
    // of 200 by -100 on a window of 100 by 100 gives 2 and -1, which become 1 and -1.
    void Remap() {
        Sx = M.VpExtX / M.WinExtX;
        Sy = M.VpExtY / M.WinExtY;
        if (M.Mode == MM_ISOTROPIC) {
            const double m = std::min(std::abs(Sx), std::abs(Sy));
            Sx = std::copysign(m, Sx);
            Sy = std::copysign(m, Sy);
        }
    }
    bool Scalable() const { return M.Mode == MM_ISOTROPIC || M.Mode == MM_ANISOTROPIC; }
    // Kept where sums of them stay within int, whatever the extents make of 16-bit values.
    static int Round(double V) {
        constexpr double kLimit = 1 << 29;
        // Halves go upwards on both sides of zero, 2.5 to 3 and -2.5 to -2, so a shape does not
        // change size when it is moved across the origin.
        return V >= -kLimit && V <= kLimit ? int(std::floor(V + 0.5)) : V > 0 ? int(kLimit) : -int(kLimit);
    }
    // With a window origin of 100, a scale of 0.5 and a viewport origin of 10, the coordinate 300
    // lands on (300 - 100) * 0.5 + 10 = 110.
    int X(int V) const { return Round((V - M.WinOrgX) * Sx + M.VpOrgX); }
    int Y(int V) const { return Round((V - M.WinOrgY) * Sy + M.VpOrgY); }
    // Lengths, signed as the axes run.
    int W(int V) const { return Round(V * Sx); }
    int H(int V) const { return Round(V * Sy); }
    // An extent record's new values, when both are usable.
    bool Extent(double& EX, double& EY, double X, double Y) {
        if (X == 0 || Y == 0 || !std::isfinite(X) || !std::isfinite(Y) || std::abs(X) > 1e9 || std::abs(Y) > 1e9 ||
            std::abs(X) < 1e-9 || std::abs(Y) < 1e-9)
            return false;
        // Both values are written together or not at all, so a refused record leaves the earlier
        // pair and its scales in force.
        EX = X;
        EY = Y;
        Remap();
        return true;
    }

    // Takes the lowest free slot: with 0, 1 and 2 filled and 1 deleted, the next object becomes 1.
    // When the table is full the object is destroyed here, since nothing else would hold its
    // handle.
    void Store(HGDIOBJ O) {
        for (auto& slot : Objects)
            if (!slot) {
                slot = O;
                return;
            }
        if (Objects.size() < 65535) Objects.push_back(O);
        else if (O) DeleteObject(O);
    }

    // Parameters of one record, in words after the 3-word record head.
    void Play(uint16_t Fn, const TWmfReader& P) {
        // The number of parameter words. Cases with a fixed layout may leave it unread and rely on
        // zeros past the end; those that size an array by a count from the record compare with it
        // first.
        const size_t n = P.Size() / 2;
        switch (Fn) {
            case META_SETBKMODE: SetBkMode(DC, P.S(0)); break;
            case META_SETROP2: SetROP2(DC, P.S(0)); break;
            case META_SETPOLYFILLMODE: SetPolyFillMode(DC, P.S(0)); break;
            case META_SETSTRETCHBLTMODE: SetStretchBltMode(DC, P.S(0)); break;
            case META_SETTEXTALIGN: SetTextAlign(DC, P.U(0)); break;
            case META_SETBKCOLOR: SetBkColor(DC, P.U32(0)); break;
            case META_SETTEXTCOLOR: SetTextColor(DC, P.U32(0)); break;
            case META_SAVEDC:
                SaveDC(DC);
                // The mapping and character set live outside the DC, so SaveDC alone would not
                // bring them back.
                Saved.push_back({M, Charset});
                break;
            case META_RESTOREDC: {
                // A negative number counts back from the latest save; anything else is handled as
                // -1. With five saves, -2 brings back entry 3 and drops entries 3 and 4.
                const int rel = P.S(0) < 0 ? P.S(0) : -1;
                // A restore deeper than the stack is skipped on both sides, which keeps Saved
                // level with the DC.
                if (size_t(-rel) > Saved.size()) break;
                RestoreDC(DC, rel);
                M = Saved[Saved.size() - size_t(-rel)].M;
                Charset = Saved[Saved.size() - size_t(-rel)].Charset;
                // The entries may go only after M and Charset have been taken from them. Remap
                // then rebuilds the scales, which are not saved.
                Saved.resize(Saved.size() - size_t(-rel));
                Remap();
                break;
            }
            case META_SETMAPMODE: {
                const int mode = P.S(0);
                // Fixed units are their size on the recording device, y growing upwards; the
                // scalable modes keep the extents they find. MM_TEXT leaves the window mapping
                // as it did: in a picture played into a rectangle a pixel has no size of its own.
                if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
                    M.Mode = mode;
                } else if (const double per = FixedUnitsPerMm(mode); per > 0 && mode != MM_ISOTROPIC) {
                    M.Mode = mode;
                    // Units per millimetre against pixels per millimetre makes the scale pixels
                    // per unit: 10 units to the millimetre at 96 dpi give 3.78 / 10 = 0.378. The
                    // negative viewport height turns y upwards.
                    M.WinExtX = M.WinExtY = per;
                    M.VpExtX = PxPerMm;
                    M.VpExtY = -PxPerMm;
                }
                Remap();
                break;
            }
            case META_SETWINDOWORG:
                // Fixed parameters are stored last argument first, so y is in word 0 and x in word
                // 1. The same order holds in the cases below unless noted.
                M.WinOrgX = P.S(1);
                M.WinOrgY = P.S(0);
                break;
            case META_SETVIEWPORTORG:
                M.VpOrgX = P.S(1);
                M.VpOrgY = P.S(0);
                break;
            case META_OFFSETWINDOWORG:
                M.WinOrgX += P.S(1);
                M.WinOrgY += P.S(0);
                break;
            case META_OFFSETVIEWPORTORG:
                M.VpOrgX += P.S(1);
                M.VpOrgY += P.S(0);
                break;
            // Extents are the fixed modes' own.
            case META_SETWINDOWEXT:
                if (Scalable()) Extent(M.WinExtX, M.WinExtY, P.S(1), P.S(0));
                break;
            case META_SETVIEWPORTEXT:
                if (Scalable()) Extent(M.VpExtX, M.VpExtY, P.S(1), P.S(0));
                break;
            case META_SCALEWINDOWEXT:
            case META_SCALEVIEWPORTEXT: {
                // Each denominator comes before its numerator, y before x. An extent of 100 scaled
                // by 3 / 2 becomes 150; the extents are doubles, so repeated scaling keeps its
                // fractions.
                const int yd = P.S(0), yn = P.S(1), xd = P.S(2), xn = P.S(3);
                if (n < 4 || xd == 0 || yd == 0 || !Scalable()) break;
                // References into M, so Extent changes whichever pair the record names.
                double& ex = Fn == META_SCALEWINDOWEXT ? M.WinExtX : M.VpExtX;
                double& ey = Fn == META_SCALEWINDOWEXT ? M.WinExtY : M.VpExtY;
                Extent(ex, ey, ex * xn / xd, ey * yn / yd);
                break;
            }
            case META_ARC:
            case META_PIE:
            case META_CHORD: {
                if (n < 8) break;
                auto fn = Fn == META_ARC ? Arc : Fn == META_PIE ? Pie : Chord;
                // Words 7 to 4 hold the left, top, right and bottom of the bounding box, words 3
                // and 2 the start point and words 1 and 0 the end point.
                fn(DC, X(P.S(7)), Y(P.S(6)), X(P.S(5)), Y(P.S(4)), X(P.S(3)), Y(P.S(2)), X(P.S(1)), Y(P.S(0)));
                break;
            }
            case META_MOVETO: MoveToEx(DC, X(P.S(1)), Y(P.S(0)), nullptr); break;
            case META_LINETO: LineTo(DC, X(P.S(1)), Y(P.S(0))); break;
            // The colour fills words 0 and 1, which moves the point to words 2 and 3.
            case META_SETPIXEL: SetPixelV(DC, X(P.S(3)), Y(P.S(2)), P.U32(0)); break;
            case META_RECTANGLE: Rectangle(DC, X(P.S(3)), Y(P.S(2)), X(P.S(1)), Y(P.S(0))); break;
            case META_ELLIPSE: Ellipse(DC, X(P.S(3)), Y(P.S(2)), X(P.S(1)), Y(P.S(0))); break;
            case META_ROUNDRECT:
                // The corner sizes are lengths: they take the scale without the origin, and lose
                // the sign that a flipped axis gives them.
                RoundRect(DC, X(P.S(5)), Y(P.S(4)), X(P.S(3)), Y(P.S(2)), std::abs(W(P.S(1))), std::abs(H(P.S(0))));
                break;
            case META_INTERSECTCLIPRECT:
            case META_EXCLUDECLIPRECT: {
                int l = X(P.S(3)), t = Y(P.S(2)), r = X(P.S(1)), b = Y(P.S(0));
                if (Fn == META_INTERSECTCLIPRECT) IntersectClipRect(DC, l, t, r, b);
                else ExcludeClipRect(DC, l, t, r, b);
                break;
            }
            case META_POLYGON:
            case META_POLYLINE: {
                const size_t k = P.U(0);
                // The count comes from the record, so it is compared with the words present before
                // the points are allocated.
                if (k < 2 || 1 + 2 * k > n) break;
                std::vector<POINT> pts(k);
                // Points in an array stand x first, unlike the fixed parameters.
                for (size_t i = 0; i < k; ++i) pts[i] = {X(P.S(1 + 2 * i)), Y(P.S(2 + 2 * i))};
                if (Fn == META_POLYGON) Polygon(DC, pts.data(), int(k));
                else Polyline(DC, pts.data(), int(k));
                break;
            }
            case META_POLYPOLYGON: {
                const size_t polys = P.U(0);
                if (polys == 0 || 1 + polys > n) break;
                std::vector<int> counts(polys);
                size_t total = 0;
                // The counts come first and the points of all polygons follow in one list. Counts
                // of 4 and 3 need 1 + 2 + 2 * 7 = 17 words, which is tested before the point array
                // is made.
                for (size_t i = 0; i < polys; ++i) total += size_t(counts[i] = P.U(1 + i));
                if (1 + polys + 2 * total > n) break;
                std::vector<POINT> pts(total);
                for (size_t i = 0; i < total; ++i) pts[i] = {X(P.S(1 + polys + 2 * i)), Y(P.S(2 + polys + 2 * i))};
                PolyPolygon(DC, pts.data(), counts.data(), int(polys));
                break;
            }
            // The width is stored as a point whose y, in word 2, goes unread; the colour therefore
            // starts at word 3.
            case META_CREATEPENINDIRECT:
                // A pen of width 0 or 1 stays one pixel; wider ones scale with the picture.
                if (n >= 5) Store(CreatePen(P.S(0), P.S(1) <= 1 ? P.S(1) : std::max(1, std::abs(W(P.S(1)))), P.U32(3)));
                break;
            case META_CREATEBRUSHINDIRECT: {
                if (n < 4) break;
                LOGBRUSH lb{P.U(0), P.U32(1), P.U(3)};
                // Other styles need a pattern or bitmap that this record does not carry, so they
                // fall back to a solid brush of the record's colour.
                if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED) lb.lbStyle = BS_SOLID;
                Store(CreateBrushIndirect(&lb));
                break;
            }
            case META_CREATEFONTINDIRECT: {
                // Nine words are the five numbers and the eight flag bytes. Past this test b
                // cannot be null, and P.Size() - 18 cannot wrap below zero.
                if (n < 9) break;
                LOGFONTW lf{};
                lf.lfHeight = P.S(0);
                lf.lfWidth = P.S(1);
                lf.lfEscapement = P.S(2);
                lf.lfOrientation = P.S(3);
                lf.lfWeight = P.S(4);
                const uint8_t* b = P.Bytes(5, 8);
                lf.lfItalic = b[0];
                lf.lfUnderline = b[1];
                lf.lfStrikeOut = b[2];
                lf.lfCharSet = b[3];
                lf.lfPitchAndFamily = b[7];
                // The face name may be shorter than its 32 bytes: it ends at the first zero byte
                // or with the record.
                const size_t faceBytes = std::min<size_t>(32, P.Size() - 18);
                const uint8_t* face = P.Bytes(9, faceBytes);
                std::string a;
                for (size_t i = 0; face && i < faceBytes && face[i]; ++i) a.push_back(char(face[i]));
                std::u16string w = MetafileAnsiText(lf.lfCharSet, a);
                // The structure starts zeroed and at most LF_FACESIZE - 1 characters are copied,
                // so the name stays terminated.
                std::copy_n(w.begin(), std::min<size_t>(w.size(), LF_FACESIZE - 1), lf.lfFaceName);
                // A height of 0 asks for the default size and stays 0, while a small one must not
                // be rounded to it. The sign tells em height from cell height and is put back
                // after scaling: -12 at a scale of 1.5 becomes -18.
                if (lf.lfHeight) {
                    const int h = std::max(1, std::min(std::abs(H(lf.lfHeight)), 1 << 16));
                    lf.lfHeight = lf.lfHeight < 0 ? -h : h;
                }
                // A width of 0 leaves the proportions to the font, so it is not raised to 1 like a
                // narrow one.
                if (lf.lfWidth) lf.lfWidth = std::max(1, std::min(std::abs(W(lf.lfWidth)), 1 << 16));
                Store(CreateFontIndirectW(&lf));
                break;
            }
            case META_SELECTOBJECT: {
                const size_t ix = P.U(0);
                // A number without an object leaves the current selection as it is.
                if (ix >= Objects.size() || !Objects[ix]) break;
                SelectObject(DC, Objects[ix]);
                // Text records hold bytes without naming their character set, so the set is noted
                // when a font is selected. Pens and brushes leave it alone.
                if (LOGFONTW lf; GetObjectType(Objects[ix]) == OBJ_FONT && GetObjectW(Objects[ix], sizeof lf, &lf))
                    Charset = lf.lfCharSet;
                break;
            }
            case META_DELETEOBJECT: {
                const size_t ix = P.U(0);
                if (ix < Objects.size() && Objects[ix]) {
                    DeleteObject(Objects[ix]);
                    // Frees the number for Store, and keeps the clean-up in SetWinMetaFileBits
                    // from deleting the handle a second time.
                    Objects[ix] = nullptr;
                }
                break;
            }
            case META_TEXTOUT: {
                // The text is padded to whole words and the position follows it: 5 bytes fill
                // words 1 to 3, so y is word 4 and x word 5.
                const size_t len = P.U(0), words = (len + 1) / 2;
                if (1 + words + 2 > n) break;
                const uint8_t* s = P.Bytes(1, len);
                std::u16string w = MetafileAnsiText(Charset, std::string_view(reinterpret_cast<const char*>(s), len));
                // The count is that of the converted text, which can be smaller than len where two
                // bytes make one character.
                TextOutW(DC, X(P.S(2 + words)), Y(P.S(1 + words)), w.c_str(), int(w.size()));
                break;
            }
            case META_EXTTEXTOUT: {
                if (n < 4) break;
                const int y = P.S(0), x = P.S(1);
                const size_t len = P.U(2);
                const UINT opts = P.U(3);
                size_t at = 4;
                RECT rc{};
                // The rectangle is in the record only when one of these options is set; it then
                // takes words 4 to 7 and the text starts at word 8 and not at 4.
                const bool hasRect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
                if (hasRect) {
                    if (n < 8) break;
                    // The rectangle stands in natural order, left, top, right, bottom, not
                    // reversed like other parameters.
                    rc = {X(P.S(4)), Y(P.S(5)), X(P.S(6)), Y(P.S(7))};
                    at = 8;
                }
                const uint8_t* s = P.Bytes(at, len);
                if (!s) break;
                std::u16string w = MetafileAnsiText(Charset, std::string_view(reinterpret_cast<const char*>(s), len));
                // With null for the distances the characters are spaced by the selected font.
                ExtTextOutW(DC, X(x), Y(y), opts & (ETO_OPAQUE | ETO_CLIPPED), hasRect ? &rc : nullptr, w.c_str(),
                            UINT(w.size()), nullptr);
                break;
            }
            case META_PATBLT:
                if (n >= 6) PatBlt(DC, X(P.S(5)), Y(P.S(4)), W(P.S(3)), H(P.S(2)), P.U32(0));
                break;
            case META_STRETCHDIB:
            case META_DIBSTRETCHBLT: {
                const bool stretchDib = Fn == META_STRETCHDIB;
                // The two records differ by one word, the colour usage after the raster operation;
                // o moves the later fields by the same step.
                const size_t head = stretchDib ? 11 : 10;
                if (n <= head) break;
                const DWORD rop = P.U32(0);
                const size_t o = stretchDib ? 3 : 2;
                // The source rectangle is in the bitmap's own pixels and is passed on unmapped;
                // only the destination goes through the picture's mapping.
                const int sh = P.S(o), sw = P.S(o + 1), sy = P.S(o + 2), sx = P.S(o + 3);
                const int dh = P.S(o + 4), dw = P.S(o + 5), dy = P.S(o + 6), dx = P.S(o + 7);
                const size_t dibBytes = P.Size() - head * 2;
                const uint8_t* dib = P.Bytes(head, dibBytes);
                if (!dib || dibBytes < 40) break;
                TRecordReader r(dib, dibBytes);
                const uint32_t hs = r.U32(0);
                const int bw = r.I32(4), bh = r.I32(8), bpp = r.U16(14);
                // The height may be negative, for rows stored from the top down. Its size is taken
                // in 64 bits, because the lowest int has no positive counterpart, and the limit on
                // the product also keeps the sizes below from overflowing.
                if (hs < 40 || hs > dibBytes || bw <= 0 || bh == 0 || int64_t(bw) * std::abs(int64_t(bh)) > (1 << 26))
                    break;
                if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) break;
                const uint32_t used = r.U32(32);
                // A count of 0 means the full table, 256 colours at 8 bits per pixel; a count
                // above that is cut to it. Above 8 bits no table is reckoned with.
                const size_t colors = bpp <= 8 ? (used ? std::min<size_t>(used, size_t(1) << bpp) : size_t(1) << bpp) : 0;
                // Bit-field DIBs keep their three colour masks where the colour table would be.
                const size_t masks = r.U32(16) == BI_BITFIELDS ? 12 : 0;
                const size_t bitsAt = hs + colors * 4 + masks;
                // Rows are padded to 32 bits: 5 pixels at 24 bits are 120 bits, which take 4 units
                // or 16 bytes.
                const size_t need = size_t(((int64_t(bw) * bpp + 31) / 32) * 4) * size_t(std::abs(bh));
                // Subtracting on the right, after bitsAt is known to fit, keeps the sum from
                // wrapping.
                if (bitsAt > dibBytes || need > dibBytes - bitsAt) break;
                // Records are only 2-byte aligned: the header and colours go to aligned memory.
                std::vector<uint32_t> info((bitsAt + 3) / 4, 0);
                std::memcpy(info.data(), dib, bitsAt);
                StretchDIBits(DC, X(dx), Y(dy), W(dw), H(dh), sx, sy, sw, sh, dib + bitsAt,
                              reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, rop);
                break;
            }
            // Records without a case are passed over, and the rest of the picture still plays.
            default: break;
        }
    }
};

// --- Writing ------------------------------------------------------------------------------

class TWmfWriter {
public:
    // For short records: the size, which counts the three head words too, goes into its low word
    // and the high one is 0. Values are cut to 16 bits, so -3 is stored as FFFD and read back as
    // -3; a colour has to be handed in as two halves.
    void Rec(uint16_t Fn, std::initializer_list<int> Words) {
        Out.push_back(uint16_t(3 + Words.size()));
        Out.push_back(0);
        Out.push_back(Fn);
        for (int w : Words) Out.push_back(uint16_t(w));
        MaxRecord = std::max<uint32_t>(MaxRecord, uint32_t(3 + Words.size()));
    }
    // For records of open length, whose size can need both words: 70000 words of data make 70003,
    // stored as 1173 and then 1 in hexadecimal.
    void RecWords(uint16_t Fn, const std::vector<uint16_t>& Words) {
        const uint32_t size = uint32_t(3 + Words.size());
        Out.push_back(uint16_t(size & 0xFFFF));
        Out.push_back(uint16_t(size >> 16));
        Out.push_back(Fn);
        Out.insert(Out.end(), Words.begin(), Words.end());
        MaxRecord = std::max(MaxRecord, size);
    }
    // Gives the number that the player will give to the same object. A create record and its call
    // to this therefore belong together, one for one and in the same order.
    int NewObject() {
        for (size_t i = 0; i < Used.size(); ++i)
            if (!Used[i]) {
                Used[i] = true;
                return int(i);
            }
        Used.push_back(true);
        return int(Used.size() - 1);
    }
    std::vector<uint8_t> Finish() {
        // The end record goes in first, so that the total below counts it.
        Rec(META_EOF, {});
        std::vector<uint8_t> b;
        auto w16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
        const uint32_t words = uint32_t(9 + Out.size());
        // The header is nine words: type 1, its own length in words, the version, the total
        // length, the number of object slots, the largest record and a closing 0.
        w16(1);
        w16(9);
        w16(0x300);
        w16(uint16_t(words & 0xFFFF));
        w16(uint16_t(words >> 16));
        // Used does not shrink when an object is deleted, so its size is the greatest number of
        // slots in use at one time.
        w16(uint16_t(std::min<size_t>(Used.size(), 0xFFFF)));
        w16(uint16_t(MaxRecord & 0xFFFF));
        w16(uint16_t(MaxRecord >> 16));
        w16(0);
        for (uint16_t v : Out) w16(v);
        return b;
    }
    std::vector<uint16_t> Out;
    // One flag for each object number; a cleared flag lets NewObject hand the number out again.
    std::vector<bool> Used;
    // Starts at 3 words, the size of a record without parameters.
    uint32_t MaxRecord = 3;
};

// Records whose coordinates are read through the window when they are played.
bool PlacesInWindow(uint16_t Fn) {
    // The first record of this kind ends the search for the starting window in SetWinMetaFileBits:
    // window records after it belong to a picture already begun. Records that set modes or create
    // objects do not end it.
    switch (Fn) {
        case META_MOVETO: case META_LINETO: case META_SETPIXEL: case META_RECTANGLE: case META_ELLIPSE:
        case META_ROUNDRECT: case META_ARC: case META_PIE: case META_CHORD: case META_POLYGON: case META_POLYLINE:
        case META_POLYPOLYGON: case META_TEXTOUT: case META_EXTTEXTOUT: case META_PATBLT: case META_STRETCHDIB:
        case META_DIBSTRETCHBLT: case META_INTERSECTCLIPRECT: case META_EXCLUDECLIPRECT:
            return true;
        default:
            return false;
    }
}

// Holds a value at the limit where a plain cast would wrap to the other side: 40000 becomes 32767,
// not -25536.
int16_t Clamp16(double V) { return V >= -32768.0 && V <= 32767.0 ? int16_t(std::lround(V)) : V > 0 ? 32767 : -32768; }

// The low byte comes first and an odd last byte is filled up with zero: 41 42 43 becomes 4241 and
// 0043.
std::vector<uint16_t> Bytes16(const uint8_t* P, size_t N) {
    std::vector<uint16_t> w((N + 1) / 2, 0);
    for (size_t i = 0; i < N; ++i) w[i / 2] |= uint16_t(P[i]) << (8 * (i % 2));
    return w;
}

}  // namespace

// Answers null when the header is refused or the DC cannot be made. A record that is broken ends
// the reading, and what was played before it is kept.
HENHMETAFILE SetWinMetaFileBits(UINT Size, const uint8_t* Data, HDC Ref, const METAFILEPICT* Pict) {
    // 18 bytes are the nine header words; the records start right behind them.
    if (!Data || Size < 18) return nullptr;
    TWmfReader head(Data, Size);
    const uint16_t type = head.U(0), headerWords = head.U(1);
    if ((type != 1 && type != 2) || headerWords != 9) return nullptr;
    // The window the picture is drawn in: the origin and extent standing when the first
    // thing is placed (a later record replaces an earlier one, as players do; a fixed map
    // mode keeps its own extents), else the extents the caller gives.
    TPoint org{}, ext{Pict && Pict->xExt ? int(Pict->xExt) : 0, Pict && Pict->yExt ? int(Pict->yExt) : 0};
    // Follows the map mode as Play will, so an extent set under a fixed mode is not taken for the
    // window.
    bool scalable = true;
    for (size_t at = 18; at + 6 <= Size;) {
        TWmfReader r(Data + at, Size - at);
        const uint32_t words = r.U32(0);
        const uint16_t fn = r.U(2);
        // A size below 3 could not hold the record's head, and 0 would keep the loop in place.
        // Doubling in 64 bits keeps a huge size from wrapping past the test.
        if (words < 3 || uint64_t(words) * 2 > Size - at) break;
        if (fn == META_EOF || PlacesInWindow(fn)) break;
        if (fn == META_SETMAPMODE && words >= 4) {
            const int mode = r.S(3);
            if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) scalable = true;
            else if (FixedUnitsPerMm(mode) > 0) scalable = false;
        }
        if (fn == META_SETWINDOWORG && words >= 5) org = {r.S(4), r.S(3)};
        // This reader still has the three head words in front, so parameter 0 is word 3. An extent
        // with a zero side is passed over, as TWmfPlay::Extent does.
        if (fn == META_SETWINDOWEXT && words >= 5 && scalable && r.S(4) != 0 && r.S(3) != 0) ext = {r.S(4), r.S(3)};
        at += size_t(words) * 2;
    }
    // Fallback when neither the records nor the caller give a size.
    if (ext.X == 0) ext.X = 1000;
    if (ext.Y == 0) ext.Y = 1000;
    int dpi = 96;
    if (TDC* r = DCOf(Ref)) dpi = r->DpiX;
    // The frame is measured in hundredths of a millimetre, 2540 to the inch, with one window unit
    // to a pixel: an extent of 960 at 96 dpi gives 25400, or 254 mm.
    RECT frame{0, 0, int(std::lround(std::abs(ext.X) * 2540.0 / dpi)), int(std::lround(std::abs(ext.Y) * 2540.0 / dpi))};
    HDC dc = CreateEnhMetaFileW(Ref, nullptr, &frame, nullptr);
    if (!dc) return nullptr;
    // The first window fills the frame; a window with a negative extent is flipped, its
    // origin staying at the frame's edge.
    TWmfPlay play{dc, {}, {}, {}};
    play.M.WinOrgX = org.X;
    play.M.WinOrgY = org.Y;
    play.M.WinExtX = ext.X;
    play.M.WinExtY = ext.Y;
    play.M.VpExtX = std::abs(ext.X);
    play.M.VpExtY = std::abs(ext.Y);
    play.PxPerMm = dpi / 25.4;
    // The fields were set directly, so the scales have to be worked out here. They start at 1, or
    // -1 on an axis with a negative extent.
    play.Remap();
    // The second pass plays the window records too; the ones already used for the frame set the
    // same values again.
    for (size_t at = 18; at + 6 <= Size;) {
        TWmfReader r(Data + at, Size - at);
        const uint32_t words = r.U32(0);
        const uint16_t fn = r.U(2);
        if (words < 3 || uint64_t(words) * 2 > Size - at || fn == META_EOF) break;
        // The reader handed on covers this record's parameters alone, so reads past them give 0
        // and not words of the next record.
        play.Play(fn, TWmfReader(Data + at + 6, size_t(words) * 2 - 6));
        at += size_t(words) * 2;
    }
    // Stock objects take the place of the picture's own, so that none of those is still selected
    // when it is deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ o : play.Objects)
        if (o) DeleteObject(o);
    return CloseEnhMetaFile(dc);
}

// A null Buffer asks for the size in bytes; 0 means a bad handle or a Buffer that is too small.
// The last two arguments have no influence on the result.
UINT GetWinMetaFileBits(HENHMETAFILE H, UINT Size, uint8_t* Buffer, int, HDC) {
    TEnhMetaObj* m = MetaOf(H);
    if (!m) return 0;
    const ENHMETAHEADER& h = m->Header();
    // A hundred times the device's millimetres is its size in the frame's units, so frame * pixels
    // / size gives pixels: 1000 on a device of 1920 pixels and 508 mm is 1000 * 1920 / 50800 =
    // 37.8. At least 1 is used, to avoid dividing by zero.
    const double mmx = std::max<int32_t>(h.szlMillimeters.cx, 1) * 100.0;
    const double mmy = std::max<int32_t>(h.szlMillimeters.cy, 1) * 100.0;
    // In doubles: a header's frame and device sizes can be anything a file holds.
    const double fl = double(h.rclFrame.left) * h.szlDevice.cx / mmx, ft = double(h.rclFrame.top) * h.szlDevice.cy / mmy;
    const double fw = (double(h.rclFrame.right) - h.rclFrame.left) * h.szlDevice.cx / mmx;
    const double fh = (double(h.rclFrame.bottom) - h.rclFrame.top) * h.szlDevice.cy / mmy;
    TWmfWriter w;
    // The window starts at 0, 0 because X and Y below already take the frame's corner off each
    // coordinate.
    w.Rec(META_SETWINDOWORG, {0, 0});
    w.Rec(META_SETWINDOWEXT, {Clamp16(fh), Clamp16(fw)});
    // The enhanced file's viewport and window origins at this point of the walk. They are worked
    // into the coordinates as these are written, so no further origin records go out.
    TPoint vp{}, win{};
    // These two and savedCharsets are pushed and cut together; their common length is the save
    // depth.
    std::vector<TPoint> savedVp, savedWin;
    std::unordered_map<uint32_t, int> objects;  // metafile index (or stock | flag) -> WMF index
    // Text goes out in the code page of the selected font's character set, as it is read.
    std::unordered_map<uint32_t, uint8_t> fontCharsets;  // metafile index (or stock | flag) -> set
    uint8_t charset = DEFAULT_CHARSET;
    std::vector<uint8_t> savedCharsets;
    // With a window origin of 100, a viewport origin of 20 and a frame starting at 37.8, the
    // coordinate 150 becomes 32.2 and is written as 32.
    auto X = [&](double V) { return int(Clamp16(V - win.X + vp.X - fl)); };
    auto Y = [&](double V) { return int(Clamp16(V - win.Y + vp.Y - ft)); };
    // The 16-bit format has no stock objects, so the first use of one writes a create record with
    // the same look. Its number is kept under the flagged index, and later uses find it there.
    auto stockObject = [&](uint32_t ix) -> int {
        auto it = objects.find(ix);
        if (it != objects.end()) return it->second;
        // The number is taken before the record is written, so each branch below has to write
        // exactly one create record.
        int o = w.NewObject();
        LOGBRUSH lb{};
        LOGPEN lp{};
        HGDIOBJ s = GetStockObject(int(ix & ~kStockFlag));
        switch (GetObjectType(s)) {
            case OBJ_BRUSH:
                GetObjectW(s, sizeof lb, &lb);
                w.Rec(META_CREATEBRUSHINDIRECT, {int(lb.lbStyle), int(lb.lbColor & 0xFFFF), int(lb.lbColor >> 16), 0});
                break;
            case OBJ_PEN:
                GetObjectW(s, sizeof lp, &lp);
                w.Rec(META_CREATEPENINDIRECT, {int(lp.lopnStyle), 0, 0, int(lp.lopnColor & 0xFFFF), int(lp.lopnColor >> 16)});
                break;
            default: {
                // Nine words of numbers and flags, then 16 words for the 32-byte face. The
                // character set is the fourth flag byte, which is the high half of word 6.
                std::vector<uint16_t> f(9 + 16, 0);
                f[0] = uint16_t(-12);
                f[4] = 400;
                f[6] = DEFAULT_CHARSET << 8;
                fontCharsets[ix] = DEFAULT_CHARSET;
                std::string face = WideToAnsi(u"宋体");
                std::vector<uint16_t> fw16 = Bytes16(reinterpret_cast<const uint8_t*>(face.data()), face.size());
                std::copy(fw16.begin(), fw16.end(), f.begin() + 9);
                w.RecWords(META_CREATEFONTINDIRECT, f);
                break;
            }
        }
        objects[ix] = o;
        return o;
    };
    const uint8_t* data = m->Bits.data();
    for (size_t at = h.nSize; at + 8 <= h.nBytes;) {
        TRecordReader head(data + at, h.nBytes - at);
        const uint32_t type = head.U32(0), size = head.U32(4);
        // A size below 8 could not hold the type and size fields, and 0 would stall the walk.
        // Stopping here keeps the records already converted.
        if (size < 8 || size > h.nBytes - at || type == EMR_EOF) break;
        // Limited to this record, so a read past its end does not reach the next one. Offsets in
        // the cases count from the type field, and parameters start at 8.
        TRecordReader R(data + at, size);
        // Moved on before the switch, so a case that breaks early simply drops its record.
        at += size;
        switch (type) {
            case EMR_SETWINDOWORGEX: win = R.Point(8); break;
            case EMR_SETVIEWPORTORGEX: vp = R.Point(8); break;
            case EMR_SETBKMODE: w.Rec(META_SETBKMODE, {int(R.U32(8))}); break;
            case EMR_SETROP2: w.Rec(META_SETROP2, {int(R.U32(8))}); break;
            case EMR_SETPOLYFILLMODE: w.Rec(META_SETPOLYFILLMODE, {int(R.U32(8))}); break;
            case EMR_SETSTRETCHBLTMODE: w.Rec(META_SETSTRETCHBLTMODE, {int(R.U32(8))}); break;
            case EMR_SETTEXTALIGN: w.Rec(META_SETTEXTALIGN, {int(R.U32(8))}); break;
            // A colour is too wide for one word and goes out low half first, as TWmfReader::U32
            // joins it.
            case EMR_SETTEXTCOLOR: w.Rec(META_SETTEXTCOLOR, {int(R.U32(8) & 0xFFFF), int(R.U32(8) >> 16)}); break;
            case EMR_SETBKCOLOR: w.Rec(META_SETBKCOLOR, {int(R.U32(8) & 0xFFFF), int(R.U32(8) >> 16)}); break;
            case EMR_SAVEDC:
                savedVp.push_back(vp);
                savedWin.push_back(win);
                savedCharsets.push_back(charset);
                w.Rec(META_SAVEDC, {});
                break;
            case EMR_RESTOREDC: {
                const int rel = R.I32(8);
                // Negated in 64 bits, since the lowest int cannot be negated as an int. Restores
                // that are not relative or go deeper than the stacks are dropped, so the record
                // count of saves and restores stays matched.
                const int64_t back = -int64_t(rel);
                if (rel >= 0 || back > int64_t(savedVp.size())) break;
                vp = savedVp[savedVp.size() - size_t(back)];
                win = savedWin[savedWin.size() - size_t(back)];
                charset = savedCharsets[savedCharsets.size() - size_t(back)];
                savedVp.resize(savedVp.size() - size_t(back));
                savedWin.resize(savedWin.size() - size_t(back));
                savedCharsets.resize(savedCharsets.size() - size_t(back));
                w.Rec(META_RESTOREDC, {rel});
                break;
            }
            case EMR_MOVETOEX: w.Rec(META_MOVETO, {Y(R.I32(12)), X(R.I32(8))}); break;
            case EMR_LINETO: w.Rec(META_LINETO, {Y(R.I32(12)), X(R.I32(8))}); break;
            case EMR_SETPIXELV:
                w.Rec(META_SETPIXEL, {int(R.U32(16) & 0xFFFF), int(R.U32(16) >> 16), Y(R.I32(12)), X(R.I32(8))});
                break;
            case EMR_RECTANGLE:
            case EMR_ELLIPSE:
            case EMR_INTERSECTCLIPRECT:
            case EMR_EXCLUDECLIPRECT: {
                TRect r = R.Rect(8);
                uint16_t fn = type == EMR_RECTANGLE ? META_RECTANGLE : type == EMR_ELLIPSE ? META_ELLIPSE
                              : type == EMR_INTERSECTCLIPRECT ? META_INTERSECTCLIPRECT : META_EXCLUDECLIPRECT;
                w.Rec(fn, {Y(r.Bottom), X(r.Right), Y(r.Top), X(r.Left)});
                break;
            }
            case EMR_ROUNDRECT: {
                TRect r = R.Rect(8);
                // The corner sizes are lengths and go out as they are: the conversion moves
                // coordinates but does not scale them.
                w.Rec(META_ROUNDRECT, {R.I32(28), R.I32(24), Y(r.Bottom), X(r.Right), Y(r.Top), X(r.Left)});
                break;
            }
            case EMR_POLYGON:
            case EMR_POLYLINE: {
                const uint32_t n = R.U32(24);
                // The limit on n keeps the count within its single word, and the bytes are checked
                // before the points are read.
                if (n == 0 || n > 16000 || !R.Has(28, size_t(n) * 8)) break;
                std::vector<uint16_t> words{uint16_t(n)};
                for (uint32_t i = 0; i < n; ++i) {
                    TPoint p = R.Point(28 + 8 * i);
                    words.push_back(uint16_t(X(p.X)));
                    words.push_back(uint16_t(Y(p.Y)));
                }
                w.RecWords(type == EMR_POLYGON ? META_POLYGON : META_POLYLINE, words);
                break;
            }
            case EMR_POLYPOLYGON:
            case EMR_POLYPOLYLINE: {
                const uint32_t polys = R.U32(24), total = R.U32(28);
                // Both counts are limited before they are multiplied, so the size asked of Has
                // cannot wrap.
                if (polys == 0 || polys > 16000 || total > 16000 || !R.Has(32, size_t(polys) * 4 + size_t(total) * 8))
                    break;
                // The points begin behind the table of counts: two polygons put them at 32 + 8 =
                // 40.
                size_t pt = 32 + size_t(polys) * 4;
                if (type == EMR_POLYPOLYGON) {
                    std::vector<uint16_t> words{uint16_t(polys)};
                    for (uint32_t i = 0; i < polys; ++i) words.push_back(uint16_t(R.U32(32 + 4 * i)));
                    for (uint32_t i = 0; i < total; ++i) {
                        TPoint p = R.Point(pt + 8 * i);
                        words.push_back(uint16_t(X(p.X)));
                        words.push_back(uint16_t(Y(p.Y)));
                    }
                    w.RecWords(META_POLYPOLYGON, words);
                } else {
                    // The 16-bit format has no record for several polylines, so each becomes one
                    // of its own. The offset pt runs on from one to the next, since their points
                    // lie in a single list.
                    for (uint32_t i = 0; i < polys; ++i) {
                        const uint32_t k = R.U32(32 + 4 * i);
                        std::vector<uint16_t> words{uint16_t(k)};
                        for (uint32_t j = 0; j < k && pt + 8 <= size; ++j, pt += 8) {
                            TPoint p = R.Point(pt);
                            words.push_back(uint16_t(X(p.X)));
                            words.push_back(uint16_t(Y(p.Y)));
                        }
                        w.RecWords(META_POLYLINE, words);
                    }
                }
                break;
            }
            case EMR_CREATEPEN: {
                const uint32_t c = R.U32(24);
                w.Rec(META_CREATEPENINDIRECT, {int(R.U32(12)), R.I32(16), 0, int(c & 0xFFFF), int(c >> 16)});
                // Links the enhanced index to the number the player will give this object; the
                // select and delete cases look it up.
                objects[R.U32(8)] = w.NewObject();
                break;
            }
            case EMR_EXTCREATEPEN: {
                const uint32_t c = R.U32(40);
                // The mask keeps the dash style and drops the type, cap and join bits.
                w.Rec(META_CREATEPENINDIRECT, {int(R.U32(28) & PS_STYLE_MASK), int(R.U32(32)), 0, int(c & 0xFFFF), int(c >> 16)});
                objects[R.U32(8)] = w.NewObject();
                break;
            }
            case EMR_CREATEBRUSHINDIRECT: {
                const uint32_t c = R.U32(16);
                w.Rec(META_CREATEBRUSHINDIRECT, {int(R.U32(12)), int(c & 0xFFFF), int(c >> 16), int(R.U32(20))});
                objects[R.U32(8)] = w.NewObject();
                break;
            }
            case EMR_CREATEMONOBRUSH:
            case EMR_CREATEDIBPATTERNBRUSHPT:
                // Pattern brushes become solid grey ones: the subset has no DIB brushes.
                w.Rec(META_CREATEBRUSHINDIRECT, {BS_SOLID, 0x8080, 0x80, 0});
                objects[R.U32(8)] = w.NewObject();
                break;
            case EMR_EXTCREATEFONTINDIRECTW: {
                if (!R.Has(12, sizeof(LOGFONTW))) break;
                LOGFONTW lf;
                std::memcpy(&lf, R.Ptr(12, sizeof lf), sizeof lf);
                std::u16string face;
                for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face.push_back(lf.lfFaceName[i]);
                // Cut to 31 bytes, so the 32-byte field keeps a closing zero.
                std::string a = MetafileAnsiBytes(lf.lfCharSet, face).substr(0, 31);
                std::vector<uint16_t> f{uint16_t(lf.lfHeight), uint16_t(lf.lfWidth), uint16_t(lf.lfEscapement),
                                        uint16_t(lf.lfOrientation), uint16_t(lf.lfWeight)};
                // The order has to match what Play takes out again: the character set is byte 3,
                // pitch and family byte 7.
                const uint8_t flags[8] = {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet,
                                          lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily};
                for (uint16_t v : Bytes16(flags, 8)) f.push_back(v);
                std::vector<uint8_t> faceBytes(32, 0);
                std::copy(a.begin(), a.end(), faceBytes.begin());
                for (uint16_t v : Bytes16(faceBytes.data(), 32)) f.push_back(v);
                w.RecWords(META_CREATEFONTINDIRECT, f);
                objects[R.U32(8)] = w.NewObject();
                // Kept for the moment the font is selected, because its create record does not
                // itself change the current set.
                fontCharsets[R.U32(8)] = lf.lfCharSet;
                break;
            }
            case EMR_SELECTOBJECT: {
                const uint32_t ix = R.U32(8);
                auto it = objects.find(ix);
                // Stock objects are created on demand. Any other index has to have been created
                // before; if it was not, no select is written and the earlier object stays.
                int o = (ix & kStockFlag) ? stockObject(ix) : it != objects.end() ? it->second : -1;
                if (o < 0) break;
                w.Rec(META_SELECTOBJECT, {o});
                // Pens and brushes have no entry here, so selecting one leaves the text's
                // character set unchanged.
                if (auto f = fontCharsets.find(ix); f != fontCharsets.end()) charset = f->second;
                break;
            }
            case EMR_DELETEOBJECT: {
                auto it = objects.find(R.U32(8));
                if (it == objects.end()) break;
                w.Rec(META_DELETEOBJECT, {it->second});
                // Play frees the slot at the same record, so both sides give this number to the
                // next object.
                w.Used[size_t(it->second)] = false;
                // Without this, a pen that later reuses the index would be taken for a font. It
                // has to come before the erase below, which ends the iterator.
                fontCharsets.erase(it->first);
                objects.erase(it);
                break;
            }
            case EMR_EXTTEXTOUTW: {
                const uint32_t opts = R.U32(52);
                std::u16string s;
                if (!ReadExtTextChars(R, 8000, s)) break;
                // Text is converted in the set of the font now selected, which is the one Play
                // will decode it with.
                std::string a = MetafileAnsiBytes(charset, s);
                TPoint p = R.Point(36);
                TRect rc = R.Rect(56);
                const bool hasRect = (opts & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
                // The length counts bytes and not characters: two characters of two bytes each
                // give 4.
                std::vector<uint16_t> words{uint16_t(Y(p.Y)), uint16_t(X(p.X)), uint16_t(a.size()),
                                            uint16_t(opts & (ETO_OPAQUE | ETO_CLIPPED))};
                if (hasRect)
                    for (int v : {X(rc.Left), Y(rc.Top), X(rc.Right), Y(rc.Bottom)}) words.push_back(uint16_t(v));
                // Bytes16 pads an odd length with a zero byte; the length above still tells where
                // the text ends.
                for (uint16_t v : Bytes16(reinterpret_cast<const uint8_t*>(a.data()), a.size())) words.push_back(v);
                w.RecWords(META_EXTTEXTOUT, words);
                break;
            }
            case EMR_BITBLT:
            case EMR_STRETCHBLT:
            case EMR_STRETCHDIBITS: {
                // The bit-block records share one layout and the DIB record has another, so each
                // field below has two offsets.
                const bool dibits = type == EMR_STRETCHDIBITS;
                const int xd = R.I32(24), yd = R.I32(28);
                const int cxd = dibits ? R.I32(72) : R.I32(32), cyd = dibits ? R.I32(76) : R.I32(36);
                const uint32_t rop = dibits ? R.U32(68) : R.U32(40);
                const uint32_t offBmi = dibits ? R.U32(48) : R.U32(84), cbBmi = dibits ? R.U32(52) : R.U32(88);
                const uint32_t offBits = dibits ? R.U32(56) : R.U32(92), cbBits = dibits ? R.U32(60) : R.U32(96);
                // Both corners are mapped and the size is their difference, which keeps the far
                // edge in 16-bit range: with no offset, 32000 and a width of 2000 end at 32767, a
                // width of 767. The sum is made in double, where it cannot overflow.
                const int x0 = X(xd), y0 = Y(yd), x1 = X(double(xd) + cxd), y1 = Y(double(yd) + cyd);
                // Without a bitmap the record only fills with the brush, which is a pattern block
                // in the old format.
                if (cbBmi == 0) {
                    w.Rec(META_PATBLT, {int(rop & 0xFFFF), int(rop >> 16), y1 - y0, x1 - x0, y0, x0});
                    break;
                }
                if (!R.Has(offBmi, cbBmi) || !R.Has(offBits, cbBits) || cbBmi + uint64_t(cbBits) > 0x7FFFFFF0) break;
                const int sx = dibits ? R.I32(32) : R.I32(44), sy = dibits ? R.I32(36) : R.I32(48);
                // EMR_BITBLT holds no source size, as it does not stretch; the destination's size
                // stands for it.
                const int cxs = dibits ? R.I32(40) : type == EMR_STRETCHBLT ? R.I32(100) : cxd;
                const int cys = dibits ? R.I32(44) : type == EMR_STRETCHBLT ? R.I32(104) : cyd;
                // The old record wants header, colours and bits in one piece, while the enhanced
                // one gives each part its own offset.
                std::vector<uint8_t> dib(R.Ptr(offBmi, cbBmi), R.Ptr(offBmi, cbBmi) + cbBmi);
                dib.insert(dib.end(), R.Ptr(offBits, cbBits), R.Ptr(offBits, cbBits) + cbBits);
                // Eleven words before the bitmap, the head that Play expects: raster operation,
                // colour usage, then height before width and y before x for source and
                // destination.
                std::vector<uint16_t> words{uint16_t(rop & 0xFFFF), uint16_t(rop >> 16), DIB_RGB_COLORS,
                                            uint16_t(cys), uint16_t(cxs), uint16_t(sy), uint16_t(sx),
                                            uint16_t(y1 - y0), uint16_t(x1 - x0), uint16_t(y0), uint16_t(x0)};
                for (uint16_t v : Bytes16(dib.data(), dib.size())) words.push_back(v);
                w.RecWords(META_STRETCHDIB, words);
                break;
            }
            default: break;
        }
    }
    std::vector<uint8_t> bytes = w.Finish();
    if (!Buffer) return UINT(bytes.size());
    // Nothing is written to a Buffer that cannot take the whole metafile.
    if (Size < bytes.size()) return 0;
    std::memcpy(Buffer, bytes.data(), bytes.size());
    return UINT(bytes.size());
}

}  // namespace tarvex
