// The parts of a GIF picture in memory: the item and list bases, colour tables, the
// header with the logical screen, the trailer and the extension blocks.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "GIFTypes.h"
#include "../platform/gdi/Gdi.h"
#include "../platform/rtl/Persistent.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TGIFImage;
class TGIFSubImage;

// --- Items and lists ----------------------------------------------------------------------------
class TGIFItem : public TPersistent {
public:
    explicit TGIFItem(TGIFImage* GIFImage) : FGIFImage(GIFImage) {}
    virtual TGIFVersion GetVersion() const { return gv87a; }
    // Passes the warning to the owning picture (Part of no picture: dropped).
    virtual void Warning(TGIFSeverity Severity, const AnsiString& Message);
    virtual void SaveToStream(TStream* Stream) = 0;
    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToFile(const WideString& FileName);
    virtual void LoadFromFile(const WideString& FileName);
    TGIFImage* GetImage() const { return FGIFImage; }

protected:
    TGIFImage* FGIFImage;
};

// Reports a warning to a picture's Warning (nothing without a picture).
void NotifyWarning(TGIFImage* Image, TObject* Sender, TGIFSeverity Severity, const AnsiString& Message);

// A list that owns its items: Delete and Clear free them, Remove hands one back.
template <class T>
class TGIFList : public TObject {
public:
    explicit TGIFList(TGIFImage* Image) : FImage(Image) {}
    virtual ~TGIFList() { Clear(); }
    TGIFList(const TGIFList&) = delete;
    TGIFList& operator=(const TGIFList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    T* GetItem(int Index) const { return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr; }
    T* operator[](int Index) const { return GetItem(Index); }
    T* First() const { return GetItem(0); }
    T* Last() const { return GetItem(Count() - 1); }
    int Add(std::unique_ptr<T> Item) {
        FItems.push_back(std::move(Item));
        return Count() - 1;
    }
    void Insert(int Index, std::unique_ptr<T> Item) {
        Index = std::clamp(Index, 0, Count());
        FItems.insert(FItems.begin() + Index, std::move(Item));
    }
    int IndexOf(const T* Item) const {
        for (int i = 0; i < Count(); ++i)
            if (FItems[size_t(i)].get() == Item) return i;
        return -1;
    }
    void Delete(int Index) {
        if (Index < 0 || Index >= Count()) return;
        std::unique_ptr<T> gone = std::move(FItems[size_t(Index)]);
        FItems.erase(FItems.begin() + Index);
    }
    // Takes the item out without freeing it.
    std::unique_ptr<T> Remove(const T* Item) {
        int i = IndexOf(Item);
        if (i < 0) return nullptr;
        std::unique_ptr<T> out = std::move(FItems[size_t(i)]);
        FItems.erase(FItems.begin() + i);
        return out;
    }
    void Clear() {
        while (!FItems.empty()) Delete(0);
    }
    void Exchange(int A, int B) {
        if (A >= 0 && B >= 0 && A < Count() && B < Count()) std::swap(FItems[size_t(A)], FItems[size_t(B)]);
    }
    void Move(int From, int To) {
        if (From < 0 || From >= Count() || To < 0 || To >= Count() || From == To) return;
        std::unique_ptr<T> item = std::move(FItems[size_t(From)]);
        FItems.erase(FItems.begin() + From);
        FItems.insert(FItems.begin() + To, std::move(item));
    }
    TGIFImage* GetImage() const { return FImage; }
    virtual void Warning(TGIFSeverity Severity, const AnsiString& Message) {
        NotifyWarning(FImage, this, Severity, Message);
    }

protected:
    std::vector<std::unique_ptr<T>> FItems;
    TGIFImage* FImage;
};

// --- Colour tables ------------------------------------------------------------------------------
class TGIFColorMap : public TPersistent {
public:
    TGIFColorMap() = default;
    ~TGIFColorMap() override = default;
    TGIFColorMap(const TGIFColorMap&) = delete;
    TGIFColorMap& operator=(const TGIFColorMap&) = delete;

    void Assign(TPersistent* Source) override;
    virtual void Warning(TGIFSeverity Severity, const AnsiString& Message) = 0;
    virtual void CountUsage(TColormapHistogram& Histogram) = 0;
    virtual void RemapPixels(const TColormapReverse& Map) = 0;
    virtual bool Optimize() = 0;
    virtual void Changed() = 0;

    void Clear();
    static TGIFColor Color2RGB(TColor Color);
    static TColor RGB2Color(TGIFColor Color);
    int Add(TColor Color);
    int AddUnique(TColor Color);
    int IndexOf(TColor Color) const;
    void Delete(int Index);
    TColor GetColor(int Index);
    void SetColor(int Index, TColor Value);
    const TGIFColor& Entry(int Index) const { return FColorMap[size_t(Index)]; }
    void ImportPalette(HPALETTE Palette);
    void ImportColorTable(const RGBQUAD* Table, int Count);
    void ImportDIBColors(HDC DC);
    void ImportColorMap(const TGIFColor* Map, int Count);
    HPALETTE ExportPalette() const;
    void SaveToStream(TStream* Stream) const;
    void LoadFromStream(TStream* Stream, int Count);

    int GetCount() const { return FCount; }
    int GetCapacity() const { return FCapacity; }
    int GetBitsPerPixel() const { return ColorCountToBits(FCount); }
    bool GetOptimized() const { return FOptimized; }
    void SetOptimized(bool Value) { FOptimized = Value; }
    const TGIFColor* Data() const { return FColorMap.data(); }

protected:
    void SetCapacity(int Size);
    // Orders the table by use and drops unused entries; Kept marks entries that count as
    // used whatever the pixels say (the background colour of the screen).
    bool DoOptimize(int Kept = -1);

    std::vector<TGIFColor> FColorMap;
    int FCount = 0;
    int FCapacity = 0;
    bool FOptimized = false;
};

// The table a picture without any colour table is drawn with, as image decoders draw it:
// 256 grey levels, entry i of level i. Shared and never changed.
const TGIFColorMap& GIFDefaultColorMap();

class TGIFHeader;

class TGIFGlobalColorMap : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFHeader* Header) : FHeader(Header) {}
    void Warning(TGIFSeverity Severity, const AnsiString& Message) override;
    void CountUsage(TColormapHistogram& Histogram) override;
    void RemapPixels(const TColormapReverse& Map) override;
    bool Optimize() override;
    void Changed() override;

private:
    TGIFHeader* FHeader;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
    explicit TGIFLocalColorMap(TGIFSubImage* SubImage) : FSubImage(SubImage) {}
    void Warning(TGIFSeverity Severity, const AnsiString& Message) override;
    void CountUsage(TColormapHistogram& Histogram) override;
    void RemapPixels(const TColormapReverse& Map) override;
    bool Optimize() override;
    void Changed() override;

private:
    TGIFSubImage* FSubImage;
};

// --- Header and trailer -------------------------------------------------------------------------
#pragma pack(push, 1)
struct TLogicalScreenDescriptor {
    Word ScreenWidth = 0;
    Word ScreenHeight = 0;
    uint8_t PackedFields = 0;
    uint8_t BackgroundColorIndex = 0;
    uint8_t AspectRatio = 0;
};
#pragma pack(pop)
static_assert(sizeof(TLogicalScreenDescriptor) == 7);

class TGIFHeader : public TGIFItem {
public:
    explicit TGIFHeader(TGIFImage* GIFImage);
    ~TGIFHeader() override;
    void Assign(TPersistent* Source) override;
    TGIFVersion GetVersion() const override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    void Clear();
    void Prepare();

    int GetWidth() const { return FLogicalScreenDescriptor.ScreenWidth; }
    void SetWidth(int Value);
    int GetHeight() const { return FLogicalScreenDescriptor.ScreenHeight; }
    void SetHeight(int Value);
    int GetBackgroundColorIndex() const { return FLogicalScreenDescriptor.BackgroundColorIndex; }
    void SetBackgroundColorIndex(int Value);
    TColor GetBackgroundColor();
    void SetBackgroundColor(TColor Value);
    int GetAspectRatio() const { return FLogicalScreenDescriptor.AspectRatio; }
    void SetAspectRatio(int Value) { FLogicalScreenDescriptor.AspectRatio = uint8_t(Value); }
    TGIFColorMap* GetColorMap() const { return FColorMap.get(); }
    int GetBitsPerPixel() const { return FColorMap->GetBitsPerPixel(); }
    int GetColorResolution() const { return GetBitsPerPixel() - 1; }
    const TLogicalScreenDescriptor& Descriptor() const { return FLogicalScreenDescriptor; }

private:
    TLogicalScreenDescriptor FLogicalScreenDescriptor;
    std::unique_ptr<TGIFGlobalColorMap> FColorMap;
};

class TGIFTrailer : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
};

// --- Extensions ---------------------------------------------------------------------------------
class TGIFExtension;
struct TGIFExtensionClassInfo;
using TGIFExtensionClass = const TGIFExtensionClassInfo*;

// An extension class for the registries: makes instances, tells the class a block needs.
struct TGIFExtensionClassInfo {
    const char* Name;
    TGIFExtensionClass Parent;
    std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage* SubImage);
    // The class to use for the block whose label was just read (the stream is left where
    // it was).
    TGIFExtensionClass (*FindSubExtension)(TGIFExtensionClass Self, TStream* Stream);
    bool InheritsFrom(TGIFExtensionClass Base) const;
};

class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage* ASubImage);
    TGIFVersion GetVersion() const override { return gv89a; }
    virtual uint8_t GetExtensionType() const = 0;
    virtual TGIFExtensionClass ClassType() const = 0;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    TGIFSubImage* GetSubImage() const { return FSubImage; }
    void SetSubImage(TGIFSubImage* Value) { FSubImage = Value; }

    static void RegisterExtension(uint8_t Label, TGIFExtensionClass Class);
    // Every registration of the class or a class derived from it.
    static void UnregisterExtension(TGIFExtensionClass Class);
    // The class for the extension block whose introducer was just read; null when the
    // label is not registered (or missing). The stream is left where it was.
    static TGIFExtensionClass FindExtension(TStream* Stream);

protected:
    TGIFSubImage* FSubImage;
};

#pragma pack(push, 1)
struct TGIFGCERec {
    uint8_t BlockSize = 4;
    uint8_t PackedFields = 0;
    Word DelayTime = 0;
    uint8_t TransparentColorIndex = 0;
    uint8_t Terminator = 0;
};
struct TGIFPlainTextExtensionRec {
    uint8_t BlockSize = 12;
    Word Left = 0, Top = 0, Width = 0, Height = 0;
    uint8_t CellWidth = 0, CellHeight = 0;
    uint8_t TextFGColorIndex = 0, TextBGColorIndex = 0;
};
struct TGIFApplicationRec {
    char Identifier[8] = {};
    char Authentication[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(TGIFGCERec) == 6 && sizeof(TGIFPlainTextExtensionRec) == 13 && sizeof(TGIFApplicationRec) == 11);

class TGIFGraphicControlExtension : public TGIFExtension {
public:
    explicit TGIFGraphicControlExtension(TGIFSubImage* ASubImage);
    ~TGIFGraphicControlExtension() override;
    static TGIFExtensionClass Class();
    TGIFExtensionClass ClassType() const override { return Class(); }
    uint8_t GetExtensionType() const override { return 0xF9; }
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;

    int GetDelay() const { return FGCExtension.DelayTime; }
    void SetDelay(int Value) { FGCExtension.DelayTime = Word(Value); }
    bool GetTransparent() const { return (FGCExtension.PackedFields & 0x01) != 0; }
    void SetTransparent(bool Value);
    int GetTransparentColorIndex() const { return FGCExtension.TransparentColorIndex; }
    void SetTransparentColorIndex(int Value);
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Value);
    bool GetUserInput() const { return (FGCExtension.PackedFields & 0x02) != 0; }
    void SetUserInput(bool Value);
    // The 3-bit field as stored (4 to 7 are kept, though the format reserves them).
    TDisposalMethod GetDisposal() const { return TDisposalMethod((FGCExtension.PackedFields & 0x1C) >> 2); }
    void SetDisposal(TDisposalMethod Value);
    const TGIFGCERec& Record() const { return FGCExtension; }

private:
    TGIFGCERec FGCExtension;
};

class TGIFTextExtension : public TGIFExtension {
public:
    explicit TGIFTextExtension(TGIFSubImage* ASubImage);
    static TGIFExtensionClass Class();
    TGIFExtensionClass ClassType() const override { return Class(); }
    uint8_t GetExtensionType() const override { return 0x01; }
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;

    int GetLeft() const { return FPlainTextExtension.Left; }
    void SetLeft(int Value) { FPlainTextExtension.Left = Word(Value); }
    int GetTop() const { return FPlainTextExtension.Top; }
    void SetTop(int Value) { FPlainTextExtension.Top = Word(Value); }
    int GetGridWidth() const { return FPlainTextExtension.Width; }
    void SetGridWidth(int Value) { FPlainTextExtension.Width = Word(Value); }
    int GetGridHeight() const { return FPlainTextExtension.Height; }
    void SetGridHeight(int Value) { FPlainTextExtension.Height = Word(Value); }
    int GetCharWidth() const { return FPlainTextExtension.CellWidth; }
    void SetCharWidth(int Value) { FPlainTextExtension.CellWidth = uint8_t(Value); }
    int GetCharHeight() const { return FPlainTextExtension.CellHeight; }
    void SetCharHeight(int Value) { FPlainTextExtension.CellHeight = uint8_t(Value); }
    int GetForegroundColorIndex() const { return FPlainTextExtension.TextFGColorIndex; }
    void SetForegroundColorIndex(int Value) { FPlainTextExtension.TextFGColorIndex = uint8_t(Value); }
    int GetBackgroundColorIndex() const { return FPlainTextExtension.TextBGColorIndex; }
    void SetBackgroundColorIndex(int Value) { FPlainTextExtension.TextBGColorIndex = uint8_t(Value); }
    TColor GetForegroundColor();
    void SetForegroundColor(TColor Value);
    TColor GetBackgroundColor();
    void SetBackgroundColor(TColor Value);
    std::vector<AnsiString>& Text() { return FText; }

private:
    std::vector<AnsiString> FText;
    TGIFPlainTextExtensionRec FPlainTextExtension;
};

class TGIFCommentExtension : public TGIFExtension {
public:
    using TGIFExtension::TGIFExtension;
    static TGIFExtensionClass Class();
    TGIFExtensionClass ClassType() const override { return Class(); }
    uint8_t GetExtensionType() const override { return 0xFE; }
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    std::vector<AnsiString>& Text() { return FText; }

private:
    std::vector<AnsiString> FText;
};

// A data sub-block kept as it came.
class TGIFBlock {
public:
    explicit TGIFBlock(int ASize) : FData(size_t(ASize), 0) {}
    int GetSize() const { return static_cast<int>(FData.size()); }
    const uint8_t* Data() const { return FData.data(); }
    void SaveToStream(TStream* Stream) const;
    // The size byte has been read by the caller; false when fewer bytes came (what came is
    // kept).
    bool LoadFromStream(TStream* Stream);

private:
    std::vector<uint8_t> FData;
};

// Reads data sub-blocks into Blocks up to the terminator; false (after a warning) when the
// data ends first.
bool LoadBlocks(TGIFItem* Reporter, TStream* Stream, std::vector<std::unique_ptr<TGIFBlock>>& Blocks);
void SaveBlocks(TStream* Stream, const std::vector<std::unique_ptr<TGIFBlock>>& Blocks);

class TGIFApplicationExtension : public TGIFExtension {
public:
    explicit TGIFApplicationExtension(TGIFSubImage* ASubImage);
    static TGIFExtensionClass Class();
    TGIFExtensionClass ClassType() const override { return Class(); }
    uint8_t GetExtensionType() const override { return 0xFF; }
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    virtual void SaveData(TStream* Stream) = 0;
    virtual void LoadData(TStream* Stream) = 0;

    AnsiString GetIdentifier() const;
    void SetIdentifier(const AnsiString& Value);
    AnsiString GetAuthentication() const;
    void SetAuthentication(const AnsiString& Value);
    const TGIFApplicationRec& Ident() const { return FIdent; }

    static void RegisterExtension(const TGIFApplicationRec& Ident, TGIFExtensionClass Class);
    static void UnregisterExtension(TGIFExtensionClass Class);
    static TGIFExtensionClass FindApplication(const TGIFApplicationRec& Ident);

protected:
    TGIFApplicationRec FIdent;
    // Bytes of an identifier block longer than 11, written back as they came so that the
    // block reads again as the same unknown one.
    std::vector<uint8_t> FIdentTail;
    // A ten-byte identifier block: written back as ten bytes, or its data's first byte (the
    // identifier's eleventh here) would make it another, perhaps known, application's block.
    bool FShortIdent = false;
};

class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
    using TGIFApplicationExtension::TGIFApplicationExtension;
    static TGIFExtensionClass Class();
    TGIFExtensionClass ClassType() const override { return Class(); }
    void SaveData(TStream* Stream) override;
    void LoadData(TStream* Stream) override;
    const std::vector<std::unique_ptr<TGIFBlock>>& Blocks() const { return FBlocks; }

private:
    std::vector<std::unique_ptr<TGIFBlock>> FBlocks;
};

class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
    explicit TGIFAppExtNSLoop(TGIFSubImage* ASubImage);
    static TGIFExtensionClass Class();
    TGIFExtensionClass ClassType() const override { return Class(); }
    void SaveData(TStream* Stream) override;
    void LoadData(TStream* Stream) override;
    int GetLoops() const { return FLoops; }
    void SetLoops(int Value) { FLoops = Word(Value); }
    uint32_t GetBufferSize() const { return FBufferSize; }
    void SetBufferSize(uint32_t Value) { FBufferSize = Value; }

private:
    Word FLoops = 0;
    uint32_t FBufferSize = 0;
};

// An extension whose label no class is registered for: kept as it came and written back
// unchanged.
class TGIFUnknownExtension : public TGIFExtension {
public:
    TGIFUnknownExtension(TGIFSubImage* ASubImage, uint8_t Label = 0)
        : TGIFExtension(ASubImage), FLabel(Label) {}
    static TGIFExtensionClass Class();
    TGIFExtensionClass ClassType() const override { return Class(); }
    uint8_t GetExtensionType() const override { return FLabel; }
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    const std::vector<std::unique_ptr<TGIFBlock>>& Blocks() const { return FBlocks; }

private:
    uint8_t FLabel;
    std::vector<std::unique_ptr<TGIFBlock>> FBlocks;
};

class TGIFExtensionList : public TGIFList<TGIFExtension> {
public:
    explicit TGIFExtensionList(TGIFSubImage* SubImage);
    ~TGIFExtensionList() override;
    void Warning(TGIFSeverity Severity, const AnsiString& Message) override;
    void SaveToStream(TStream* Stream);
    // Reads the extensions up to the next image descriptor or trailer for Parent.
    void LoadFromStream(TStream* Stream, TGIFSubImage* Parent);
    TGIFExtension* GetExtension(int Index) const { return GetItem(Index); }

private:
    TGIFSubImage* FSubImage;
};

// Frees the registries of extension classes (at the end of the unit).
void FreeExtensionRegistries();

}  // namespace tarvex
