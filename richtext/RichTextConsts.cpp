/*
 * Holds the Chinese menu captions for rich text, one wide string per function. The letter after &
 * is the item's access key, so each one must stay unique among captions that share a menu.
 */
#include "RichTextConsts.h"

namespace tarvex {

WideString SLoadFromFileMenuCaption() { return u"从文件装载(&L)..."; }
WideString SSaveToFileMenuCaption() { return u"保存到文件(&S)..."; }
WideString SUndoMenuCaption() { return u"撤销(&U)"; }
WideString SCutMenuCaption() { return u"剪切(&T)"; }
WideString SCopyMenuCaption() { return u"复制(&C)"; }
WideString SPasteMenuCaption() { return u"粘贴(&P)"; }
WideString SDeleteMenuCaption() { return u"删除(&D)"; }
WideString SSelAllMenuCaption() { return u"全选(&A)"; }
WideString SSuperscriptMenuCaption() { return u"上标(&R)"; }
WideString SSubscriptMenuCaption() { return u"下标(&W)"; }
WideString SInsertObjectMenuCaption() { return u"插入对象(&O)..."; }

}  // namespace tarvex
