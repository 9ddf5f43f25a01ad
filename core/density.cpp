// The screen's density from what the desktop says, and window settings scaled to it.
#include "density.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && blank(text.back()))
    text.remove_suffix(1);
  return text;
}

// A positive finite number that fills the whole text, read as in the C locale (through a
// stream: not every standard library has std::from_chars for double).
std::optional<double> Positive(std::string_view text) {
  std::istringstream in{std::string(Trimmed(text))};
  in.imbue(std::locale::classic());
  double value = 0;
  if (!(in >> value) || in.peek() != std::istringstream::traits_type::eof()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// QT_SCREEN_SCALE_FACTORS: ';' between entries, each "name=factor" or a factor for the
// screen at the entry's place.
double ScreenFactor(const DensitySources& sources) {
  std::string_view list = sources.screenScaleFactors;
  for (int place = 0; !list.empty(); ++place) {
    const std::size_t end = std::min(list.find(';'), list.size());
    const std::string_view entry = list.substr(0, end);
    list.remove_prefix(std::min(end + 1, list.size()));
    const std::size_t equals = entry.rfind('=');
    const bool named = equals != std::string_view::npos;
    const bool ours = named ? Trimmed(entry.substr(0, equals)) == sources.screenName
                            : place == sources.screenIndex;
    const auto factor = Positive(named ? entry.substr(equals + 1) : entry);
    if (ours && factor) return *factor;
  }
  return 1;
}

}  // namespace

double ScreenDensity(const DensitySources& sources) {
  const double base = sources.xftDpi.value_or(kDesignPixelsPerInch);
  const double ratio = sources.platformRatio > 0 ? sources.platformRatio : 1;
  return base * ratio * Positive(sources.scaleFactor).value_or(1) * ScreenFactor(sources);
}

std::optional<double> XftDpi(std::string_view resources) {
  std::optional<double> dpi;
  while (!resources.empty()) {
    const std::size_t end = std::min(resources.find('\n'), resources.size());
    const std::string_view line = resources.substr(0, end);
    resources.remove_prefix(std::min(end + 1, resources.size()));
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    if (const auto value = Positive(line.substr(colon + 1))) dpi = value;
  }
  return dpi;
}

int ScaleSetting(int value, double pixelsPerInch) {
  return static_cast<int>(std::lround(value * pixelsPerInch / kDesignPixelsPerInch));
}
