// Basic types shared by every layer: the integer names the components use, the two
// string kinds, the root object, small sets and the geometry records.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace tarvex {

using Integer = int32_t;
using Cardinal = uint32_t;
using LongInt = int32_t;
using LongWord = uint32_t;
using SmallInt = int16_t;
using ShortInt = int8_t;
using Word = uint16_t;
using Byte = uint8_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using DWORD = uint32_t;

using WideChar = char16_t;
using AnsiChar = char;
// UTF-16 text, counted in code units. Literals are written u"...".
using WideString = std::u16string;
// Text in the ANSI code page, which is 936 (GBK) everywhere in Tarvex. UTF-8 is used only
// at the edges (file names, pango, SDL) and is never stored in an AnsiString.
using AnsiString = std::string;

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// An object told of another's changes through a virtual call. It is a TObject so that one
// vtable serves both: an object that listens carries no word for it.
class TChangeListener : public TObject {
public:
    virtual void ObjectChanged(TObject* Sender) = 0;
};

/// A small set over an unscoped enumeration (the grid's options, a font's styles, a shift
/// state), kept in one bit word as the stored formats expect (an options set is written as its
/// word). To add to a set, take it, change it and give it back:
/// \code
/// TRyxGridOptions o = grid->GetOptions();
/// o.Include(agoRowSelect);                         // one member in
/// o -= TRyxGridOptions{agoEditing, agoCanDelete};  // two out
/// grid->SetOptions(o + TRyxGridOptions{agoSorting});
/// if (o.Contains(agoCanCopy)) { /* ... */ }
/// \endcode
template <class E, class W = uint32_t>
class TSet {
public:
    using word_type = W;   ///< the bit word the set is kept in
    constexpr TSet() = default;   ///< The empty set.
    /// The set of the members listed: `TFontStyles{fsBold, fsItalic}`.
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items) FBits |= Bit(e);
    }
    /// The set whose word is Bits: member e is bit e (the form stored in files).
    static constexpr TSet FromBits(W bits) { TSet s; s.FBits = bits; return s; }
    constexpr W Bits() const { return FBits; }   ///< The set as its word (see FromBits()).

    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }   ///< Whether e is in the set.
    /// Puts e into the set. \return the set, for another call.
    constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
    /// Takes e out of the set. \return the set, for another call.
    constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
    constexpr bool Empty() const { return FBits == 0; }   ///< Whether no member is in the set.

    constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }    ///< The union.
    constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }   ///< This set without o's members.
    constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }    ///< The members in both.
    constexpr TSet& operator+=(TSet o) { FBits |= o.FBits; return *this; }          ///< Adds o's members.
    constexpr TSet& operator-=(TSet o) { FBits &= ~o.FBits; return *this; }         ///< Takes o's members out.
    constexpr TSet& operator*=(TSet o) { FBits &= o.FBits; return *this; }          ///< Keeps only o's members.
    constexpr bool operator==(const TSet&) const = default;                         ///< Same members.
    /// Whether every member of this set is in o (the subset test, as "A <= B" reads for sets).
    constexpr bool operator<=(TSet o) const { return (FBits & ~o.FBits) == 0; }

private:
    static constexpr W Bit(E e) { return W(1) << static_cast<unsigned>(e); }
    W FBits = 0;
};

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    Integer cx = 0;
    Integer cy = 0;
    constexpr bool operator==(const TSize&) const = default;
};

// A rectangle that, as on the original platform, excludes its right and bottom edge.
struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    constexpr Integer Width() const { return Right - Left; }
    constexpr Integer Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr void Offset(Integer DX, Integer DY) {
        Left += DX;
        Right += DX;
        Top += DY;
        Bottom += DY;
    }
    constexpr bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    constexpr bool operator==(const TRect&) const = default;
};

constexpr TPoint Point(Integer X, Integer Y) { return {X, Y}; }
constexpr TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
    return {Left, Top, Right, Bottom};
}
constexpr TRect Bounds(Integer Left, Integer Top, Integer Width, Integer Height) {
    return {Left, Top, Left + Width, Top + Height};
}

}  // namespace tarvex
