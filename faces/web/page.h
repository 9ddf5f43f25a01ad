#pragma once

// The web face's seam to the page, a plain C API both ways: page.js makes and lays out the
// elements behind the peers, which it knows by their addresses; the page's events call the
// peers through the balls_ functions marked "called by the page". Places and sizes are device
// pixels; strings are UTF-8.

class TWinControl;

extern "C" {

// The page's device pixels per CSS pixel (devicePixelRatio) now.
double balls_page_ratio();
// The page's viewport, its width and height in device pixels, into two ints at size.
void balls_page_viewport(int* size);
// Calls balls_end(application) after the handler now running has returned.
void balls_page_later(const void* application);

void balls_form_make(const void* peer);
void balls_form_free(const void* peer);
void balls_form_set(const void* peer, const char* caption, const char* background, int fontHeight,
                    const char* fontFamily, const char* fontColour);
void balls_form_place(const void* peer, int left, int top, int width, int height, int border,
                      int captionHeight);
void balls_form_show(const void* peer, bool shown);
void balls_form_outer(const void* peer, int* rect);

void balls_button_make(const void* peer);
void balls_button_free(const void* peer);
// parent: the peer of the form the button is on, or null.
void balls_button_set(const void* peer, const void* parent, int left, int top, int width,
                      int height, const char* caption);
// The button's place in the page's focus order, from 1.
void balls_button_order(const void* peer, int tabIndex);
void balls_button_focus(const void* peer);

void balls_image_make(const void* peer);
void balls_image_free(const void* peer);
void balls_image_set(const void* peer, const void* parent, int left, int top, int width, int height,
                     int bitmapWidth, int bitmapHeight, bool shown);
void balls_image_repaint(const void* peer);
void balls_image_paint(const void* peer, const void* rgba, int left, int top, int right,
                       int bottom);

void balls_timer_set(const void* peer, int period);

// Called by the page.
void balls_end(void* application);
void balls_form_close(void* peer);
void balls_form_focused(void* peer);
void balls_button_click(void* peer);
void balls_image_frame(void* peer);
void balls_timer(void* peer);
}

// The key by which the page knows the window of a control's parent; null for none.
const void* PageWindow(const TWinControl* parent);
// The page's pixels per inch when the program began, for which its forms are made.
double PagePixelsPerInch();
