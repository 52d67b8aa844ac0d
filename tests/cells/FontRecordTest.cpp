// A font's values copied into the stream font record and back.
#include <gtest/gtest.h>

#include "cells/StreamText.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;

TEST(FontObjectRecord, FontToRecordAndBackThroughAStream) {
    TFont font;
    font.SetName(u"Arial");
    font.SetSize(12);
    font.SetColor(clRed);
    font.SetCharset(134);
    // The style set becomes four separate flags in the record, so the two styles left out are
    // checked as well.
    font.SetStyle(TFontStyles{fsBold, fsUnderline});
    TFontRecord rec;
    FontToRecord(&font, rec);
    EXPECT_EQ(rec.Name, u"Arial");
    EXPECT_EQ(rec.Size, 12);
    EXPECT_EQ(rec.Color, clRed);
    EXPECT_EQ(rec.Charset, 134);
    EXPECT_TRUE(rec.Bold && rec.Underline && !rec.Italic && !rec.StrikeOut);

    TMemoryStream stream;
    SaveFontToStream(rec, &stream);
    // Saving leaves the position at the end of the data, so loading has to start from a rewound
    // stream.
    stream.SetPosition(0);
    TFontRecord back;
    LoadFontFromStream(back, &stream);
    // A new font makes sure the values come from the stream, not from the original.
    TFont copy;
    RecordToFont(back, &copy);
    EXPECT_EQ(copy.GetName(), u"Arial");
    EXPECT_EQ(copy.GetSize(), 12);
    EXPECT_EQ(copy.GetColor(), clRed);
    EXPECT_EQ(copy.GetCharset(), 134);
    EXPECT_EQ(copy.GetStyle(), (TFontStyles{fsBold, fsUnderline}));
}

TEST(FontObjectRecord, EmptyRecordNameKeepsTheFontObjectsName) {
    TFont font;
    font.SetName(u"Tahoma");
    TFontRecord rec;
    // Just the size is filled in. The empty name must not overwrite "Tahoma", while the size still
    // applies.
    rec.Size = 9;
    RecordToFont(rec, &font);
    EXPECT_EQ(font.GetName(), u"Tahoma");
    EXPECT_EQ(font.GetSize(), 9);
}
