// The class library's object services in one include: streams, pointer lists and
// string lists. Include the single headers where only one is needed.
#pragma once

#include "platform/rtl/Lists.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
