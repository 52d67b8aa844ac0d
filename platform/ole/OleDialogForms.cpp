// The OLE dialogs drawn as forms of ours: insert object, paste special, change icon and object
// properties (general, view and link pages, with the convert step). Each fills its record as the
// system's dialog would and answers OLEUI_OK or OLEUI_CANCEL.
#include "OleDialogForms.h"

#include "OleConsts.h"
#include "../rtl/Exceptions.h"
#include "../rtl/Format.h"
#include "../rtl/NumberText.h"
#include "../user/Clipboard.h"
#include "../user/MessageBox.h"
#include "../vcl/DialogLayout.h"
#include "../vcl/Dialogs.h"
#include "../vcl/ListBox.h"
#include "../vcl/Edit.h"
#include "../vcl/ExtCtrls.h"
#include "../vcl/Pictures.h"

namespace tarvex {

namespace {

template <class T>
T* Named(TForm* Form, TWinControl* Parent, const char16_t* Name, const WideString& Caption, int L, int T0, int W, int H) {
    T* c = Place<T>(Form, Parent, L, T0, W, H);
    c->SetName(Name);
    c->SetCaption(Caption);
    return c;
}

TLabel* Text(TForm* Form, TWinControl* Parent, const char16_t* Name, const WideString& Caption, int L, int T0, int W) {
    TLabel* l = Named<TLabel>(Form, Parent, Name, Caption, L, T0, W, 16);
    // Autosize is off so that the label keeps the width given and callers can raise its height for
    // wrapped text, as the Result labels do.
    l->SetAutoSize(false);
    l->SetWordWrap(true);
    return l;
}

// Radio buttons named and captioned by Items, one under another in Group from Top, Step apart.
std::vector<TRadioButton*> Choices(TForm* Form, TWinControl* Group, int Top, int Step, int Width,
                                   std::initializer_list<std::pair<const char16_t*, const char16_t*>> Items) {
    std::vector<TRadioButton*> buttons;
    // The count of buttons made so far places the next one: with Top 12 and Step 24 they stand at
    // 12, 36 and 60.
    for (const auto& [name, caption] : Items)
        buttons.push_back(Named<TRadioButton>(Form, Group, name, caption, 8, Top + Step * int(buttons.size()), Width, 20));
    return buttons;
}

// A dialog form with OK and Cancel at its right; OK runs Accept, which may keep the form open.
struct TDialog {
    // The OK handler keeps this, so a TDialog must stay where it was built. Accept is set by the
    // form functions after construction and may refer to their locals, as Run ends before they do.
    explicit TDialog(const WideString& Caption, int Width, int Height) : Form(nullptr) {
        Form.SetCaption(Caption);
        DialogForm(&Form, Width, Height);
        // With mrNone a click on OK doesn't close the form by itself; only the handler below does,
        // once Accept agrees. Cancel carries mrCancel and needs no handler.
        Ok = AddButton(&Form, Width - 83, 8, true, mrNone);
        Ok->SetName(u"OK");
        Ok->SetCaption(u"OK");
        Ok->OnClick = [this](TObject*) {
            if (!Accept || Accept()) Form.SetModalResult(mrOk);
        };
        TButton* cancel = AddButton(&Form, Width - 83, 40, false, mrCancel);
        cancel->SetName(u"Cancel");
        cancel->SetCaption(u"Cancel");
    }
    UINT Run() { return Form.ShowModal() == mrOk ? OLEUI_OK : OLEUI_CANCEL; }
    TForm Form;
    TButton* Ok;
    std::function<bool()> Accept;
};

WideString ClassName(const TGUID& ClassID) {
    const TOleClassInfo* c = OleFindClass(ClassID);
    return c ? c->FullUserType : GUIDToString(ClassID);
}

WideString BaseName(const WideString& Path) {
    const size_t slash = Path.find_last_of(u"/\\");
    return slash == WideString::npos ? Path : Path.substr(slash + 1);
}

WideString Fill(const WideString& Pattern, const WideString& Type) { return Format(Pattern, {Type}); }

}  // namespace

// --- Insert object --------------------------------------------------------------------------------
UINT InsertObjectForm(OLEUIINSERTOBJECT& D) {
    TDialog dlg(u"Insert Object", 420, 230);
    TForm* f = &dlg.Form;
    TGroupBox* source = Named<TGroupBox>(f, f, u"Source", u"", 8, 8, 130, 64);
    const auto sources = Choices(f, source, 12, 24, 116, {{u"CreateNew", u"Create &New"}, {u"CreateFromFile", u"Create from &File"}});
    TRadioButton *created = sources[0], *fromFile = sources[1];
    Text(f, f, u"TypeLabel", u"Object &Type:", 146, 8, 180);
    TListBox* types = Place<TListBox>(f, f, 146, 26, 180, 120);
    types->SetName(u"Types");
    // Row i of the list is classes[i]. Classes that aren't insertable go into neither, so the two
    // must be filled together and the list kept in this order.
    std::vector<const TOleClassInfo*> classes;
    for (const TOleClassInfo* c : OleRegisteredClasses()) {
        if (!c->Insertable) continue;
        classes.push_back(c);
        types->GetItems()->Add(c->FullUserType);
    }
    TEdit* file = Place<TEdit>(f, f, 146, 26, 180, 22);
    file->SetName(u"File");
    file->SetText(D.szFile);
    TButton* browse = Named<TButton>(f, f, u"Browse", u"&Browse...", 146, 54, 80, 25);
    TCheckBox* link = Named<TCheckBox>(f, f, u"Link", u"&Link", 236, 56, 90, 20);
    TCheckBox* icon = Named<TCheckBox>(f, f, u"DisplayAsIcon", u"Display As &Icon", 8, 84, 130, 20);
    TLabel* result = Text(f, f, u"Result", u"", 8, 160, 320);
    result->SetHeight(60);
    link->SetChecked((D.dwFlags & IOF_CHECKLINK) != 0);
    icon->SetChecked((D.dwFlags & IOF_CHECKDISPLAYASICON) != 0);
    if (!classes.empty()) types->SetItemIndex(0);
    // Brings visibility and the explanation in line with the chosen source. It runs once by hand
    // below and then on each click that can change either.
    auto show = [&] {
        const bool isNew = created->GetChecked();
        for (TControl* c : {static_cast<TControl*>(types), static_cast<TControl*>(f->FindComponent(u"TypeLabel"))})
            c->SetVisible(isNew);
        for (TControl* c : {static_cast<TControl*>(file), static_cast<TControl*>(browse), static_cast<TControl*>(link)})
            c->SetVisible(!isNew);
        const int i = types->GetItemIndex();
        if (isNew)
            result->SetCaption(i >= 0 ? Fill(u"Inserts a new %s object into your document.", classes[size_t(i)]->FullUserType)
                                      : WideString());
        else if (link->GetChecked())
            result->SetCaption(u"Inserts a picture of the file's contents, linked to the file: changes to the file show in "
                               u"your document.");
        else
            result->SetCaption(u"Inserts the contents of the file as an object you can work on with the program that "
                               u"made it.");
    };
    created->OnClick = fromFile->OnClick = link->OnClick = types->OnClick = [&](TObject*) { show(); };
    browse->OnClick = [&](TObject*) {
        TOpenDialog open(nullptr);
        open.SetTitle(u"Browse");
        open.SetFileName(file->GetText());
        if (open.Execute()) file->SetText(open.GetFileName());
    };
    (D.dwFlags & IOF_SELECTCREATEFROMFILE ? fromFile : created)->SetChecked(true);
    show();
    dlg.Accept = [&] {
        const bool isNew = created->GetChecked();
        // OK does nothing while no type is chosen or the file name is empty: false keeps the form
        // open.
        if (isNew ? types->GetItemIndex() < 0 : file->GetText().empty()) return false;
        // Only the bits this dialog answers are cleared; other flags in D pass through.
        D.dwFlags &= ~(IOF_SELECTCREATENEW | IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK | IOF_CHECKDISPLAYASICON);
        D.dwFlags |= isNew ? IOF_SELECTCREATENEW : IOF_SELECTCREATEFROMFILE;
        // A link box ticked and then hidden by a switch to a new object must not count.
        if (!isNew && link->GetChecked()) D.dwFlags |= IOF_CHECKLINK;
        if (icon->GetChecked()) D.dwFlags |= IOF_CHECKDISPLAYASICON;
        if (isNew) {
            D.clsid = classes[size_t(types->GetItemIndex())]->ClassID;
        } else {
            // cchFile counts the closing null as well, so 260 keeps at most 259 characters; 0
            // keeps none instead of wrapping round.
            D.szFile = file->GetText().substr(0, D.cchFile ? D.cchFile - 1 : 0);
        }
        // Comes after the fields above because it reads them. A new object's icon is labelled with
        // its type, a file's with the name without its folder, and a link and a package each take
        // their own class's icon.
        if (icon->GetChecked())
            D.hMetaPict = isNew ? OleGetIconOfClass(D.clsid, WideString(), TRUE)
                                : OleGetIconOfClass(link->GetChecked() ? CLSID_RyxLink : CLSID_RyxPackage,
                                                    BaseName(D.szFile), FALSE);
        return true;
    };
    return dlg.Run();
}

// --- Paste special --------------------------------------------------------------------------------
UINT PasteSpecialForm(OLEUIPASTESPECIAL& D) {
    IDataObject* data = D.lpSrcDataObj.get();
    TObjectDescriptorInfo desc;
    if (!ReadObjectDescriptor(data, desc)) desc.FullUserType = u"Unknown Object";
    const WideString& type = desc.FullUserType;
    const TGUID& clsid = desc.ClassID;
    TDialog dlg(u"Paste Special", 420, 210);
    TForm* f = &dlg.Form;
    Text(f, f, u"Source", u"Source: " + type, 8, 8, 320);
    TGroupBox* how = Named<TGroupBox>(f, f, u"How", u"", 8, 30, 100, 64);
    const auto ways = Choices(f, how, 12, 24, 86, {{u"Paste", u"&Paste"}, {u"PasteLink", u"Paste &Link"}});
    TRadioButton *paste = ways[0], *link = ways[1];
    Text(f, f, u"AsLabel", u"&As:", 116, 30, 100);
    TListBox* as = Place<TListBox>(f, f, 116, 48, 210, 90);
    as->SetName(u"As");
    TCheckBox* icon = Named<TCheckBox>(f, f, u"DisplayAsIcon", u"Display As &Icon", 8, 104, 100, 20);
    TLabel* result = Text(f, f, u"Result", u"", 8, 150, 320);
    result->SetHeight(50);
    // Asked once for the whole dialog: it decides whether Paste Link can be chosen and whether
    // link entries are listed at all.
    const bool canLink = OleQueryLinkFromData(data) == S_OK;
    link->SetEnabled(canLink);
    std::vector<int> shown;   // list row -> entry
    // Refills the list for the chosen way of pasting and rebuilds shown with it. If entries 0, 2
    // and 3 qualify, shown is {0, 2, 3} and row 1 stands for entry 2.
    auto entries = [&] {
        const bool linking = link->GetChecked();
        shown.clear();
        as->GetItems()->Clear();
        for (size_t i = 0; i < D.arrPasteEntries.size(); ++i) {
            const OLEUIPASTEENTRY& e = D.arrPasteEntries[i];
            const bool linkEntry = (e.dwFlags & 0xFF) != 0;   // OLEUIPASTE_LINKTYPE1..8
            // Linking takes entries with a link type, pasting those with OLEUIPASTE_PASTE; an
            // entry with both can show up in either list.
            if (linking ? !linkEntry || !canLink : !(e.dwFlags & OLEUIPASTE_PASTE)) continue;
            // An entry is offered when the source has its format, in whatever medium.
            FORMATETC any = e.fmtetc;
            any.tymed = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI | TYMED_MFPICT | TYMED_ENHMF;
            // Link entries skip this question, as canLink has answered for the source.
            if (!linking && (!data || data->QueryGetData(any) != S_OK)) continue;
            shown.push_back(int(i));
            as->GetItems()->Add(Fill(e.lpstrFormatName, type));
        }
        as->SetItemIndex(shown.empty() ? -1 : 0);
    };
    auto describe = [&] {
        const int row = as->GetItemIndex();
        const OLEUIPASTEENTRY* e = row >= 0 ? &D.arrPasteEntries[size_t(shown[size_t(row)])] : nullptr;
        // An entry without OLEUIPASTE_ENABLEICON also loses the tick, or Accept would answer an
        // icon for it.
        icon->SetEnabled(e && (e->dwFlags & OLEUIPASTE_ENABLEICON));
        if (!icon->GetEnabled()) icon->SetChecked(false);
        // Filled twice: the inner call puts the type into the entry's result text, the outer puts
        // that into the sentence. For "a %s" and a type of "Picture" the sentence ends in "as a
        // Picture."
        result->SetCaption(e ? Fill(u"Inserts the contents of the clipboard into your document as %s.",
                                    Fill(e->lpstrResultText, type))
                             : WideString());
    };
    (D.dwFlags & PSF_SELECTPASTELINK && canLink ? link : paste)->SetChecked(true);
    // entries goes first, since describe looks its row up in shown.
    entries();
    describe();
    paste->OnClick = link->OnClick = [&](TObject*) {
        entries();
        describe();
    };
    as->OnClick = icon->OnClick = [&](TObject*) { describe(); };
    dlg.Accept = [&] {
        const int row = as->GetItemIndex();
        if (row < 0) return false;
        D.nSelectedIndex = shown[size_t(row)];
        D.fLink = link->GetChecked() ? TRUE : FALSE;
        D.dwFlags &= ~(PSF_SELECTPASTE | PSF_SELECTPASTELINK | PSF_CHECKDISPLAYASICON);
        D.dwFlags |= D.fLink ? PSF_SELECTPASTELINK : PSF_SELECTPASTE;
        if (icon->GetChecked()) {
            D.dwFlags |= PSF_CHECKDISPLAYASICON;
            D.hMetaPict = OleGetIconOfClass(clsid, type, FALSE);
        }
        return true;
    };
    return dlg.Run();
}

// --- Change icon ----------------------------------------------------------------------------------
namespace {

// R's largest part with the picture's proportions, centred.
TRect Fitted(const TRect& R, int W, int H) {
    // A picture without a size takes all of R, which also keeps the division below from a zero.
    if (W <= 0 || H <= 0) return R;
    // The smaller ratio makes both sides fit, and it may enlarge. In a box of 71 by 72, a picture
    // of 142 by 72 gets k = 0.5 and becomes 71 by 36, 18 below the top.
    const double k = std::min(double(R.Width()) / W, double(R.Height()) / H);
    const int w = std::max(1, int(W * k)), h = std::max(1, int(H * k));
    return Bounds(R.Left + (R.Width() - w) / 2, R.Top + (R.Height() - h) / 2, w, h);
}

}  // namespace

UINT ChangeIconForm(OLEUICHANGEICON& D) {
    TDialog dlg(u"Change Icon", 420, 170);
    TForm* f = &dlg.Form;
    TGroupBox* icons = Named<TGroupBox>(f, f, u"Icon", u"Icon", 8, 8, 320, 118);
    const auto choices =
        Choices(f, icons, 18, 24, 120, {{u"Current", u"&Current"}, {u"Default", u"&Default"}, {u"FromFile", u"&From File:"}});
    TRadioButton *current = choices[0], *byDefault = choices[1], *fromFile = choices[2];
    TEdit* file = Place<TEdit>(f, icons, 24, 88, 200, 22);
    file->SetName(u"FileName");
    TButton* browse = Named<TButton>(f, icons, u"Browse", u"&Browse...", 232, 86, 80, 25);
    Text(f, f, u"LabelLabel", u"&Label:", 8, 138, 50);
    TEdit* label = Place<TEdit>(f, f, 60, 134, 268, 22);
    label->SetName(u"Label");
    label->SetText(OleMetaPictLabel(D.hMetaPict));
    TPaintBox* preview = Place<TPaintBox>(f, f, 337, 80, 75, 76);
    preview->SetName(u"Preview");

    std::unique_ptr<TPicture> picture;   // the file's picture once it has loaded
    TMetaPictGuard shown;                // the icon OK would answer
    // The file's picture; false (with the reason in a box when Report) when it does not load.
    auto load = [&](bool Report) {
        // The old picture goes first and the new one is moved in only after all checks, so a
        // failed load leaves picture empty and never stale.
        picture.reset();
        auto p = std::make_unique<TPicture>();
        try {
            p->LoadFromFile(file->GetText());
            // A picture with no size (a metafile kept undecoded) would draw nothing.
            if (p->GetWidth() <= 0 || p->GetHeight() <= 0) throw Exception(u"the picture is empty");
        } catch (const Exception& E) {
            if (Report)
                MessageBox(f->GetHandle(), Format(SIconFileNotLoaded(), {file->GetText(), E.GetMessage()}),
                           u"Change Icon", MB_OK | MB_ICONERROR);
            return false;
        }
        picture = std::move(p);
        return true;
    };
    // Rebuilds the icon from the selected source and label. D.hMetaPict keeps its value until OK,
    // so every relabelling starts from the icon the caller gave.
    auto update = [&] {
        // The previous icon is freed here; each branch below then sets shown.Pict anew, so the
        // freed one is never used.
        if (shown.Pict) DestroyMetaPict(shown.Pict);
        const WideString text = label->GetText();
        if (current->GetChecked()) {
            shown.Pict = OleRelabelIcon(D.hMetaPict, text);
        } else if (byDefault->GetChecked()) {
            shown.Pict = OleMetafilePictFromIconAndLabel(OleFindClass(D.clsid), text);
        } else if (picture) {
            TGraphic* g = picture->GetGraphic();
            shown.Pict = OleMetafilePictFromDrawingAndLabel(
                [g](TCanvas* C, const TRect& R) { C->StretchDraw(Fitted(R, g->GetWidth(), g->GetHeight()), g); }, text);
        } else {
            // From File without a loaded picture has no icon yet; Accept tries the load before it
            // refuses.
            shown.Pict = nullptr;
        }
        file->SetEnabled(fromFile->GetChecked());
        browse->SetEnabled(fromFile->GetChecked());
        preview->Invalidate();
    };
    preview->OnPaint = [&](TObject*) {
        TCanvas* c = preview->GetCanvas();
        c->GetBrush()->SetColor(clWindow);
        c->GetPen()->SetColor(clBtnShadow);
        c->Rectangle(0, 0, preview->GetWidth(), preview->GetHeight());
        const SIZEL e = MetaPictExtent(shown.Pict);
        // The extent is in hundredths of a millimetre, so 2540 make an inch, or 96 pixels on a
        // screen of 96 to the inch.
        const int w = HimetricToPixels(e.cx, OleScreenPixelsPerInchX());
        const int h = HimetricToPixels(e.cy, OleScreenPixelsPerInchY());
        // Fitted may also enlarge, so its result counts only when narrower than the icon. An icon
        // of 32 by 32 is fitted to 71 by 71 and therefore drawn at its own size, at 21, 22.
        const TRect at = Fitted(Rect(2, 2, preview->GetWidth() - 2, preview->GetHeight() - 2), w, h);
        // Shown at its own size when it fits, else scaled down to the box.
        const TRect own = Bounds((preview->GetWidth() - w) / 2, (preview->GetHeight() - h) / 2, w, h);
        DrawMetaPict(c->GetHandle(), shown.Pict, at.Width() < w ? at : own);
    };
    browse->OnClick = [&](TObject*) {
        TOpenDialog open(nullptr);
        open.SetTitle(u"Browse");
        open.SetFilter(TPicture::GraphicFilter(GraphicClassOf<TGraphic>()));
        open.SetFileName(file->GetText());
        if (!open.Execute()) return;
        // The name is set before the load because a change of the text can run OnChange, which
        // drops the picture.
        file->SetText(open.GetFileName());
        load(true);
        update();
    };
    file->OnChange = [&](TObject*) {
        // The picture belongs to the old name. The new one isn't read at each keystroke; Accept
        // loads it on OK.
        picture.reset();
        update();
    };
    label->OnChange = current->OnClick = byDefault->OnClick = fromFile->OnClick = [&](TObject*) { update(); };
    current->SetEnabled(D.hMetaPict != nullptr);
    // From File wins when several bits are set; Current counts only with an icon to show, and
    // everything else falls to Default.
    if (D.dwFlags & CIF_SELECTFROMFILE) fromFile->SetChecked(true);
    else if (D.dwFlags & CIF_SELECTCURRENT && D.hMetaPict) current->SetChecked(true);
    else byDefault->SetChecked(true);
    update();
    dlg.Accept = [&] {
        // A typed file name is loaded only now. If that fails, load has told the reason and the
        // form stays open; if it succeeds, update must build the icon before it is handed out.
        if (fromFile->GetChecked() && !picture) {
            if (!load(true)) return false;
            update();
        }
        if (!shown.Pict) return false;
        D.dwFlags &= ~(CIF_SELECTCURRENT | CIF_SELECTDEFAULT | CIF_SELECTFROMFILE);
        D.dwFlags |= current->GetChecked() ? CIF_SELECTCURRENT : byDefault->GetChecked() ? CIF_SELECTDEFAULT
                                                                                       : CIF_SELECTFROMFILE;
        // The icon passes to D and is the caller's from here on; clearing shown.Pict keeps the
        // guard from holding on to it.
        D.hMetaPict = shown.Pict;
        shown.Pict = nullptr;
        return true;
    };
    return dlg.Run();
}

// --- Object properties ----------------------------------------------------------------------------
namespace {

// The convert step: the object's class or one of those that can read its data.
bool ConvertForm(OLEUIOBJECTPROPS& D) {
    TDialog dlg(u"Convert", 340, 150);
    TForm* f = &dlg.Form;
    Text(f, f, u"Current", u"Current type: " + D.UserType, 8, 8, 240);
    Text(f, f, u"ToLabel", u"Convert &to:", 8, 30, 240);
    TListBox* to = Place<TListBox>(f, f, 8, 48, 240, 90);
    to->SetName(u"To");
    // Row 0 is the class the object has already, so row i above 0 stands for ConvertClasses[i -
    // 1]: row 2 is ConvertClasses[1].
    to->GetItems()->Add(ClassName(D.ClassID));
    for (const TGUID& c : D.ConvertClasses) to->GetItems()->Add(ClassName(c));
    to->SetItemIndex(0);
    if (dlg.Run() != OLEUI_OK) return false;
    const int i = to->GetItemIndex();
    // GUID_NULL stands for no conversion, which is also how a return to row 0 takes back an
    // earlier choice.
    D.ConvertTo = i > 0 ? D.ConvertClasses[size_t(i - 1)] : GUID_NULL;
    return true;
}

}  // namespace

UINT ObjectPropertiesForm(OLEUIOBJECTPROPS& D) {
    // links is null for an object that is no link; the form is then shorter and has no link page.
    IOleUILinkInfo* links = (D.dwFlags & OPF_OBJECTISLINK) ? D.LinkInfo : nullptr;
    TDialog dlg(D.Caption, 420, links ? 330 : 200);
    TForm* f = &dlg.Form;
    TGroupBox* general = Named<TGroupBox>(f, f, u"General", u"General", 8, 8, 320, 96);
    Text(f, general, u"Type", u"Type: " + D.UserType, 8, 18, 300);
    Text(f, general, u"Size", u"Size: " + IntToStr(Int64(D.Size)) + u" bytes", 8, 38, 300);
    Text(f, general, u"Location", u"Location: " + D.Location, 8, 58, 200);
    TButton* convert = Named<TButton>(f, general, u"Convert", u"&Convert...", 232, 62, 80, 25);
    convert->SetEnabled(!(D.dwFlags & OPF_DISABLECONVERT) && !D.ConvertClasses.empty());
    // Cleared before the dialog runs, so it holds a class only when the convert step picked one.
    D.ConvertTo = GUID_NULL;
    convert->OnClick = [&](TObject*) { ConvertForm(D); };
    TGroupBox* view = Named<TGroupBox>(f, f, u"View", u"View", 8, 110, 320, 70);
    const auto aspects = Choices(f, view, 18, 24, 200, {{u"Content", u"Display as &content"}, {u"Icon", u"Display as &icon"}});
    TRadioButton *content = aspects[0], *iconic = aspects[1];
    (D.DrawAspect == DVASPECT_ICON ? iconic : content)->SetChecked(true);
    // The controls here act on the link at once through links, so Cancel doesn't take their
    // changes back. The calls name the link as 1, and the handlers capture pointers by value
    // because this block's locals are gone by the time they run.
    if (links) {
        TGroupBox* page = Named<TGroupBox>(f, f, u"LinkPage", u"Link", 8, 186, 404, 136);
        WideString source, full, shortType;
        links->GetLinkSource(1, source, full, shortType);
        Text(f, page, u"SourceLabel", u"&Source:", 8, 20, 60);
        TEdit* edit = Place<TEdit>(f, page, 70, 16, 320, 22);
        edit->SetName(u"SourceName");
        edit->SetText(source);
        TGroupBox* update = Named<TGroupBox>(f, page, u"Update", u"Update", 8, 44, 150, 84);
        const auto modes = Choices(f, update, 20, 26, 130, {{u"Automatic", u"&Automatic"}, {u"Manual", u"&Manual"}});
        TRadioButton *automatic = modes[0], *manual = modes[1];
        // Holds if the call leaves options untouched, so the page then shows Automatic.
        DWORD options = OLEUPDATE_ALWAYS;
        links->GetLinkUpdateOptions(1, options);
        (options == OLEUPDATE_ONCALL ? manual : automatic)->SetChecked(true);
        // Set after the buttons got their first state, so showing that state doesn't write it back
        // to the link.
        automatic->OnClick = [links](TObject*) { links->SetLinkUpdateOptions(1, OLEUPDATE_ALWAYS); };
        manual->OnClick = [links](TObject*) { links->SetLinkUpdateOptions(1, OLEUPDATE_ONCALL); };
        TButton* now = Named<TButton>(f, page, u"UpdateNow", u"&Update Now", 170, 50, 105, 25);
        now->OnClick = [links](TObject*) { links->UpdateLink(1); };
        TButton* open = Named<TButton>(f, page, u"OpenSource", u"&Open Source", 285, 50, 105, 25);
        open->OnClick = [links](TObject*) { links->OpenLinkSource(1); };
        TButton* change = Named<TButton>(f, page, u"ChangeSource", u"C&hange Source", 170, 82, 105, 25);
        change->OnClick = [links, edit](TObject*) {
            // Typing alone changes nothing; the text goes to the link on this click. Validation is
            // asked for only when there is text, and the count in eaten is dropped.
            ULONG eaten = 0;
            links->SetLinkSource(1, edit->GetText(), eaten, !edit->GetText().empty());
        };
        TButton* brk = Named<TButton>(f, page, u"BreakLink", u"&Break Link", 285, 82, 105, 25);
        brk->SetEnabled(!(D.LinkFlags & ELF_DISABLECANCELLINK));
        brk->OnClick = [links](TObject*) { links->CancelLink(1); };
    }
    dlg.Accept = [&] {
        // Unlike the link settings, the aspect is written only on OK.
        D.DrawAspect = iconic->GetChecked() ? DVASPECT_ICON : DVASPECT_CONTENT;
        return true;
    };
    return dlg.Run();
}

}  // namespace tarvex
