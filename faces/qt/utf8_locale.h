#pragma once

#include <optional>
#include <string>

// The locale variables that decide the character type, as the environment has them; an empty
// value counts as unset, as it does for the C library.
struct LocaleVariables {
  std::string lcAll;
  std::string lcCtype;
  std::string lang;
};

// One environment variable to set.
struct LocaleSetting {
  std::string variable;
  std::string value;
};

// The setting that gives a UTF-8 character type where the environment names no locale for it
// (nothing set, "C" or "POSIX"), as Qt would choose itself after saying so on stderr; nothing
// where it names a locale, UTF-8 or not, which is the user's to choose.
std::optional<LocaleSetting> Utf8CharacterType(const LocaleVariables& variables);

// Sets in this process's environment what Utf8CharacterType chooses for it. Called before Qt
// starts, which reads the locale from the environment.
void TakeUtf8CharacterType();
