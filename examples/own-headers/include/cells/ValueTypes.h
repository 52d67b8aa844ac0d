// The program's own value types, under the name of one of Tarvex's headers.
#pragma once

namespace myapp {

enum class ValueType { Text, Number };

}  // namespace myapp
