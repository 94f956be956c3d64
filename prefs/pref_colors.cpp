#include "prefs/pref_colors.h"

#include "prefs/profile_access.h"

// Defined here as well, so the DLL exports these constants: a Windows host that binds them to a
// reference or takes their address imports them from the library.
constexpr std::uint32_t CPrefColors::kDefaultAcceptable;
constexpr std::uint32_t CPrefColors::kDefaultOutside;
constexpr std::uint32_t CPrefColors::kDefaultExcessive;
constexpr std::uint32_t CPrefColors::kDefaultMarginal;

namespace {
struct ColorSlot {
  const char* name;
  std::uint32_t CPrefColors::*field;
  std::uint32_t fallback;
};

// In the order the colours are saved.
const ColorSlot kSlots[] = {
    {"ColorAcceptable", &CPrefColors::m_crAcceptable, CPrefColors::kDefaultAcceptable},
    {"ColorOutside", &CPrefColors::m_crOutside, CPrefColors::kDefaultOutside},
    {"ColorExcessive", &CPrefColors::m_crExcessive, CPrefColors::kDefaultExcessive},
    {"ColorMarginal", &CPrefColors::m_crMarginal, CPrefColors::kDefaultMarginal},
};
}  // namespace

bool CPrefColors::LoadColor(CWinApp* app, const char* section, const char* name, std::uint32_t& out) {
  out = static_cast<std::uint32_t>(ReadProfileNumber(app, section, name, 0));
  return out != 0;
}

void CPrefColors::SaveColor(CWinApp* app, const char* section, const char* name, const std::uint32_t& color) {
  WriteProfileNumber(app, section, name, static_cast<int>(color));
}

bool CPrefColors::LoadFromRegistry(CWinApp* app, const char* section) {
  for (const ColorSlot& slot : kSlots) {
    if (!LoadColor(app, section, slot.name, this->*slot.field)) this->*slot.field = slot.fallback;
  }
  return true;
}

bool CPrefColors::SaveToRegistry(CWinApp* app, const char* section) {
  for (const ColorSlot& slot : kSlots) SaveColor(app, section, slot.name, this->*slot.field);
  return true;
}
