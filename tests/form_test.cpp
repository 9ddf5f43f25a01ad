// The form's settings at every density its window meets, and its window kept on the screen.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <tuple>

#include "application.h"
#include "button.h"
#include "form.h"
#include "headless.h"
#include "image.h"
#include "screen.h"

namespace {

std::tuple<int, int, int, int> Tuple(const ScreenRect& r) {
  return {r.left, r.top, r.width, r.height};
}

TEST(OnScreen, AWindowIsMovedThenSizedIntoTheWorkAreaNeverBelowWhatItsClientMustKeep) {
  // The main window's settings scaled: 96, 192 pixels per inch.
  const ScreenRect at96{340, 141, 877, 675};
  const ScreenRect at192{680, 282, 1754, 1350};
  // The table, 716 x 516 of the client area, and the frame Windows draws at 192 and at 96.
  const ScreenSize least192{716 + 10, 516 + 47};
  const ScreenSize least96{716 + 8, 516 + 27};
  const struct {
    const char* name;
    ScreenRect window;
    ScreenRect workArea;
    ScreenSize least;
    ScreenRect placed;
  } cases[] = {
      {"192 on 1920 x 1080: moved left, as high as the screen",
       at192,
       {0, 0, 1920, 1080},
       least192,
       {166, 0, 1754, 1080}},
      {"192 on 1920 x 1200", at192, {0, 0, 1920, 1200}, least192, {166, 0, 1754, 1200}},
      {"192 on 2560 x 1700: fits, stays", at192, {0, 0, 2560, 1700}, least192, at192},
      {"96 on 1024 x 768: moved up and left, not sized",
       at96,
       {0, 0, 1024, 768},
       least96,
       {147, 93, 877, 675}},
      {"96 on 1920 x 1080: fits, stays", at96, {0, 0, 1920, 1080}, least96, at96},
      {"touching the far edges: stays",
       {1043, 405, 877, 675},
       {0, 0, 1920, 1080},
       least96,
       {1043, 405, 877, 675}},
      {"a pixel past them: a pixel in",
       {1044, 406, 877, 675},
       {0, 0, 1920, 1080},
       least96,
       {1043, 405, 877, 675}},
      {"left of and above the screen: moved in",
       {-100, -50, 877, 675},
       {0, 0, 1920, 1080},
       least96,
       {0, 0, 877, 675}},
      {"panels at the top and the left",
       {0, 0, 877, 675},
       {60, 40, 1860, 1040},
       least96,
       {60, 40, 877, 675}},
      {"a monitor left of the primary",
       {-200, 141, 877, 675},
       {-1920, 0, 1920, 1080},
       least96,
       {-877, 141, 877, 675}},
      {"a monitor below the primary, a taskbar on it",
       at192,
       {0, 1080, 1920, 1040},
       least192,
       {166, 1080, 1754, 1040}},
      {"work area smaller than least: least, at its top left",
       at192,
       {0, 0, 640, 480},
       least192,
       {0, 0, 726, 563}},
      {"never grows: smaller than least, larger than the area",
       {100, 100, 700, 500},
       {0, 0, 640, 480},
       least96,
       {0, 0, 700, 500}},
      {"no work area known: as it is", at192, {0, 0, 0, 0}, least192, at192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tuple(OnScreen(c.window, c.workArea, c.least)), Tuple(c.placed));
  }
}

// A form as a designer makes one: settings for 96 pixels per inch, a button among them, and an
// image made by OnCreate at pixels of its own.
class Designed : public TForm {
 public:
  explicit Designed(TComponent* owner) : TForm(owner) {
    SetLeft(340);
    SetTop(141);
    SetWidth(877);
    SetHeight(675);
    SetFont({.Name = "Tahoma", .Height = -11});
    button = new TButton(this);
    button->SetParent(this);
    button->SetLeft(760);
    button->SetTop(16);
    button->SetWidth(89);
    button->SetHeight(25);
    OnCreate = [this](TObject*) {
      image = new TImage(this);
      image->SetParent(this);
      image->SetLeft(16);
      image->SetTop(16);
      image->SetWidth(700);
      image->SetHeight(500);
    };
  }
  TButton* button = nullptr;
  TImage* image = nullptr;
};

std::tuple<int, int, int, int> Place(const TControl& c) {
  return {c.Left(), c.Top(), c.Width(), c.Height()};
}

// An application on a screen of that density and work area, and its one form.
struct OnAScreen {
  OnAScreen(double pixelsPerInch, std::optional<ScreenRect> workArea) {
    headless::Platform platform;
    platform.output = &said;
    platform.pixelsPerInch = pixelsPerInch;
    platform.workArea = workArea;
    headless::Use(std::move(platform));
    application.CreateForm(form);
  }
  ~OnAScreen() {
    application.End();
    headless::Use({});
  }

  std::ostringstream said;
  TApplication application{"test"};
  Designed* form = nullptr;
};

TEST(FormDensity, EachDensityScalesTheSettingsAsMadeAndWhatOnCreateMadeKeepsItsPixels) {
  OnAScreen screen(144, std::nullopt);
  Designed& form = *screen.form;
  EXPECT_EQ(Tuple(form.Placement()), std::make_tuple(510, 212, 1316, 1013));
  // From 144 to 192 a rounding on a rounding would make the button 179 x 51.
  const struct {
    double pixelsPerInch;
    std::tuple<int, int, int, int> button;
    int width, height, font;
  } steps[] = {
      {192, {1520, 32, 178, 50}, 1754, 1350, -22},
      {120, {950, 20, 111, 31}, 1096, 844, -14},
      {96, {760, 16, 89, 25}, 877, 675, -11},
      {144, {1140, 24, 134, 38}, 1316, 1013, -17},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.pixelsPerInch);
    // Where the platform suggests, a pixel off the settings' size as its own scaling has it.
    form.DensityChanged(s.pixelsPerInch, {50, 60, s.width + 1, s.height - 1});
    EXPECT_EQ(Tuple(form.Placement()), std::make_tuple(50, 60, s.width, s.height));
    EXPECT_EQ(form.Font().Height, s.font);
    EXPECT_EQ(Place(*form.button), s.button);
    EXPECT_EQ(Place(*form.image), std::make_tuple(16, 16, 700, 500));
  }

  // What the program sets from OnCreate on keeps its pixels; a form sized so takes the
  // platform's suggestion.
  form.button->SetLeft(700);
  form.SetWidth(1000);
  form.DensityChanged(192, {10, 20, 2000, 1500});
  EXPECT_EQ(Place(*form.button), std::make_tuple(700, 24, 134, 38));
  EXPECT_EQ(Tuple(form.Placement()), std::make_tuple(10, 20, 2000, 1500));
  EXPECT_EQ(form.Font().Height, -22);
}

TEST(FormOnScreen, TheWindowIsKeptOnItsWorkAreaWithTheImageWhole) {
  const struct {
    const char* name;
    double pixelsPerInch;
    ScreenRect workArea;
    std::tuple<int, int, int, int> placed;
  } cases[] = {
      {"96 on a large screen: the settings' place", 96, {0, 0, 1920, 1080}, {340, 141, 877, 675}},
      {"96 on 1024 x 768", 96, {0, 0, 1024, 768}, {147, 93, 877, 675}},
      {"192 on 1920 x 1080", 192, {0, 0, 1920, 1080}, {166, 0, 1754, 1080}},
      // The image, made at 16, 16, 700 x 500, stays whole; the button need not.
      {"192 on 640 x 480", 192, {0, 0, 640, 480}, {0, 0, 716, 516}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnAScreen screen(c.pixelsPerInch, c.workArea);
    EXPECT_EQ(Tuple(screen.form->Placement()), c.placed);
    EXPECT_EQ(screen.form->Left(), std::get<0>(c.placed));
  }
  // Moved by the platform to the far corner at another density: kept on the screen there.
  OnAScreen screen(192, ScreenRect{0, 0, 1920, 1080});
  screen.form->DensityChanged(96, {1500, 900, 877, 675});
  EXPECT_EQ(Tuple(screen.form->Placement()), std::make_tuple(1043, 405, 877, 675));
}

}  // namespace
