// The page's half of the web face: the elements behind the peers, laid out in device pixels,
// and the page's events handed to the peers (page.h). Each element is known by its peer's
// address. Sizes and places arrive in device pixels; the page lays them out in CSS pixels at
// its devicePixelRatio, again whenever that changes, so that a device pixel stays one.
mergeInto(LibraryManager.library, {
  $Balls__deps: ['$callUserCallback'],
  // The page's threads load this too, but have no page.
  $Balls__postset: "if (typeof matchMedia == 'function') { Balls.ratio = devicePixelRatio || 1; Balls.watchRatio(); }",
  $Balls: {
    ratio: 1,
    items: {},   // peer address -> {element, device: [left, top, width, height], ...}
    timers: {},  // peer address -> the interval's id
    // Device pixels as CSS pixels.
    css: function(device) { return device / Balls.ratio + 'px'; },
    // Puts an element at its device pixels within its parent.
    layOut: function(item) {
      var s = item.element.style, d = item.device;
      s.left = Balls.css(d[0]);
      s.top = Balls.css(d[1]);
      s.width = Balls.css(d[2]);
      s.height = Balls.css(d[3]);
      if (item.layOut) item.layOut();
    },
    // A call into the program from one of the page's events.
    call: function(f) { callUserCallback(f); },
    // Follows the page's ratio (zoom, another screen): one device pixel stays one.
    watchRatio: function() {
      var query = matchMedia('(resolution: ' + Balls.ratio + 'dppx)');
      query.addEventListener('change', function() {
        Balls.ratio = devicePixelRatio || 1;
        for (var key in Balls.items) Balls.layOut(Balls.items[key]);
        Balls.watchRatio();
      }, {once: true});
    },
    make: function(peer, tag, className) {
      var element = document.createElement(tag);
      element.className = className;
      Balls.items[peer] = {element: element, device: [0, 0, 0, 0]};
      return Balls.items[peer];
    },
    free: function(peer) {
      var item = Balls.items[peer];
      if (item.element.parentNode) item.element.parentNode.removeChild(item.element);
      delete Balls.items[peer];
    },
    // Puts a control on its form's client area.
    adopt: function(item, parent) {
      var client = parent ? Balls.items[parent].client : null;
      if (client && item.element.parentNode !== client) client.appendChild(item.element);
      if (!client && item.element.parentNode) item.element.parentNode.removeChild(item.element);
    },
  },

  balls_page_ratio__deps: ['$Balls'],
  balls_page_ratio: function() { return Balls.ratio; },
  balls_page_viewport__deps: ['$Balls'],
  balls_page_viewport: function(size) {
    var page = document.documentElement;
    HEAP32[size >> 2] = Math.floor(page.clientWidth * Balls.ratio);
    HEAP32[(size >> 2) + 1] = Math.floor(page.clientHeight * Balls.ratio);
  },

  // Calls balls_end(application) once the handler that asked for it has returned.
  balls_page_later__deps: ['$Balls'],
  balls_page_later: function(application) {
    setTimeout(function() { Balls.call(function() { _balls_end(application); }); });
  },

  balls_form_make__deps: ['$Balls'],
  balls_form_make: function(peer) {
    var form = Balls.make(peer, 'div', 'form');
    form.caption = document.createElement('div');
    form.caption.className = 'caption';
    form.title = document.createElement('span');
    form.close = document.createElement('div');
    form.close.className = 'close';
    form.close.textContent = '\u00d7';
    form.caption.append(form.title, form.close);
    form.client = document.createElement('div');
    form.client.className = 'client';
    form.element.append(form.caption, form.client);
    form.frame = [0, 0];  // the border, the caption bar's height
    form.layOut = function() {
      var b = form.frame[0], c = form.frame[1], d = form.device;
      Object.assign(form.caption.style, {left: Balls.css(b), top: Balls.css(b),
        width: Balls.css(d[2] - 2 * b), height: Balls.css(c), lineHeight: Balls.css(c)});
      Object.assign(form.client.style, {left: Balls.css(b), top: Balls.css(b + c),
        width: Balls.css(d[2] - 2 * b), height: Balls.css(d[3] - 2 * b - c)});
      form.close.style.width = Balls.css(c);
      form.element.style.font = Balls.css(form.fontHeight) + ' ' + form.fontFamily;
    };
    form.fontHeight = 11;
    form.fontFamily = 'sans-serif';
    form.close.addEventListener('click', function() {
      Balls.call(function() { _balls_form_close(peer); });
    });
    // A click on the window leaves the focus where it is, as on the desktop, where only
    // controls that take the focus take it.
    form.element.addEventListener('mousedown', function(event) {
      if (event.target.tagName !== 'BUTTON') event.preventDefault();
    });
    // Tab and Shift+Tab go round the window's controls.
    form.element.addEventListener('keydown', function(event) {
      if (event.key !== 'Tab') return;
      event.preventDefault();
      var controls = Array.from(form.client.querySelectorAll('button'))
          .sort(function(a, b) { return a.tabIndex - b.tabIndex; });
      if (!controls.length) return;
      var at = controls.indexOf(document.activeElement);
      var step = event.shiftKey ? controls.length - 1 : 1;
      controls[(at < 0 ? 0 : at + step) % controls.length].focus();
    });
    // The page given the focus without a control in it: the window's first control takes it.
    form.onPageFocus = function() {
      if (form.element.isConnected && !form.element.contains(document.activeElement))
        Balls.call(function() { _balls_form_focused(peer); });
    };
    addEventListener('focus', form.onPageFocus);
  },

  balls_form_free__deps: ['$Balls'],
  balls_form_free: function(peer) {
    removeEventListener('focus', Balls.items[peer].onPageFocus);
    Balls.free(peer);
  },

  // The caption, the background (a CSS colour), the font (height in device pixels, family).
  balls_form_set__deps: ['$Balls'],
  balls_form_set: function(peer, caption, background, fontHeight, fontFamily, fontColour) {
    var form = Balls.items[peer];
    form.title.textContent = UTF8ToString(caption);
    if (form.element.isConnected) document.title = form.title.textContent;
    form.client.style.background = UTF8ToString(background);
    form.fontHeight = fontHeight;
    form.fontFamily = UTF8ToString(fontFamily);
    form.element.style.color = UTF8ToString(fontColour);
    Balls.layOut(form);
  },

  // The outer rectangle on the page, and the frame within it, in device pixels.
  balls_form_place__deps: ['$Balls'],
  balls_form_place: function(peer, left, top, width, height, border, captionHeight) {
    var form = Balls.items[peer];
    form.device = [left, top, width, height];
    form.frame = [border, captionHeight];
    Balls.layOut(form);
  },

  balls_form_show__deps: ['$Balls'],
  balls_form_show: function(peer, shown) {
    var form = Balls.items[peer];
    if (shown) {
      document.body.appendChild(form.element);
      document.title = form.title.textContent;
    } else if (form.element.parentNode) {
      form.element.parentNode.removeChild(form.element);
    }
  },

  // Where the form is on the page, in device pixels, into four ints at rect.
  balls_form_outer__deps: ['$Balls'],
  balls_form_outer: function(peer, rect) {
    var box = Balls.items[peer].element.getBoundingClientRect();
    var r = Balls.ratio;
    HEAP32[rect >> 2] = Math.round((box.left + scrollX) * r);
    HEAP32[(rect >> 2) + 1] = Math.round((box.top + scrollY) * r);
    HEAP32[(rect >> 2) + 2] = Math.round(box.width * r);
    HEAP32[(rect >> 2) + 3] = Math.round(box.height * r);
  },

  // A button clicks once per mouse click, once per Enter press and auto-repeat, and once
  // when Space is released after it was pressed on the button. The keys are the face's own,
  // so that no browser's default adds or drops a click.
  balls_button_make__deps: ['$Balls'],
  balls_button_make: function(peer) {
    var button = Balls.make(peer, 'button', 'button');
    var element = button.element;
    element.type = 'button';
    var click = function() { Balls.call(function() { _balls_button_click(peer); }); };
    var spacePressed = false;
    element.addEventListener('click', click);
    element.addEventListener('keydown', function(event) {
      if (event.key === 'Enter') {
        event.preventDefault();
        click();
      } else if (event.key === ' ') {
        event.preventDefault();
        if (!event.repeat) spacePressed = true;
      }
    });
    element.addEventListener('keyup', function(event) {
      if (event.key !== ' ') return;
      event.preventDefault();
      if (spacePressed) click();
      spacePressed = false;
    });
    element.addEventListener('blur', function() { spacePressed = false; });
  },

  balls_button_free__deps: ['$Balls'],
  balls_button_free: function(peer) { Balls.free(peer); },

  balls_button_set__deps: ['$Balls'],
  balls_button_set: function(peer, parent, left, top, width, height, caption) {
    var button = Balls.items[peer];
    Balls.adopt(button, parent);
    button.device = [left, top, width, height];
    button.element.textContent = UTF8ToString(caption);
    Balls.layOut(button);
  },

  balls_button_order__deps: ['$Balls'],
  balls_button_order: function(peer, tabIndex) { Balls.items[peer].element.tabIndex = tabIndex; },

  balls_button_focus__deps: ['$Balls'],
  balls_button_focus: function(peer) { Balls.items[peer].element.focus(); },

  balls_image_make__deps: ['$Balls'],
  balls_image_make: function(peer) { Balls.make(peer, 'canvas', 'image'); },

  balls_image_free__deps: ['$Balls'],
  balls_image_free: function(peer) { Balls.free(peer); },

  // The bitmap's size is the canvas's; without a picture the canvas shows nothing.
  balls_image_set__deps: ['$Balls'],
  balls_image_set: function(peer, parent, left, top, width, height, bitmapWidth, bitmapHeight,
                            shown) {
    var image = Balls.items[peer];
    Balls.adopt(image, parent);
    image.device = [left, top, width, height];
    var canvas = image.element;
    if (canvas.width !== bitmapWidth || canvas.height !== bitmapHeight || !image.context) {
      canvas.width = bitmapWidth;
      canvas.height = bitmapHeight;
      image.context = canvas.getContext('2d', {alpha: false});
      image.pixels = bitmapWidth ? image.context.createImageData(bitmapWidth, bitmapHeight) : null;
    }
    canvas.style.visibility = shown && bitmapWidth ? 'visible' : 'hidden';
    Balls.layOut(image);
  },

  // Calls balls_image_frame(peer) before the page is next drawn.
  balls_image_repaint__deps: ['$Balls'],
  balls_image_repaint: function(peer) {
    requestAnimationFrame(function() {
      if (Balls.items[peer]) Balls.call(function() { _balls_image_frame(peer); });
    });
  },

  // Rows top ... bottom - 1 of the RGBA pixels at `pixels` reach the canvas, of them only
  // the columns left ... right - 1.
  balls_image_paint__deps: ['$Balls'],
  balls_image_paint: function(peer, pixels, left, top, right, bottom) {
    var image = Balls.items[peer];
    var row = image.element.width * 4;
    image.pixels.data.set(HEAPU8.subarray(pixels + top * row, pixels + bottom * row), top * row);
    image.context.putImageData(image.pixels, 0, 0, left, top, right - left, bottom - top);
  },

  // Calls balls_timer(peer) every period milliseconds from now on; 0 stops it.
  balls_timer_set__deps: ['$Balls'],
  balls_timer_set: function(peer, period) {
    clearInterval(Balls.timers[peer]);
    delete Balls.timers[peer];
    if (period > 0) {
      Balls.timers[peer] = setInterval(function() {
        Balls.call(function() { _balls_timer(peer); });
      }, period);
    }
  },
});
