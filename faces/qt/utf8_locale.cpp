// Qt 6.5 and later want a UTF-8 character type and, started without a locale, switch to one
// and print four lines about it: a plain environment (a container, a cron job, `env -i`) then
// makes every start of the program noisy. Choosing the same before Qt looks keeps it quiet.
#include "utf8_locale.h"

#include <cstdlib>

namespace {

bool NamesNoLocale(const std::string& name) {
  return name == "C" || name == "POSIX";
}

// The C library's own UTF-8 variant of "C", built in since glibc 2.35.
constexpr const char* kUtf8C = "C.UTF-8";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<LocaleSetting> Utf8CharacterType(const LocaleVariables& variables) {
  // LC_ALL overrides every category, so only it can change one it names. C.UTF-8 differs from
  // C in the character type alone, so the other categories stay as C has them.
  if (!variables.lcAll.empty()) {
    if (NamesNoLocale(variables.lcAll)) return LocaleSetting{"LC_ALL", kUtf8C};
    return std::nullopt;
  }
  const std::string& ctype = !variables.lcCtype.empty() ? variables.lcCtype : variables.lang;
  if (ctype.empty() || NamesNoLocale(ctype)) return LocaleSetting{"LC_CTYPE", kUtf8C};
  return std::nullopt;
}

void TakeUtf8CharacterType() {
  const std::optional<LocaleSetting> setting =
      Utf8CharacterType({Environment("LC_ALL"), Environment("LC_CTYPE"), Environment("LANG")});
  if (setting) setenv(setting->variable.c_str(), setting->value.c_str(), 1);
}
