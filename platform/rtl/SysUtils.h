// The run-time library in one include: strings, numbers, formatting, dates, Currency,
// Variant and the extended-float codec, with the process format settings.
#pragma once

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Extended.h"
#include "platform/rtl/FloatText.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Types.h"
#include "platform/rtl/Variant.h"
