// Edit masks, which come from grid files and forms: any mask text is taken apart without
// fault, a formatted value is always as long as the mask's shown text, the shown text of
// nothing typed strips to nothing when literals are not saved, and positions stay in range.
#include "fuzz/FuzzTarget.h"
#include "platform/vcl/MaskUtils.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(edit_masks) {
    fuzz::TFuzzInput in(Data, Size);
    const std::u16string mask = in.Wide(80);
    const std::u16string value = in.Wide(80);
    const int at = in.Int(-2, 100);
    const TMaskFormat f(mask);
    MaskGetMaskSave(mask);
    MaskGetMaskBlank(mask);
    for (int p = 0; p <= int(mask.size()) + 1; ++p) IsMaskFieldSeparator(mask, p);
    const WideString shown = f.EmptyText();
    TARVEX_FUZZ_CHECK(int(shown.size()) == f.Length(), "the empty text is not as long as the mask");
    if (!f.Save()) TARVEX_FUZZ_CHECK(f.Strip(shown).empty(), "nothing typed strips to a value");
    const WideString formatted = FormatMaskText(mask, value);
    if (!f.Empty() && f.Save())
        TARVEX_FUZZ_CHECK(int(formatted.size()) == f.Length(), "a formatted value is not as long as the mask");
    TARVEX_FUZZ_CHECK(int(f.Strip(formatted).size()) <= f.Length(), "a stripped value is longer than the mask");
    TARVEX_FUZZ_CHECK(int(f.Strip(value).size()) <= f.Length(), "a stripped value is longer than the mask");
    const int missing = f.FirstMissing(value);
    TARVEX_FUZZ_CHECK(missing >= -1 && missing < f.Length(), "a missing position outside the mask");
    const int next = f.NextData(at), prior = f.PriorData(at);
    TARVEX_FUZZ_CHECK(next >= 0 && next <= f.Length(), "the next data position is outside the mask");
    TARVEX_FUZZ_CHECK(prior >= -1 && prior < f.Length(), "the prior data position is outside the mask");
    for (int i = -1; i <= f.Length(); ++i) {
        WideChar c = value.empty() ? u'x' : value[size_t(i + 1) % value.size()];
        f.Accepts(i, c);
        f.IsLiteral(i);
        f.Required(i);
    }
    return 0;
}
