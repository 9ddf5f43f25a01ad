// The character type taken before Qt starts: UTF-8 where the environment names no locale,
// the user's own wherever it names one.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <stdlib.h>

#include <clocale>
#include <optional>
#include <string>

#include "utf8_locale.h"

namespace {

struct LocaleCase {
  const char* what;
  LocaleVariables variables;
  // The variable set, and its value; none where nothing is set.
  const char* variable;
  const char* value;
};

const LocaleCase kCases[] = {
    {"nothing set", {"", "", ""}, "LC_CTYPE", "C.UTF-8"},
    {"LANG=C", {"", "", "C"}, "LC_CTYPE", "C.UTF-8"},
    {"LANG=POSIX", {"", "", "POSIX"}, "LC_CTYPE", "C.UTF-8"},
    {"LC_CTYPE=C over a UTF-8 LANG", {"", "C", "de_DE.UTF-8"}, "LC_CTYPE", "C.UTF-8"},
    {"LC_ALL=C over a UTF-8 LC_CTYPE", {"C", "C.UTF-8", ""}, "LC_ALL", "C.UTF-8"},
    {"LC_ALL=POSIX", {"POSIX", "", ""}, "LC_ALL", "C.UTF-8"},
    {"LANG=C.UTF-8", {"", "", "C.UTF-8"}, nullptr, nullptr},
    {"LANG=C.utf8", {"", "", "C.utf8"}, nullptr, nullptr},
    {"LANG=de_DE.UTF-8", {"", "", "de_DE.UTF-8"}, nullptr, nullptr},
    {"LC_CTYPE=en_US.UTF-8 over LANG=C", {"", "en_US.UTF-8", "C"}, nullptr, nullptr},
    {"LC_ALL=C.UTF-8 over LANG=C", {"C.UTF-8", "", "C"}, nullptr, nullptr},
    // A locale the user named, even one that is not UTF-8: Qt's own choice and its word on it.
    {"LANG=de_DE.ISO-8859-1", {"", "", "de_DE.ISO-8859-1"}, nullptr, nullptr},
    {"LANG=de_DE@euro", {"", "", "de_DE@euro"}, nullptr, nullptr},
};

TEST(Utf8Locale, ChoosesUtf8OnlyWhereNoLocaleIsNamed) {
  for (const LocaleCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<LocaleSetting> setting = Utf8CharacterType(c.variables);
    if (c.variable == nullptr) {
      EXPECT_FALSE(setting) << setting->variable << "=" << setting->value;
    } else {
      ASSERT_TRUE(setting);
      EXPECT_EQ(setting->variable, c.variable);
      EXPECT_EQ(setting->value, c.value);
    }
  }
}

// Restores the variables and the process's locale as the test found them.
class SavedLocale {
 public:
  SavedLocale() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      set_[i] = value != nullptr;
      values_[i] = set_[i] ? value : "";
    }
  }
  ~SavedLocale() {
    for (int i = 0; i < 3; ++i) {
      if (set_[i]) {
        setenv(kNames[i], values_[i].c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
    std::setlocale(LC_ALL, locale_.c_str());
  }
  SavedLocale(const SavedLocale&) = delete;
  SavedLocale& operator=(const SavedLocale&) = delete;

  static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};

 private:
  bool set_[3] = {};
  std::string values_[3];
  std::string locale_ = std::setlocale(LC_ALL, nullptr);
};

void SetOrUnset(const char* name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
}

// What the C library makes of the environment once the setting is taken: a UTF-8 character
// type wherever one was chosen, so the chosen name is one this system knows.
TEST(Utf8Locale, TheCLibraryTakesTheChoice) {
  const SavedLocale saved;
  for (const LocaleCase& c : kCases) {
    if (c.variable == nullptr) continue;
    SCOPED_TRACE(c.what);
    SetOrUnset("LC_ALL", c.variables.lcAll);
    SetOrUnset("LC_CTYPE", c.variables.lcCtype);
    SetOrUnset("LANG", c.variables.lang);
    TakeUtf8CharacterType();
    ASSERT_NE(std::setlocale(LC_CTYPE, ""), nullptr);
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
  }
}

}  // namespace
