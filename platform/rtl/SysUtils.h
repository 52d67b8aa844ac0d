// The run-time library in one include: strings, numbers, formatting, dates, Currency,
// Variant and the extended-float codec, with the process format settings.
#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "Exceptions.h"
#include "Extended.h"
#include "FloatText.h"
#include "Format.h"
#include "FormatSettings.h"
#include "NumberText.h"
#include "RtlMath.h"
#include "Strings.h"
#include "Types.h"
#include "Variant.h"
