// The OLE user-interface dialogs: insert object, paste special, change icon and object
// properties. Each is answered by its responder when one is set (tests, or a host with
// its own dialog); without one it is drawn as a form of ours and answered by mouse and keys
// (without a screen, a form nobody answers is cancelled).
#pragma once

#include <functional>

#include "Ole.h"

namespace tarvex {

constexpr UINT OLEUI_FALSE = 0, OLEUI_OK = 1, OLEUI_CANCEL = 2;
constexpr DWORD IOF_SHOWHELP = 1, IOF_SELECTCREATENEW = 2, IOF_SELECTCREATEFROMFILE = 4, IOF_CHECKLINK = 8,
                IOF_CHECKDISPLAYASICON = 0x10;
constexpr DWORD PSF_SELECTPASTE = 2, PSF_SELECTPASTELINK = 4, PSF_CHECKDISPLAYASICON = 8;
constexpr DWORD OLEUIPASTE_LINKTYPE1 = 1, OLEUIPASTE_PASTE = 0x200, OLEUIPASTE_ENABLEICON = 0x800;
constexpr DWORD CIF_SELECTCURRENT = 4, CIF_SELECTDEFAULT = 8, CIF_SELECTFROMFILE = 0x10;
constexpr DWORD OPF_OBJECTISLINK = 1, OPF_DISABLECONVERT = 8, VPF_DISABLESCALE = 4, ELF_DISABLECANCELLINK = 0x10;

struct OLEUIINSERTOBJECT {
    DWORD dwFlags = 0;
    HWND hWndOwner = nullptr;
    TGUID clsid;                 // out: the class chosen for a new object
    WideString szFile;           // out: the file chosen
    UINT cchFile = 256;          // characters the file name may have
    HGLOBAL hMetaPict = nullptr; // out: the icon picture when shown as an icon (caller frees)
};

struct OLEUIPASTEENTRY {
    FORMATETC fmtetc;
    WideString lpstrFormatName, lpstrResultText;
    DWORD dwFlags = 0;
};

struct OLEUIPASTESPECIAL {
    DWORD dwFlags = 0;
    HWND hWndOwner = nullptr;
    std::shared_ptr<IDataObject> lpSrcDataObj;
    std::vector<OLEUIPASTEENTRY> arrPasteEntries;
    std::vector<UINT> arrLinkTypes;
    int nSelectedIndex = 0;
    BOOL fLink = FALSE;          // out: paste as a link
    HGLOBAL hMetaPict = nullptr; // out
};

struct OLEUICHANGEICON {
    DWORD dwFlags = 0;
    HWND hWndOwner = nullptr;
    TGUID clsid;
    HGLOBAL hMetaPict = nullptr; // in: the current icon; out: the chosen one (caller frees)
};

// The link page's view of a linked object (one link, number 1).
class IOleUILinkInfo {
public:
    virtual ~IOleUILinkInfo() = default;
    virtual DWORD GetNextLink(DWORD Link) = 0;
    virtual HRESULT SetLinkUpdateOptions(DWORD Link, DWORD Options) = 0;
    virtual HRESULT GetLinkUpdateOptions(DWORD Link, DWORD& Options) = 0;
    // Validate false: the name is refused with the container's error box.
    virtual HRESULT SetLinkSource(DWORD Link, const WideString& DisplayName, ULONG& Eaten, BOOL Validate) = 0;
    virtual HRESULT GetLinkSource(DWORD Link, WideString& DisplayName, WideString& FullType, WideString& ShortType) = 0;
    virtual HRESULT OpenLinkSource(DWORD Link) = 0;
    virtual HRESULT UpdateLink(DWORD Link) = 0;
    virtual HRESULT CancelLink(DWORD Link) = 0;
};

struct OLEUIOBJECTPROPS {
    DWORD dwFlags = 0;
    HWND hWndOwner = nullptr;
    WideString Caption;
    WideString UserType;
    WideString Location;
    uint64_t Size = 0;
    DWORD DrawAspect = DVASPECT_CONTENT;
    DWORD ViewFlags = 0, LinkFlags = 0;
    IOleUILinkInfo* LinkInfo = nullptr;   // the link page's link, with OPF_OBJECTISLINK
    // The convert step: the classes that can read the object's data (without
    // OPF_DISABLECONVERT), and out the one chosen (GUID_NULL: none).
    TGUID ClassID;
    std::vector<TGUID> ConvertClasses;
    TGUID ConvertTo;
};

UINT OleUIInsertObject(OLEUIINSERTOBJECT& Dialog);
UINT OleUIPasteSpecial(OLEUIPASTESPECIAL& Dialog);
UINT OleUIChangeIcon(OLEUICHANGEICON& Dialog);
UINT OleUIObjectProperties(OLEUIOBJECTPROPS& Dialog);

// The responders; an empty function removes one.
std::function<UINT(OLEUIINSERTOBJECT&)>& OleUIInsertObjectResponder();
std::function<UINT(OLEUIPASTESPECIAL&)>& OleUIPasteSpecialResponder();
std::function<UINT(OLEUICHANGEICON&)>& OleUIChangeIconResponder();
std::function<UINT(OLEUIOBJECTPROPS&)>& OleUIObjectPropertiesResponder();

}  // namespace tarvex
