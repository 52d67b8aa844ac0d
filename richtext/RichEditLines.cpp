// The control's line list (lines, streams, files by extension), the conversion-format list
// and the built-in context menu.
#include <algorithm>
#include <cstring>

#include "RichTextConsts.h"
#include "RyxRichEdit.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

// Get returns at most this many characters of a line. The value must fit a WORD, because
// EM_GETLINE is told the buffer size in one.
constexpr int kLineBufferSize = 4096;

// Made on first use and never deleted, so formats can be registered while statics are still being
// set up and read while they are destroyed.
std::unique_ptr<TRichConversionFormat>& ListHead() {
    static auto* head = new std::unique_ptr<TRichConversionFormat>();
    return *head;
}

// What a stream callback works with: the converter, the stream, and for ANSI text the
// bytes already made CR LF but not yet handed over.
struct TStreamInfo {
    TConversion* Converter = nullptr;
    TStream* Stream = nullptr;
    bool Ansi = false;         // ANSI text: line breaks become CR LF
    std::string Pending;
    bool PendingCR = false;    // a CR ended what was read; the next byte decides
    bool End = false;
};

// Feeds EM_STREAMIN: up to Count bytes go to Buffer, and Done left at 0 ends the load. ANSI text
// passes through Pending, where a lone CR, a lone LF and a CR LF pair all become CR LF. A nonzero
// result ends up in dwError, so exceptions are turned into 1 here rather than unwinding through
// the control.
DWORD ReadCallback(DWORD_PTR Cookie, BYTE* Buffer, LONG Count, LONG* Done) {
    auto* info = reinterpret_cast<TStreamInfo*>(Cookie);
    *Done = 0;
    try {
        if (!info->Converter || Count <= 0) return 0;
        if (!info->Ansi) {
            // Rich text and UTF-16 pass by length, untouched.
            *Done = std::max<Integer>(0, info->Converter->ConvertReadStream(info->Stream, reinterpret_cast<char*>(Buffer), Count));
            return 0;
        }
        std::string raw(size_t(std::max<LONG>(Count, 256)), '\0');
        while (info->Pending.size() < size_t(Count) && !info->End) {
            Integer n = info->Converter->ConvertReadStream(info->Stream, raw.data(), Integer(raw.size()));
            if (n <= 0) {
                info->End = true;
                break;
            }
            for (Integer i = 0; i < n; ++i) {
                char c = raw[size_t(i)];
                // A CR is held back until the next byte is known, which may come in a later read.
                // If one read ends in CR and the next starts with LF, the LF is dropped and the
                // text gets one break; CR CR gives two.
                if (info->PendingCR) {
                    info->PendingCR = false;
                    info->Pending += "\r\n";
                    if (c == '\n') continue;
                }
                if (c == '\r') info->PendingCR = true;
                else if (c == '\n') info->Pending += "\r\n";
                else info->Pending.push_back(c);
            }
        }
        // No byte is left to settle a CR at the very end of the stream, so it is written out as a
        // full break.
        if (info->End && info->PendingCR) {
            info->PendingCR = false;
            info->Pending += "\r\n";
        }
        // Reads of at least 256 bytes and expanded breaks can make Pending longer than Count. With
        // Count 4 and the bytes a b LF c d, Pending holds 6 bytes: this call gives a b CR LF, and
        // c d wait for the next one.
        size_t k = std::min(info->Pending.size(), size_t(Count));
        std::memcpy(Buffer, info->Pending.data(), k);
        info->Pending.erase(0, k);
        *Done = LONG(k);
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

DWORD WriteCallback(DWORD_PTR Cookie, BYTE* Buffer, LONG Count, LONG* Done) {
    auto* info = reinterpret_cast<TStreamInfo*>(Cookie);
    *Done = 0;
    try {
        if (info->Converter)
            *Done = info->Converter->ConvertWriteStream(info->Stream, reinterpret_cast<const char*>(Buffer), Count);
        return 0;
    } catch (const std::exception&) {
        return 2;
    }
}

}  // namespace

TRichConversionFormat* ConversionFormatList() { return ListHead().get(); }

// New formats go to the front of the list and FindFormat takes the first match, so registering an
// extension again overrides the earlier entry. The extension is given without its dot.
void TRyxCustomRichEdit::RegisterConversionFormat(const WideString& AExtension, bool APlainText,
                                                  TConversionClass AConversionClass) {
    auto node = std::make_unique<TRichConversionFormat>();
    node->Extension = AnsiLowerCase(AExtension);
    node->PlainText = APlainText;
    node->ConversionClass = AConversionClass;
    // The old list has to move into Next before the head is replaced; assigning the head first
    // would destroy the formats already registered.
    node->Next = std::move(ListHead());
    ListHead() = std::move(node);
}

void InitConversionFormats() {
    if (ListHead()) return;
    TRyxCustomRichEdit::RegisterConversionFormat(u"rtf", false, NewConversion);
    TRyxCustomRichEdit::RegisterConversionFormat(u"txt", true, NewConversion);
}

// --- Lines ---------------------------------------------------------------------------------------

TRichEditStrings::~TRichEditStrings() = default;

HWND TRichEditStrings::Wnd() const { return RichEdit->GetHandle(); }

// The control counts a line after a trailing break, and one line for empty text; an empty last
// line is left out here. The letter a followed by a break is 2 lines to the control and 1 here,
// and empty text gives 0.
Integer TRichEditStrings::GetCount() const {
    HWND h = Wnd();
    Integer n = Integer(SendMessage(h, EM_GETLINECOUNT, 0, 0));
    if (n > 0) {
        LRESULT index = SendMessage(h, EM_LINEINDEX, WPARAM(n - 1), 0);
        if (SendMessage(h, EM_LINELENGTH, WPARAM(index), 0) == 0) --n;
    }
    return n;
}

// EM_GETLINE expects the buffer size in the first WORD and adds no terminating null, so the length
// comes from the returned count alone. The break at the line's end is then cut off: CR LF, or a
// single CR from version 2 on.
WideString TRichEditStrings::Get(Integer Index) const {
    std::u16string buf(kLineBufferSize, u'\0');
    WORD capacity = kLineBufferSize;
    std::memcpy(buf.data(), &capacity, sizeof(capacity));
    LRESULT n = SendMessage(Wnd(), EM_GETLINE, WPARAM(Index), LPARAM(buf.data()));
    buf.resize(size_t(std::clamp<LRESULT>(n, 0, kLineBufferSize)));
    if (buf.size() >= 2 && buf[buf.size() - 2] == u'\r' && buf.back() == u'\n') buf.resize(buf.size() - 2);
    else if (RichEditVersion >= 2 && !buf.empty() && buf.back() == u'\r') buf.pop_back();
    return buf;
}

// Replaces a line's characters but not its break, so the following line stays separate.
// EM_LINELENGTH takes a character position, not a line number, hence start is passed to it. An
// index past the end does nothing.
void TRichEditStrings::Put(Integer Index, const WideString& S) {
    if (Index < 0) return;
    HWND h = Wnd();
    LRESULT start = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
    if (start < 0) return;
    CHARRANGE r{LONG(start), LONG(start + SendMessage(h, EM_LINELENGTH, WPARAM(start), 0))};
    SendMessage(h, EM_EXSETSEL, 0, LPARAM(&r));
    RichEdit->SetLinesUpdating(true);
    TOnExit updated([this] { RichEdit->SetLinesUpdating(false); });
    SendMessage(h, EM_REPLACESEL, 0, LPARAM(S.c_str()));
}

// At an existing line, S and a break go in front of it. One past the last line, where EM_LINEINDEX
// gives -1, the break comes first and the text follows the previous line: inserting at 1 into the
// single line ab puts the break at position 2.
void TRichEditStrings::Insert(Integer Index, const WideString& S) {
    if (Index < 0) return;
    HWND h = Wnd();
    LRESULT pos = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
    WideString text;
    if (pos >= 0) {
        text = S + (RichEditVersion == 1 ? u"\r\n" : u"\r");
    } else {
        pos = SendMessage(h, EM_LINEINDEX, WPARAM(Index - 1), 0);
        if (pos < 0) return;
        LRESULT len = SendMessage(h, EM_LINELENGTH, WPARAM(pos), 0);
        if (len == 0) return;
        pos += len;
        text = (RichEditVersion == 1 ? u"\r\n" : u"\r") + S;
    }
    CHARRANGE r{LONG(pos), LONG(pos)};
    SendMessage(h, EM_EXSETSEL, 0, LPARAM(&r));
    {
        RichEdit->SetLinesUpdating(true);
        TOnExit updated([this] { RichEdit->SetLinesUpdating(false); });
        SendMessage(h, EM_REPLACESEL, 0, LPARAM(text.c_str()));
    }
    if (RichEditVersion == 1 && RichEdit->GetSelStart() != pos + LONG(text.size()))
        throw EOutOfResources(sRichEditInsertError());
}

void TRichEditStrings::Delete(Integer Index) {
    if (Index < 0) return;
    HWND h = Wnd();
    LRESULT start = SendMessage(h, EM_LINEINDEX, WPARAM(Index), 0);
    if (start < 0) return;
    LRESULT end = SendMessage(h, EM_LINEINDEX, WPARAM(Index + 1), 0);
    if (end < 0) end = start + SendMessage(h, EM_LINELENGTH, WPARAM(start), 0);
    CHARRANGE r{LONG(start), LONG(end)};
    SendMessage(h, EM_EXSETSEL, 0, LPARAM(&r));
    RichEdit->SetLinesUpdating(true);
    TOnExit updated([this] { RichEdit->SetLinesUpdating(false); });
    SendMessage(h, EM_REPLACESEL, 0, LPARAM(u""));
}

void TRichEditStrings::Clear() { RichEdit->Clear(); }

// OnSelectionChange is put aside for the whole batch, since each line inserted moves the
// selection.
void TRichEditStrings::AddStrings(const TStrings* Strings) {
    TRestore<TNotifyEvent> quiet(RichEdit->OnSelectionChange, nullptr);
    TStrings::AddStrings(Strings);
}

void TRichEditStrings::EnableChange(bool Value) {
    HWND h = Wnd();
    DWORD mask = DWORD(SendMessage(h, EM_GETEVENTMASK, 0, 0));
    SendMessage(h, EM_SETEVENTMASK, 0, LPARAM(Value ? (mask | ENM_CHANGE) : (mask & ~ENM_CHANGE)));
}

void TRichEditStrings::SetTextStr(const WideString& Value) {
    EnableChange(false);
    TOnExit enable([this] { EnableChange(true); });
    TStrings::SetTextStr(Value);
}

// Drawing is switched only for a showing control, while the repaint and CM_TEXTCHANGED at the end
// of updating happen either way.
void TRichEditStrings::SetUpdateState(bool Updating) {
    if (RichEdit->GetShowing()) SendMessage(Wnd(), WM_SETREDRAW, !Updating, 0);
    if (!Updating) {
        RichEdit->Refresh();
        RichEdit->Perform(CM_TEXTCHANGED, 0, 0);
    }
}

// SF_RTF must be swapped for SF_RTFNOOBJS before a flag is added, because the test compares the
// whole word. Saving sfRichText with smNoObjects and smSelection gives SF_RTFNOOBJS |
// SFF_SELECTION; loading with the same modes keeps SF_RTF.
DWORD TRichEditStrings::TextType(bool Saving) const {
    DWORD t;
    switch (FFormat) {
        case sfRichText: t = SF_RTF; break;
        case sfPlainText: t = SF_TEXT; break;
        default: t = RichEdit->GetPlainText() ? SF_TEXT : SF_RTF; break;
    }
    if (Saving && t == SF_RTF && FMode.Contains(smNoObjects)) t = SF_RTFNOOBJS;
    if (t != SF_TEXT && FMode.Contains(smPlainRtf)) t |= SFF_PLAINRTF;
    if (t == SF_TEXT && FMode.Contains(smUnicode) && RichEditVersion > 1) t |= SF_UNICODE;
    if (FMode.Contains(smSelection)) t |= SFF_SELECTION;
    return t;
}

// If the wanted type fails, the stream goes back to where it started and the other of rich and
// plain text is tried once, so the stream must allow seeking. Only a second failure throws. With
// no converter set, a default one is made for this call and freed with it.
void TRichEditStrings::LoadFromStream(TStream* Stream) {
    std::unique_ptr<TConversion> own;
    TConversion* converter = FConverter.get();
    if (!converter) {
        own.reset(RichEdit->GetDefaultConverter()());
        converter = own.get();
    }
    HWND h = Wnd();
    Int64 pos = Stream->GetPosition();
    DWORD type = TextType(false);
    auto run = [&](DWORD Type) {
        // Each attempt gets fresh state, so bytes in Pending or a held CR from the first do not
        // run into the second.
        TStreamInfo info;
        info.Converter = converter;
        info.Stream = Stream;
        // The low two bits tell the type: SF_TEXT is 1, SF_RTF 2 and SF_RTFNOOBJS 3. Masking with
        // 3 drops flags such as SF_UNICODE.
        info.Ansi = (Type & 3) == SF_TEXT && !(Type & SF_UNICODE);
        EDITSTREAM es{DWORD_PTR(&info), 0, ReadCallback};
        SendMessage(h, EM_STREAMIN, Type, LPARAM(&es));
        return es.dwError;
    };
    if (run(type) != 0) {
        Stream->SetPosition(pos);
        if (run((type & 3) == SF_TEXT ? SF_RTF : SF_TEXT) != 0)
            throw EOutOfResources(sRichEditLoadFail());
    }
    RichEdit->SetSelection(0, 0, true);
}

// There is no second try as in LoadFromStream; an error that WriteCallback reports is thrown.
void TRichEditStrings::SaveToStream(TStream* Stream) const {
    std::unique_ptr<TConversion> own;
    TConversion* converter = FConverter.get();
    if (!converter) {
        own.reset(RichEdit->GetDefaultConverter()());
        converter = own.get();
    }
    TStreamInfo info;
    info.Converter = converter;
    info.Stream = Stream;
    EDITSTREAM es{DWORD_PTR(&info), 0, WriteCallback};
    SendMessage(Wnd(), EM_STREAMOUT, TextType(true), LPARAM(&es));
    if (es.dwError != 0) throw EOutOfResources(sRichEditSaveFail());
}

namespace {

// Compares in lower case and without the dot, so NOTES.TXT finds txt. Null means no registered
// format, and the callers then keep the current FFormat.
TRichConversionFormat* FindFormat(const WideString& FileName) {
    WideString ext = AnsiLowerCase(ExtractFileExt(FileName));
    if (!ext.empty() && ext[0] == u'.') ext.erase(0, 1);
    for (TRichConversionFormat* f = ConversionFormatList(); f; f = f->Next.get())
        if (f->Extension == ext) return f;
    return nullptr;
}

}  // namespace

// The extension picks the format for this load only; TRestore puts FFormat back afterwards, also
// after an exception. A converter already set is kept rather than replaced by the one the format
// names.
void TRichEditStrings::LoadFromFile(const WideString& FileName) {
    TRichConversionFormat* f = FindFormat(FileName);
    if (!FConverter && f) FConverter.reset(f->ConversionClass());
    TRestore<TRichStreamFormat> format(FFormat, f ? (f->PlainText ? sfPlainText : sfRichText) : FFormat);
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TRichEditStrings::SaveToFile(const WideString& FileName) {
    TRichConversionFormat* f = FindFormat(FileName);
    if (!FConverter && f) FConverter.reset(f->ConversionClass());
    TRestore<TRichStreamFormat> format(FFormat, f ? (f->PlainText ? sfPlainText : sfRichText) : FFormat);
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

// --- Context menu ----------------------------------------------------------------------------------

TPopupRichMenu::TPopupRichMenu(TComponent* AOwner)
    : TPopupMenu(AOwner), FOpenDialog(std::make_unique<TOpenDialog>(nullptr)), FSaveDialog(std::make_unique<TSaveDialog>(nullptr)) {
    // Tag ties an entry to Init's state array and MenuClick's switch, so a new command needs a
    // place in all three. An entry without a caption becomes a separator.
    struct TEntry {
        int Tag;
        WideString (*Caption)();
    };
    const TEntry entries[] = {
        {0, SUndoMenuCaption}, {-1, nullptr}, {1, SCutMenuCaption}, {2, SCopyMenuCaption}, {3, SPasteMenuCaption},
        {4, SDeleteMenuCaption}, {-1, nullptr}, {5, SSelAllMenuCaption}, {-1, nullptr}, {6, SSuperscriptMenuCaption},
        {7, SSubscriptMenuCaption}, {-1, nullptr}, {8, SLoadFromFileMenuCaption}, {9, SSaveToFileMenuCaption},
        {10, SInsertObjectMenuCaption}};
    for (const TEntry& e : entries) {
        auto item = std::make_unique<TMenuItem>(nullptr);
        if (e.Caption) {
            item->SetCaption(e.Caption());
            item->SetTag(e.Tag);
            item->OnClick = [this](TObject* Sender) { MenuClick(Sender); };
        } else {
            item->SetCaption(u"-");
            item->SetTag(-1);
        }
        GetItems()->Add(std::move(item));
    }
}

TPopupRichMenu::~TPopupRichMenu() = default;

TMenuItem* TPopupRichMenu::ItemByTag(int Tag) const {
    for (int i = 0; i < GetItems()->GetCount(); ++i)
        if (!GetItems()->GetItem(i)->IsLine() && GetItems()->GetItem(i)->GetTag() == Tag) return GetItems()->GetItem(i);
    return nullptr;
}

void TPopupRichMenu::Init() {
    if (!FRichEdit) return;
    bool selected = FRichEdit->GetSelLength() > 0;
    bool any = !FRichEdit->GetText().empty();
    // Indexed by tag, 0 to 10. With nothing selected, 1, 2, 4, 6 and 7 are false, so cut, copy,
    // delete and the two script styles are disabled.
    bool state[] = {FRichEdit->GetCanUndo(), selected, selected, FRichEdit->GetCanPaste(), selected, any, selected,
                    selected, true, any, true};
    for (int tag = 0; tag <= 10; ++tag)
        if (TMenuItem* i = ItemByTag(tag)) i->SetEnabled(state[tag]);
}

void TPopupRichMenu::MenuClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item || !FRichEdit) return;
    switch (item->GetTag()) {
        case 0: FRichEdit->Undo(); break;
        case 1: FRichEdit->CutToClipboard(); break;
        case 2: FRichEdit->CopyToClipboard(); break;
        case 3: FRichEdit->PasteFromClipboard(); break;
        case 4: FRichEdit->ClearSelection(); break;
        case 5: FRichEdit->SelectAll(); break;
        case 6: FRichEdit->GetSelAttributes()->SetSubscriptStyle(ssSuperscript); break;
        case 7: FRichEdit->GetSelAttributes()->SetSubscriptStyle(ssSubscript); break;
        case 8:
            if (FOpenDialog->Execute())
                static_cast<TRichEditStrings*>(FRichEdit->GetLines())->LoadFromFile(FOpenDialog->GetFileName());
            break;
        case 9:
            if (FSaveDialog->Execute())
                static_cast<TRichEditStrings*>(FRichEdit->GetLines())->SaveToFile(FSaveDialog->GetFileName());
            break;
        case 10: FRichEdit->InsertObjectDialog(); break;
        default: break;
    }
}

}  // namespace tarvex
