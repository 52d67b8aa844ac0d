// The class library's object services in one include: streams, pointer lists and
// string lists. Include the single headers where only one is needed.
#pragma once

#include "Lists.h"
#include "Persistent.h"
#include "Streams.h"
#include "StringList.h"
