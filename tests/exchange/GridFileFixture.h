// Grid files in the tests: a second grid to load into, saving and loading through memory,
// and grid files of any version built field by field from the documented tables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "RecordBytes.h"
#include "cells/CellRecord.h"
#include "grid/GridFixture.h"
#include "platform/user/MessageBox.h"

namespace tarvex::test {

class GridFileTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Other = new TProbeGrid(Form);
        Other->SetParent(Form);
        Other->SetBounds(0, 300, 400, 250);
        headless::Pump();
    }
    static std::string Save(TCustomRyxGrid* G, bool Compress = false, bool SaveAllRows = true) {
        TMemoryStream s;
        G->SaveToStream(&s, Compress, SaveAllRows);
        return Contents(s);
    }
    static void Load(TCustomRyxGrid* G, const std::string& Bytes) {
        TMemoryStream s;
        if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
        s.SetPosition(0);
        G->LoadFromStream(&s);
    }
    // The messages shown since the last call.
    static std::vector<WideString> Shown() {
        std::vector<WideString> r;
        for (const TMessageBoxRecord& m : MessageBoxResponder().Shown()) r.push_back(m.Text);
        MessageBoxResponder().Clear();
        return r;
    }
    TProbeGrid* Other = nullptr;
};

// One documented property of the grid block and its bytes.
struct TProperty {
    const char* Name;
    TBytes Bytes;
};

inline TBytes FontBlock(const char16_t* Name, Integer Size, Integer Color, bool Bold, bool Italic, bool Underline,
                        bool StrikeOut, bool Ansi) {
    TBytes b;
    b.Text(Name, Ansi).I32(Size).U8(134).I32(Color).U8(Bold).U8(Italic).U8(Underline).U8(StrikeOut);
    return b;
}

// The grid properties of a file of the given version, with test values other than a new
// grid's, in the documented order.
inline std::vector<TProperty> SampleProperties(Integer Version) {
    const bool ansi = Version < 9;
    auto one = [](auto F) {
        TBytes b;
        F(b);
        return b;
    };
    std::vector<TProperty> p;
    auto add = [&](const char* Name, TBytes B) { p.push_back({Name, std::move(B)}); };
    add("GridType", one([](TBytes& b) { b.U8(1); }));
    add("Color", one([](TBytes& b) { b.I32(0xF0F0F0); }));
    add("Ctl3D", one([](TBytes& b) { b.U8(0); }));
    add("FixRowCount", one([](TBytes& b) { b.I32(1); }));
    add("FixColCount", one([](TBytes& b) { b.I32(1); }));
    add("Margins", one([](TBytes& b) { b.I32(11).I32(12).I32(13).I32(14); }));
    add("BackColor", one([](TBytes& b) { b.I32(0x101010); }));
    add("LineColor", one([](TBytes& b) { b.I32(0x202020); }));
    add("BorderStyle", one([](TBytes& b) { b.U8(0); }));
    add("Spaces", one([](TBytes& b) { b.I32(5).I32(6).I32(7).I32(8); }));
    add("ShadowColor", one([](TBytes& b) { b.I32(0x303030); }));
    add("ResizeColOnRow", one([](TBytes& b) { b.I32(2); }));
    add("ResizeRowOnCol", one([](TBytes& b) { b.I32(3); }));
    add("Options", one([&](TBytes& b) {
            if (Version >= 7) b.I32(4).I32(0x00000104);
            else b.U8(0x04).U8(0x01);
        }));
    add("ColumnTitles", one([&](TBytes& b) { b.Text(u"甲\r\n乙\r\n", ansi); }));
    add("ColumnTitleAlign", one([](TBytes& b) { b.U8(0); }));
    add("ColumnTitleFont", FontBlock(u"MS Sans Serif", 11, 0x0000FF, true, false, false, false, ansi));
    add("SortRows", one([](TBytes& b) { b.I32(1).I32(2); }));
    add("ShowHint", one([](TBytes& b) { b.U8(0); }));
    add("Font", FontBlock(u"MS Sans Serif", 12, 0x00FF00, true, false, true, false, ansi));
    add("FooterRows", one([](TBytes& b) { b.I32(1); }));
    add("TitleRows", one([](TBytes& b) { b.I32(1); }));
    add("SortCol", one([](TBytes& b) { b.I32(2); }));
    add("SortASC", one([](TBytes& b) { b.U8(0); }));
    add("ReservedA", one([](TBytes& b) { b.I32(0).I32(0).U8(0); }));
    add("DefaultRowHeight", one([](TBytes& b) { b.I32(22); }));
    add("DefaultColWidth", one([](TBytes& b) { b.I32(70); }));
    add("RTFLineSpace", one([](TBytes& b) { b.F64(1.5); }));
    add("GroupFooterPagesBlob", one([](TBytes& b) { b.U8(0).U8(0).U8(1); }));
    add("BackGround", one([](TBytes& b) { b.I32(0); }));
    add("ReservedB", one([](TBytes& b) { b.I32(0).I32(0).U8(0); }));
    add("ColumnUserDefined", one([](TBytes& b) { b.U8(0); }));
    add("HiddenAndGroups", one([](TBytes& b) { b.U8(1).U8(0).I32(-1).I32(-1); }));
    add("CurrencySymbol", one([&](TBytes& b) { b.Text(u"$", ansi); }));
    add("Currency", one([](TBytes& b) { b.I32(15).I32(3).I32(0x0000AA).I32(0x00AA00); }));
    add("TitleColor", one([](TBytes& b) { b.I32(0x00DDEE); }));
    add("TitleSizes", one([](TBytes& b) { b.I32(25).I32(45); }));
    add("SeparatorAndTile", one([](TBytes& b) { b.I32(0x444444).U8(0); }));
    add("FocusColor", one([](TBytes& b) { b.I32(0xCAB2A9); }));
    add("Scrolling", one([](TBytes& b) { b.U8(0).U8(1).U8(1).U8(3); }));
    add("TitleLineColor", one([](TBytes& b) { b.I32(0x555555); }));
    add("UnitType", one([](TBytes& b) { b.U8(0); }));
    add("PhyMargins", one([](TBytes& b) { b.F64(21).F64(22).F64(23).F64(24); }));
    return p;
}

// The properties up to (not including) the one named Stop; all of them for nullptr.
inline TBytes PropertiesUntil(const std::vector<TProperty>& P, const char* Stop) {
    TBytes b;
    for (const TProperty& x : P) {
        if (Stop && std::string(x.Name) == Stop) break;
        b.Append(x.Bytes);
    }
    return b;
}

// A minimal column record: the magic and the title, nothing after it.
inline TBytes ShortColumn(const char16_t* Caption, bool Ansi) {
    TBytes p;
    p.Raw("_Col").U8(2).Text(Caption, Ansi).I32(0xC0C0C0);
    TBytes r;
    r.I32(Integer(p.Size())).Append(p);
    return r;
}

// A plain grid file (marker "Decrypt") of the given version around a block and frames.
inline std::string PlainFile(Integer Version, const TBytes& Block, const TBytes& Frames, bool Marker = true) {
    TBytes f;
    f.I32(Version).Raw("RGRD").I32(Integer(Block.Size())).Append(Block).Append(Frames);
    if (Marker) f.Raw("Decrypt");
    return f.Str();
}

// A cell frame: index, length, record.
inline TBytes CellFrame(Integer Index, const std::string& Record) {
    TBytes f;
    f.I32(Index).I32(Integer(Record.size())).Raw(Record);
    return f;
}

// A plain grid file of version 13, which said nothing of the form of its texts: one row of
// plain cells holding Texts, the file's texts as its writer kept them.
inline std::string OneRowFile(const std::vector<const char16_t*>& Texts) {
    const Integer n = Integer(Texts.size());
    TBytes block;
    block.I32(1).I32(n);
    for (Integer i = 0; i < n; ++i) block.Append(ShortColumn(u"", false));
    TBytes frames;
    for (Integer i = 0; i < n; ++i) {
        TBytes cell;
        cell.Raw("Cel_").Text(Texts[size_t(i)]);
        frames.Append(CellFrame(i, cell.Str()));
    }
    return PlainFile(13, block, frames);
}

}  // namespace tarvex::test
