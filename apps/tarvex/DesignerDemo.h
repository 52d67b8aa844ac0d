// The demo's Cell Designer on the invoice.
#pragma once

#include <filesystem>

namespace tarvex::samples {

// With a screen the designer opens on the invoice for a person to edit; without one a
// scripted run writes its pictures into Dir. The application is initialised and is done
// with on return.
int RunDesignerDemo(const std::filesystem::path& Dir);

}  // namespace tarvex::samples
