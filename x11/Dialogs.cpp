// The saver's message box on X11: the text in the server's own fixed font, an
// OK button, Enter or Esc or a click to close it. The show goes on behind it.
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "base/SysUtils.h"
#include "x11/Dialogs.h"
#include "x11/Display.h"
#include "x11/EventRouter.h"

namespace {

constexpr int Margin = 16;
constexpr int MaxTextWidth = 560;
constexpr int ButtonWidth = 80;
constexpr int ButtonHeight = 26;

// The text in lines that fit the width, broken between words.
std::vector<std::string> WrapLines(const std::string& text, XFontStruct* font) {
  // Runs of spaces shrink to one, as empty words are skipped. A paragraph without words still adds
  // an empty line, so blank lines in the text remain.
  std::vector<std::string> lines;
  for (const std::string& paragraph : SplitString(text, '\n')) {
    std::string line;
    for (const std::string& word : SplitString(paragraph, ' ')) {
      if (word.empty()) {
        continue;
      }
      const std::string longer = line.empty() ? word : line + " " + word;
      // A single word wider than the limit is not split: it gets a line of its own and the box
      // grows to fit it. Otherwise, if a line of 540 pixels would reach 590 with the next word, it
      // is stored and the word starts a new one.
      if (!line.empty() &&
          XTextWidth(font, longer.c_str(), static_cast<int>(longer.size())) > MaxTextWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

struct Box {
  explicit Box(XConnection& connection) : x(connection) {}

  // font must be set before TitleHeight or Draw is used. The struct frees neither the font nor the
  // window; ShowMessageBoxOnScreen does both.
  XConnection& x;
  Window window = 0;
  XFontStruct* font = nullptr;
  std::string caption;
  std::vector<std::string> lines;
  TRect button;
  bool done = false;

  // A strip that says whose box it is: no window manager frames this window.
  int TitleHeight() const { return font->ascent + font->descent + 8; }

  // Repaints everything from back to front, because MakeWindow gives its windows no background for
  // the server to fill in.
  void Draw() {
    Display* d = x.display;
    XSetForeground(d, x.gc, 0xE0E0E0);
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, window, &attributes);
    XFillRectangle(d, window, x.gc, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height));
    XSetFont(d, x.gc, font->fid);
    XSetForeground(d, x.gc, 0x203050);
    XFillRectangle(d, window, x.gc, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(TitleHeight()));
    XSetForeground(d, x.gc, 0xFFFFFF);
    // X places text by its baseline, hence the ascent; the 4 is half of the 8 spare pixels in
    // TitleHeight.
    XDrawString(d, window, x.gc, Margin / 2, 4 + font->ascent, caption.c_str(),
                static_cast<int>(caption.size()));
    XSetForeground(d, x.gc, 0x000000);
    const int lineHeight = font->ascent + font->descent + 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      XDrawString(d, window, x.gc, Margin,
                  TitleHeight() + Margin + font->ascent + static_cast<int>(i) * lineHeight,
                  lines[i].c_str(), static_cast<int>(lines[i].size()));
    }
    XSetForeground(d, x.gc, 0xF8F8F8);
    XFillRectangle(d, window, x.gc, button.Left, button.Top, static_cast<unsigned>(button.Width()),
                   static_cast<unsigned>(button.Height()));
    XSetForeground(d, x.gc, 0x303030);
    // XDrawRectangle covers one pixel more than the width and height it is given, so the 1 taken
    // off keeps the frame inside the button.
    XDrawRectangle(d, window, x.gc, button.Left, button.Top,
                   static_cast<unsigned>(button.Width() - 1),
                   static_cast<unsigned>(button.Height() - 1));
    const char* ok = "OK";
    const int w = XTextWidth(font, ok, 2);
    // Centred on the letters' full height: with ascent 11 and descent 2 the baseline is (26 + 11 -
    // 2) / 2 = 17 below the button's top, leaving 6 pixels above and 7 below.
    XDrawString(d, window, x.gc, button.Left + (button.Width() - w) / 2,
                button.Top + (button.Height() + font->ascent - font->descent) / 2, ok, 2);
    XFlush(d);
  }

  void Handle(const XEvent& event) {
    switch (event.type) {
      case Expose:
        // count says how many more Expose events follow, so a group of them causes one drawing, at
        // the last.
        if (event.xexpose.count == 0) {
          Draw();
        }
        break;
      case MapNotify:
        // Done on MapNotify because X refuses the focus to a window that is not yet viewable, and
        // no window manager will give it to this one.
        XSetInputFocus(x.display, window, RevertToParent, CurrentTime);
        break;
      case KeyPress: {
        // Copied because XLookupKeysym wants a pointer it may write through. Index 0 ignores
        // Shift.
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        if (symbol == XK_Return || symbol == XK_KP_Enter || symbol == XK_Escape ||
            symbol == XK_space) {
          done = true;
        }
        break;
      }
      case ButtonRelease: {
        const int bx = event.xbutton.x;
        const int by = event.xbutton.y;
        if (bx >= button.Left && bx < button.Right && by >= button.Top && by < button.Bottom) {
          done = true;
        }
        break;
      }
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == x.deleteWindow) {
          done = true;
        }
        break;
      default:
        break;
    }
  }
};

}  // namespace

TModalResult ShowMessageBoxOnScreen(XConnection& connection, TEventRouter& router,
                                    const TMessageBoxRequest& request,
                                    const std::function<bool()>& handleMessage) {
  // The listener fills in box.done while handleMessage runs the application's loop, so this call
  // returns only once the box is closed or the program ends.
  XConnection* const x = &connection;
  Display* d = x->display;
  XFontStruct* font = XLoadQueryFont(d, "-misc-fixed-medium-r-normal--13-*-*-*-*-*-iso8859-1");
  if (font == nullptr) {
    font = XLoadQueryFont(d, "fixed");
  }
  if (font == nullptr) {
    // Without a font nothing can be drawn or measured: the text goes to the error stream and the
    // caller gets the answer OK.
    WriteErrorLine(request.Caption + ": " + request.Text);
    return mrOk;
  }
  Box box(*x);
  box.font = font;
  box.lines = WrapLines(request.Text, font);
  int textWidth = 0;
  for (const std::string& line : box.lines) {
    textWidth = std::max(textWidth, XTextWidth(font, line.c_str(), static_cast<int>(line.size())));
  }
  const int lineHeight = font->ascent + font->descent + 2;
  const int width = std::max(textWidth, ButtonWidth) + 2 * Margin;
  box.caption = request.Caption;
  // The three margins lie above the text, between text and button, and below the button. Two lines
  // of 15 under a 21 pixel title make 21 + 48 + 30 + 26 = 125.
  const int height = box.TitleHeight() + 3 * Margin +
                     static_cast<int>(box.lines.size()) * lineHeight + ButtonHeight;
  box.button =
      Bounds((width - ButtonWidth) / 2, height - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
  // Above everything, a full-screen window included, in the middle of the screen.
  const TRect place =
      Bounds((x->ScreenWidth() - width) / 2, (x->ScreenHeight() - height) / 2, width, height);
  box.window = x->MakeWindow(place, request.Caption, true);
  // Set up before the window is mapped, so that its first Expose and MapNotify reach the box.
  router.ListenTo(box.window, [&box](const XEvent& event) { box.Handle(event); });
  router.PushModalWindow(box.window);
  // A window that has taken the pointer would keep the box from being clicked.
  XUngrabPointer(d, CurrentTime);
  XMapRaised(d, box.window);
  XFlush(d);
  // A signal that ends the saver ends the box too.
  while (!box.done && handleMessage()) {
  }
  router.PopModalWindow();
  // The listener refers to a Box on this stack, so it has to be gone before the function returns.
  router.StopListening(box.window);
  XDestroyWindow(d, box.window);
  XFreeFont(d, font);
  XFlush(d);
  // The result depends on the buttons asked for, not on how the box closed: Esc on a box with mbOK
  // still gives mrOk, and mrCancel comes only from mbCancel without mbOK.
  return (request.Buttons & mbOK) != 0 ? mrOk : (request.Buttons & mbCancel) != 0 ? mrCancel : mrOk;
}
