// Column widths kept in an ini file or the registry.
#include "GridFileFixture.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempDir.h"

using namespace tarvex;
using namespace tarvex::test;

TEST_F(GridFileTest, LayoutsKeepOneWidthPerColumn) {
    TempDir dir;
    SetRegistryFileName(dir.WPath("registry"));
    struct TRestore {
        ~TRestore() { SetRegistryFileName(WideString()); }
    } restore;
    for (TLocation where : {slIniFile, slRegistry}) {
        const WideString file = where == slIniFile ? dir.WPath("layout.ini") : WideString(u"Software\\Tarvex\\Test");
        {
            // Values of columns the grid no longer has go.
            std::unique_ptr<TCustomIniFile> store;
            if (where == slIniFile) store = std::make_unique<TIniFile>(file);
            else store = std::make_unique<TRegistryIniFile>(file);
            for (int c = 0; c < 6; ++c) store->WriteInteger(u"Sheet", u"Col" + IntToStr(c), 1);
        }
        Grid->SetCols(3);
        Grid->SetColWidth(0, 50);
        Grid->SetColWidth(1, 0);   // hidden
        Grid->SetColWidth(2, 75);
        Grid->SaveLayout(file, u"Sheet", where);
        std::unique_ptr<TCustomIniFile> store;
        if (where == slIniFile) store = std::make_unique<TIniFile>(file);
        else store = std::make_unique<TRegistryIniFile>(file);
        TStringList keys;
        store->ReadSection(u"Sheet", &keys);
        EXPECT_EQ(keys.GetCommaText(), u"Col0,Col1,Col2");
        // A grid with more columns takes the widths the section holds and keeps the rest.
        Other->SetCols(5);
        Other->SetColWidth(4, 33);
        Other->LoadLayout(file, u"Sheet", where);
        EXPECT_EQ(Other->GetColWidth(0), 50);
        EXPECT_EQ(Other->GetColWidth(1), 0);
        EXPECT_EQ(Other->GetColWidth(2), 75);
        EXPECT_EQ(Other->GetColWidth(4), 33);
        // A negative width is no width.
        store->WriteInteger(u"Sheet", u"Col2", -5);
        store->UpdateFile();
        Other->LoadLayout(file, u"Sheet", where);
        EXPECT_EQ(Other->GetColWidth(2), 75);
    }
}
