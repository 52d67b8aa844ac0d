// Field values: typed access, Null, text by type and the field events.
#include "DbTestUtil.h"

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempDir.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

class FieldTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        Q->Open();
    }
    // Looks the field up at each call. The result must not be kept across a Close, which frees the
    // default fields.
    TField* F(const char16_t* Name) { return Q->FieldByName(Name); }
};

}  // namespace

TEST_F(FieldTest, TextIsParsedByType) {
    // Text is what the user types and EditText what the field then shows. Numbers lose the spaces
    // around them and $10 is hexadecimal, so 16, while a string keeps its spaces. A date and time
    // at midnight shows the date alone.
    struct {
        const char16_t* Field;
        const char16_t* Text;
        const char16_t* EditText;   // read back
    } cases[] = {
        {u"Age", u" 42 ", u"42"},
        {u"Age", u"-32768", u"-32768"},
        {u"ID", u"$10", u"16"},
        {u"Height", u"1.5e2", u"150"},
        {u"Height", u"-0.25", u"-0.25"},
        {u"Salary", u"1234.5", u"1234.50"},
        {u"Active", u"t", u"True"},
        {u"Active", u"FALSE", u"False"},
        {u"Born", u"2024-2-29", u"2024-02-29"},
        {u"Seen", u"2024-03-01 08:05:00", u"2024-03-01 8:05:00"},
        {u"Seen", u"2024-03-01", u"2024-03-01"},
        {u"Alarm", u"23:59:58", u"23:59:58"},
        {u"Name", u"  spaced  ", u"  spaced  "},
    };
    Q->Edit();
    for (auto& c : cases) {
        F(c.Field)->SetText(c.Text);
        EXPECT_EQ(F(c.Field)->GetText(), c.EditText) << WideToUtf8(c.Field) << " " << WideToUtf8(c.Text);
    }
}

TEST_F(FieldTest, BadTextRaisesAndLeavesTheRecordAsItWas) {
    // Text that cannot be read as the type differs from a value that is too large: 40000 is a
    // number, but above the 32767 of a small integer.
    struct {
        const char16_t* Field;
        const char16_t* Text;
        bool Conversion;   // EConvertError, else EDatabaseError (out of range)
    } cases[] = {
        {u"Age", u"abc", true},     {u"Age", u"12x", true},       {u"Age", u"40000", false},
        {u"ID", u"1.5", true},      {u"ID", u"99999999999", false}, {u"Height", u"1,5", true},
        {u"Salary", u"12.3.4", true}, {u"Active", u"maybe", true},  {u"Born", u"2024-13-01", true},
        {u"Born", u"yesterday", true}, {u"Alarm", u"25:00", true},   {u"Seen", u"2024-02-30 10:00", true},
    };
    Q->Edit();
    for (auto& c : cases) {
        TField* f = F(c.Field);
        // Text and Modified are noted before the attempt, since a refused text must change
        // neither.
        WideString before = f->GetText();
        bool modified = Q->GetModified();
        try {
            f->SetText(c.Text);
            // This notes the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << WideToUtf8(c.Field) << " " << WideToUtf8(c.Text);
        } catch (const EConvertError& e) {
            EXPECT_TRUE(c.Conversion) << WideToUtf8(e.GetMessage());
            // The message has to name the field, so that a user can find the wrong entry.
            EXPECT_NE(e.GetMessage().find(c.Field), WideString::npos) << WideToUtf8(e.GetMessage());
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(c.Conversion) << WideToUtf8(e.GetMessage());
        }
        EXPECT_EQ(f->GetText(), before) << WideToUtf8(c.Field);
        EXPECT_EQ(Q->GetModified(), modified);
    }
    Q->Cancel();
    try {
        Q->Edit();
        F(u"Age")->SetText(u"abc");
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.GetMessage(), u"'abc' is not a valid integer value for field 'Age'");
    }
}

TEST_F(FieldTest, NullReadsAsEmptyAndZero) {
    TField* h = F(u"Height");
    ASSERT_TRUE(h->GetIsNull());
    EXPECT_TRUE(VarIsNull(h->GetValue()));
    EXPECT_EQ(h->GetAsString(), u"");
    EXPECT_EQ(h->GetDisplayText(), u"");
    EXPECT_EQ(h->GetAsFloat(), 0.0);
    EXPECT_EQ(h->GetAsInteger(), 0);
    EXPECT_FALSE(F(u"Seen")->GetAsBoolean());
    Q->Edit();
    // Empty text in a number field means Null, not zero and not an error.
    F(u"Age")->SetText(u"");
    EXPECT_TRUE(F(u"Age")->GetIsNull());
    F(u"Name")->SetValue(Null());
    EXPECT_TRUE(F(u"Name")->GetIsNull());
    F(u"Salary")->Clear();
    // Name was set to Null above and is required, so it needs a value again or the Post would
    // fail.
    F(u"Name")->SetAsString(u"n");
    Q->Post();
    // IS NULL is worked out by the database and gives 1, which shows that Null was stored and not
    // 0 or an empty text.
    auto q = MakeQuery(u"SELECT Age IS NULL AS A, Salary IS NULL AS S FROM People WHERE ID = 1");
    q->Open();
    EXPECT_EQ(q->FieldByName(u"A")->GetAsInteger(), 1);
    EXPECT_EQ(q->FieldByName(u"S")->GetAsInteger(), 1);
}

TEST_F(FieldTest, ValuesConvertBetweenKinds) {
    TField* age = F(u"Age");
    EXPECT_EQ(age->GetAsInteger(), 21);
    EXPECT_EQ(age->GetAsString(), u"21");
    EXPECT_EQ(age->GetValue().Type(), varInteger);
    // The raw value counts ten-thousandths: 10005000 is 1000.5.
    EXPECT_EQ(F(u"Salary")->GetAsCurrency(), Currency::FromRaw(10005000));
    EXPECT_DOUBLE_EQ(F(u"Salary")->GetAsFloat(), 1000.5);
    EXPECT_EQ(F(u"Salary")->GetValue().Type(), varCurrency);
    EXPECT_TRUE(F(u"Active")->GetAsBoolean());
    EXPECT_EQ(F(u"Active")->GetValue().Type(), varBoolean);
    EXPECT_EQ(F(u"Born")->GetValue().Type(), varDate);
    EXPECT_EQ(F(u"Born")->GetAsDateTime(), EncodeDate(1990, 1, 1));
    Q->Edit();
    age->SetValue(2.5);   // rounds half to even
    EXPECT_EQ(age->GetAsInteger(), 2);
    age->SetValue(u"33");
    EXPECT_EQ(age->GetAsInteger(), 33);
    F(u"Name")->SetAsInteger(7);
    EXPECT_EQ(F(u"Name")->GetAsString(), u"7");
    F(u"Active")->SetValue(0);
    EXPECT_FALSE(F(u"Active")->GetAsBoolean());
    // Half a day after midnight is 12:00.
    F(u"Seen")->SetValue(VarFromDateTime(EncodeDate(2001, 2, 3) + 0.5));
    EXPECT_EQ(F(u"Seen")->GetAsString(), u"2001-02-03 12:00:00");
    F(u"Born")->SetAsDateTime(EncodeDate(2001, 2, 3) + 0.75);   // a date keeps only the day
    EXPECT_EQ(F(u"Born")->GetAsDateTime(), EncodeDate(2001, 2, 3));
    F(u"Alarm")->SetAsDateTime(EncodeDate(2001, 2, 3) + 0.25);   // a time only the time of day
    EXPECT_DOUBLE_EQ(F(u"Alarm")->GetAsDateTime(), 0.25);
    // NaN is refused when it is set, before it can reach the record.
    EXPECT_THROW(F(u"Height")->SetAsFloat(std::nan("")), EDatabaseError);
}

TEST_F(FieldTest, DisplayTextUsesTheFormats) {
    EXPECT_EQ(F(u"Salary")->GetDisplayText(), CurrencyString + u"1,000.50");
    // The text for editing leaves out the currency sign and the thousands separator that the
    // display text has.
    EXPECT_EQ(F(u"Salary")->GetText(), u"1000.50");
    EXPECT_EQ(F(u"Active")->GetDisplayText(), u"True");
    auto* b = static_cast<TBooleanField*>(F(u"Active"));
    // The word before the semicolon stands for true, the one after it for false. They replace True
    // and False for input as well, so True is refused below.
    b->SetDisplayValues(u"是;否");
    EXPECT_EQ(b->GetDisplayText(), u"是");
    Q->Edit();
    b->SetText(u"否");
    EXPECT_FALSE(b->GetAsBoolean());
    EXPECT_THROW(b->SetText(u"True"), EConvertError);
    static_cast<TDateTimeField*>(F(u"Born"))->SetDisplayFormat(u"yyyy年m月d日");
    EXPECT_EQ(F(u"Born")->GetDisplayText(), u"1990年1月1日");
    EXPECT_EQ(F(u"Born")->GetText(), u"1990-01-01");
    static_cast<TNumericField*>(F(u"Age"))->SetDisplayFormat(u"000");
    EXPECT_EQ(F(u"Age")->GetDisplayText(), u"021");
    EXPECT_EQ(F(u"Age")->GetText(), u"021");   // without an EditFormat, editing shows the same
    static_cast<TNumericField*>(F(u"Age"))->SetEditFormat(u"0");
    EXPECT_EQ(F(u"Age")->GetText(), u"21");
    // The case of the letters tells the two apart: (Memo) marks an empty field, (MEMO) one with
    // content.
    EXPECT_EQ(F(u"Notes")->GetDisplayText(), u"(Memo)");
    EXPECT_EQ(F(u"Photo")->GetDisplayText(), u"(Graphic)");
    F(u"Notes")->SetAsString(u"x");
    EXPECT_EQ(F(u"Notes")->GetDisplayText(), u"(MEMO)");
}

TEST_F(FieldTest, TextEventsReplaceTheConversion) {
    TField* name = F(u"Name");
    std::vector<std::string> log;
    // The flag tells the two callers apart: true for GetDisplayText, false for GetText.
    name->OnGetText = [&](TField* s, WideString& text, bool display) {
        log.push_back(display ? "display" : "edit");
        text = u"<" + s->GetAsString() + u">";
    };
    // The handler stores through SetAsString, which does not come back to OnSetText as SetText
    // would.
    name->OnSetText = [&](TField* s, const WideString& text) { s->SetAsString(text + u"!"); };
    EXPECT_EQ(name->GetDisplayText(), u"<张三>");
    EXPECT_EQ(name->GetText(), u"<张三>");
    Q->Edit();
    name->SetText(u"hi");
    // GetAsString gives the stored value without asking OnGetText, so there are no angle brackets
    // here and no third entry in the log.
    EXPECT_EQ(name->GetAsString(), u"hi!");
    EXPECT_EQ(log, (std::vector<std::string>{"display", "edit"}));
}

TEST_F(FieldTest, ValidateSeesTheNewValueAndCanRefuseIt) {
    TField* age = F(u"Age");
    std::vector<std::string> log;
    // While this runs, the field already reads as the new value. An error raised here brings the
    // old one back, so 30 remains after -1 is refused, and OnChange is not called.
    age->OnValidate = [&](TField* s) {
        log.push_back("validate " + WideToUtf8(s->GetAsString()));
        if (s->GetAsInteger() < 0) throw EDatabaseError(u"no negative ages");
    };
    age->OnChange = [&](TField* s) { log.push_back("change " + WideToUtf8(s->GetAsString())); };
    Q->Edit();
    age->SetAsInteger(30);
    EXPECT_THROW(age->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(age->GetAsInteger(), 30);
    EXPECT_EQ(log, (std::vector<std::string>{"validate 30", "change 30", "validate -1"}));
}

TEST_F(FieldTest, ReadOnlyFieldsRefuseWrites) {
    TField* name = F(u"Name");
    name->SetReadOnly(true);
    EXPECT_FALSE(name->GetCanModify());
    // The dataset is in the edit state, so the refusal below comes from the field's own flag.
    Q->Edit();
    EXPECT_THROW(name->SetAsString(u"x"), EDatabaseError);
    EXPECT_EQ(name->GetAsString(), u"张三");
}

TEST_F(FieldTest, BlobsStreamAndFileTheirBytes) {
    auto* data = static_cast<TBlobField*>(F(u"Data"));
    EXPECT_EQ(data->GetBlobType(), ftBlob);
    EXPECT_EQ(data->GetSize(), 1);
    EXPECT_EQ(data->GetBlobSize(), 0);
    std::string bytes;
    // The values wrap at 256 and 3000 steps go through every byte value, zero included, so code
    // that stops at a zero byte would be caught.
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i * 7);
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    Q->Edit();
    data->LoadFromStream(&in);
    Q->Post();
    EXPECT_EQ(data->GetBlobSize(), 3000);
    TMemoryStream out;
    data->SaveToStream(&out);
    ASSERT_EQ(out.GetSize(), 3000);
    EXPECT_EQ(std::string(static_cast<char*>(out.Memory()), 3000), bytes);
    TempDir dir;
    data->SaveToFile(dir.WPath("b.bin"));
    // The file is loaded into the next record, whose Data is still empty, so the bytes found there
    // can only come from the file.
    Q->Next();
    Q->Edit();
    data->LoadFromFile(dir.WPath("b.bin"));
    Q->Post();
    EXPECT_EQ(data->GetBlobData(), bytes);
    Q->Edit();
    EXPECT_THROW(data->LoadFromFile(dir.WPath("missing.bin")), EFOpenError);
    // A file that cannot be opened leaves the earlier content in place.
    EXPECT_EQ(data->GetBlobData(), bytes);
}

TEST_F(FieldTest, MemoBytesAreItsTextInTheAnsiCodePageOrUtf8) {
    auto* notes = static_cast<TMemoField*>(F(u"Notes"));
    EXPECT_EQ(notes->GetBlobType(), ftMemo);
    Q->Edit();
    notes->SetAsString(u"中文");
    EXPECT_EQ(notes->GetBlobData(), WideToAnsi(u"中文"));
    // Two characters take two bytes each in the code page.
    EXPECT_EQ(notes->GetBlobSize(), 4);
    notes->SetBlobData(WideToAnsi(u"备注"));
    EXPECT_EQ(notes->GetAsString(), u"备注");
    notes->SetAsString(u"Ω😀");   // not all in the code page: UTF-8 with its mark
    EXPECT_EQ(notes->GetBlobData(), "\xEF\xBB\xBF" + WideToUtf8(u"Ω😀"));
    TStringList lines;
    lines.Add(u"a");
    lines.Add(u"b");
    notes->Assign(&lines);
    // Every line gets a line end, the last one too. Reading the text back must not turn that into
    // a third, empty line.
    EXPECT_EQ(notes->GetAsString(), u"a\r\nb\r\n");
    TStringList back;
    back.Assign(notes);
    EXPECT_EQ(back.GetCount(), 2);
}

TEST_F(FieldTest, GraphicDataWithAndWithoutTheHeader) {
    auto* photo = static_cast<TGraphicField*>(F(u"Photo"));
    std::string bmp = "BM" + std::string(60, 'x');
    Q->Edit();
    photo->SetGraphicData(bmp);
    EXPECT_EQ(photo->GetBlobData(), bmp);
    // The flag acts on the next SetGraphicData; the picture stored before it has no header.
    photo->SetGraphicHeader(true);
    photo->SetGraphicData(bmp);
    EXPECT_TRUE(HasGraphicHeader(photo->GetBlobData()));
    // The picture has 62 bytes and the header adds 8.
    EXPECT_EQ(photo->GetBlobSize(), 70);
    EXPECT_EQ(photo->GetGraphicData(), bmp);
    std::string corrupt = photo->GetBlobData();
    corrupt[4] = 99;   // the length no longer matches: not a header
    EXPECT_FALSE(HasGraphicHeader(corrupt));
    // Four bytes are too short to hold the header.
    EXPECT_FALSE(HasGraphicHeader(std::string("\1\0\0\1", 4)));
}

TEST_F(FieldTest, FieldsAreComponentsThatAnnounceTheirEnd) {
    class Watcher : public TComponent {
    public:
        using TComponent::TComponent;
        TComponent* Gone = nullptr;

    protected:
        void Notification(TComponent* AComponent, TOperation Operation) override {
            TComponent::Notification(AComponent, Operation);
            if (Operation == opRemove) Gone = AComponent;
        }
    } watcher(nullptr);
    TField* name = F(u"Name");
    // The watcher does not own the field, so it has to ask to be told of its end.
    name->FreeNotification(&watcher);
    Q->Close();   // the default fields go with the closing
    // The field is gone by now; its address may be compared but not followed.
    EXPECT_EQ(watcher.Gone, name);
}

TEST_F(FieldTest, PersistentFieldsStayAndBindByName) {
    Q->Close();
    // Q is given as the owner, so the test does not delete the field itself.
    auto* name = new TStringField(Q.get());
    name->SetFieldName(u"Name");
    name->SetDataSet(Q.get());
    auto* age = new TSmallintField(Q.get());
    age->SetFieldName(u"Age");
    age->SetDataSet(Q.get());
    age->SetIndex(0);
    Q->Open();
    // The two fields added by hand are all there is: the other columns of the query get no default
    // fields.
    EXPECT_EQ(Q->GetFieldCount(), 2);
    EXPECT_EQ(Q->GetFields()->GetField(0), age);
    EXPECT_EQ(name->GetAsString(), u"张三");
    EXPECT_THROW(name->SetFieldName(u"Other"), EDatabaseError);   // not while open
    Q->Close();
    EXPECT_EQ(Q->GetFieldCount(), 2);
    // No column has this name, so the dataset cannot open until the field is deleted.
    auto* ghost = new TStringField(Q.get());
    ghost->SetFieldName(u"Ghost");
    ghost->SetDataSet(Q.get());
    EXPECT_THROW(Q->Open(), EDatabaseError);
    EXPECT_FALSE(Q->GetActive());
    delete ghost;
    Q->Open();
    EXPECT_TRUE(Q->GetActive());
}

TEST_F(FieldTest, PicturesGoIntoAndComeOutOfGraphicFields) {
    auto* photo = static_cast<TGraphicField*>(F(u"Photo"));
    TBitmap source;
    source.SetSize(7, 5);
    Q->Edit();
    photo->SetGraphicHeader(true);
    photo->Assign(&source);
    EXPECT_TRUE(HasGraphicHeader(photo->GetBlobData()));
    // Behind the header lies a complete bitmap file, which begins with BM.
    EXPECT_EQ(photo->GetGraphicData().substr(0, 2), "BM");
    Q->Post();
    TBitmap back;
    back.Assign(photo);
    EXPECT_EQ(back.GetWidth(), 7);
    EXPECT_EQ(back.GetHeight(), 5);
    TPicture picture;
    picture.Assign(photo);
    ASSERT_NE(picture.GetGraphic(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 7);
    // An empty picture clears the field, and an empty field empties the picture.
    Q->Edit();
    TPicture empty;
    // Assigning a picture without a graphic stores Null, not a header with nothing after it.
    photo->Assign(&empty);
    EXPECT_TRUE(photo->GetIsNull());
    picture.Assign(photo);
    EXPECT_EQ(picture.GetGraphic(), nullptr);
    // Content that is no picture is refused by the picture, not by the field.
    photo->SetBlobData("not a picture at all");
    EXPECT_THROW(back.Assign(photo), EInvalidGraphic);
    // BM looks like the start of a bitmap, but six bytes do not even fill the 14-byte file header.
    photo->SetBlobData(std::string("BM\x10\0\0\0", 6));   // a truncated bitmap file
    EXPECT_THROW(back.Assign(photo), EInvalidGraphic);
}
