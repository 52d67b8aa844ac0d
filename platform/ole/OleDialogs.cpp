#include "platform/ole/OleDialogs.h"

namespace tarvex {

namespace {

template <class T>
std::function<UINT(T&)>& ResponderOf() {
    static std::function<UINT(T&)> responder;
    return responder;
}

template <class T>
UINT Answer(T& Dialog) {
    auto& r = ResponderOf<T>();
    return r ? r(Dialog) : OLEUI_CANCEL;
}

}  // namespace

UINT OleUIInsertObject(OLEUIINSERTOBJECT& Dialog) { return Answer(Dialog); }
UINT OleUIPasteSpecial(OLEUIPASTESPECIAL& Dialog) { return Answer(Dialog); }
UINT OleUIChangeIcon(OLEUICHANGEICON& Dialog) { return Answer(Dialog); }
UINT OleUIObjectProperties(OLEUIOBJECTPROPS& Dialog) { return Answer(Dialog); }

std::function<UINT(OLEUIINSERTOBJECT&)>& OleUIInsertObjectResponder() { return ResponderOf<OLEUIINSERTOBJECT>(); }
std::function<UINT(OLEUIPASTESPECIAL&)>& OleUIPasteSpecialResponder() { return ResponderOf<OLEUIPASTESPECIAL>(); }
std::function<UINT(OLEUICHANGEICON&)>& OleUIChangeIconResponder() { return ResponderOf<OLEUICHANGEICON>(); }
std::function<UINT(OLEUIOBJECTPROPS&)>& OleUIObjectPropertiesResponder() { return ResponderOf<OLEUIOBJECTPROPS>(); }

}  // namespace tarvex
