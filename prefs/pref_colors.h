// CPrefColors: the four colours that grade design results, each a 32-bit colour
// in the 0x00BBGGRR layout (red in the low byte), stored as a number value.
#pragma once

#include <cstdint>

#include "platform/export.h"
#include "prefs/pref_base.h"

class QORDATA_API CPrefColors : public CPrefBase {
 public:
  static constexpr std::uint32_t kDefaultAcceptable = 0xFF0000;  // blue
  static constexpr std::uint32_t kDefaultOutside = 0x0000D2;     // red 210
  static constexpr std::uint32_t kDefaultExcessive = 0x007800;   // green 120
  static constexpr std::uint32_t kDefaultMarginal = 0x00508C;    // red 140, green 80

  // The four default colours.
  CPrefColors() = default;
  CPrefColors(const CPrefColors&) = default;
  CPrefColors& operator=(const CPrefColors&) = default;
  ~CPrefColors() override = default;

  // `out` := the number stored as `name` (0 when missing or not a number); true
  // when that is not 0.
  static bool LoadColor(CWinApp* app, const char* section, const char* name, std::uint32_t& out);
  static void SaveColor(CWinApp* app, const char* section, const char* name, const std::uint32_t& color);

  // "ColorAcceptable", "ColorOutside", "ColorExcessive", "ColorMarginal". A colour
  // stored as 0 (black) or missing takes its default: 0 means "never set". True.
  bool LoadFromRegistry(CWinApp* app, const char* section) override;
  // The four colours in the order above. True.
  bool SaveToRegistry(CWinApp* app, const char* section) override;

  std::uint32_t m_crAcceptable = kDefaultAcceptable;
  std::uint32_t m_crOutside = kDefaultOutside;
  std::uint32_t m_crExcessive = kDefaultExcessive;
  std::uint32_t m_crMarginal = kDefaultMarginal;
};
