// The form in a web page: a region of the page with a frame, a caption bar and a client area.
#include "form.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cstdio>
#include <string>

#include "density.h"
#include "face.h"
#include "page.h"

namespace {

// The frame as made for 96 pixels per inch: a border round the window, the caption bar.
constexpr int kBorder = 1;
constexpr int kCaptionBar = 22;

// A colour as CSS writes it: a system colour by the name CSS gives the desktop's entry.
std::string CssColour(TColor color) {
  const std::optional<int> entry = SystemColourEntry(color);
  if (!entry) {
    char hex[8];
    const TColor plain = PlainColour(color);
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", plain & 0xFF, plain >> 8 & 0xFF,
                  plain >> 16 & 0xFF);
    return hex;
  }
  switch (*entry) {
    case 8:  // COLOR_WINDOWTEXT
      return "CanvasText";
    case 13:  // COLOR_HIGHLIGHT
      return "Highlight";
    case 14:  // COLOR_HIGHLIGHTTEXT
      return "HighlightText";
    case 15:  // COLOR_BTNFACE
      return "ButtonFace";
    case 17:  // COLOR_GRAYTEXT
      return "GrayText";
    case 18:  // COLOR_BTNTEXT
      return "ButtonText";
    default:  // COLOR_WINDOW and the rest
      return "Canvas";
  }
}

// The font's family as CSS names it, with the page's sans font where the family is missing.
std::string CssFamily(const std::string& name) {
  std::string family;
  for (const char c : name)
    if (c != '"' && c != '\\') family += c;
  return family.empty() ? "sans-serif" : '"' + family + "\", sans-serif";
}

class PageForm : public FormPeer {
 public:
  explicit PageForm(TForm& form) : form_(form) { balls_form_make(this); }
  ~PageForm() override { balls_form_free(this); }

  void Changed() override {
    const TFont& font = form_.Font();
    balls_form_set(this, form_.Caption().c_str(), CssColour(form_.Color()).c_str(),
                   font.Height < 0 ? -font.Height : font.Height, CssFamily(font.Name).c_str(),
                   CssColour(font.Color).c_str());
  }

  // The frame is scaled as the settings are, for the density the forms are made for.
  void Placed() override {
    const ScreenRect set = form_.Placement();
    balls_form_place(this, set.left, set.top, set.width, set.height, Border(), CaptionBar());
  }

  void Show() override {
    visible_ = true;
    balls_form_show(this, true);
  }

  void Close() override {
    if (!visible_) return;
    visible_ = false;
    balls_form_show(this, false);
    if (form_.OnClosed) form_.OnClosed();
  }

  bool Visible() const override { return visible_; }

  std::optional<ScreenRect> Outer() const override {
    if (!visible_) return std::nullopt;
    std::array<int, 4> rect{};
    balls_form_outer(this, rect.data());
    return ScreenRect{rect[0], rect[1], rect[2], rect[3]};
  }

  double PixelsPerInch() const override { return PagePixelsPerInch(); }

  // The page's viewport: a form kept within it needs no scrolling to be seen whole.
  std::optional<ScreenRect> WorkArea(const ScreenRect& /*outer*/) const override {
    std::array<int, 2> size{};
    balls_page_viewport(size.data());
    if (size[0] <= 0 || size[1] <= 0) return std::nullopt;
    return ScreenRect{0, 0, size[0], size[1]};
  }

  ScreenSize FrameSize() const override { return {2 * Border(), 2 * Border() + CaptionBar()}; }

  TForm& Form() const { return form_; }

 private:
  static int Border() { return ScaleSetting(kBorder, PagePixelsPerInch()); }
  static int CaptionBar() { return ScaleSetting(kCaptionBar, PagePixelsPerInch()); }

  TForm& form_;
  bool visible_ = false;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void balls_form_close(void* peer) {
  static_cast<PageForm*>(peer)->Close();
}

// The page has the focus, but none of the form's controls.
extern "C" EMSCRIPTEN_KEEPALIVE void balls_form_focused(void* peer) {
  static_cast<PageForm*>(peer)->Form().FocusFirstControl();
}

const void* PageWindow(const TWinControl* parent) {
  return parent != nullptr ? &FacePeer<const PageForm>(parent->Peer()) : nullptr;
}

std::unique_ptr<FormPeer> MakePeer(TForm& form) {
  return std::make_unique<PageForm>(form);
}
