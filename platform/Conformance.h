// What every window backend offers alike, stated once. The shared units (the
// picture controls, the slide show, the saver's window) are written against
// these classes and no more; each backend's build compiles
// platform/Conformance.cpp against its own classes, so a backend that drifts
// from them fails to build. A backend may offer more (the builder's modal
// dialogs, focus and help are Qt's only); shared units do not use it.
#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "base/Types.h"
#include "platform/Backend.h"
#include "toolkit/CanvasPainter.h"
#include "toolkit/ControlEvents.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormEvents.h"
#include "toolkit/Timers.h"

namespace conformance {

// A visible part of a window: its place, its looks and its layout.
template <class T>
concept Control = std::derived_from<T, TControlEvents> &&
    requires(T& c, const T& cc, int n, bool b, TAlign align, TColor color, unsigned style,
             const std::string& text) {
  { cc.Left() } -> std::same_as<int>;
  { cc.Top() } -> std::same_as<int>;
  { cc.Width() } -> std::same_as<int>;
  { cc.Height() } -> std::same_as<int>;
  c.SetBounds(n, n, n, n);
  c.SetLeft(n);
  c.SetTop(n);
  c.SetWidth(n);
  c.SetHeight(n);
  { cc.ClientRect() } -> std::same_as<TRect>;
  { cc.ClientWidth() } -> std::same_as<int>;
  { cc.ClientHeight() } -> std::same_as<int>;
  { cc.PixelRatio() } -> std::same_as<double>;
  { cc.Visible() } -> std::same_as<bool>;
  c.SetVisible(b);
  c.Show();
  c.Hide();
  { cc.Align() } -> std::same_as<TAlign>;
  c.SetAlign(align);
  { cc.Color() } -> std::same_as<TColor>;
  c.SetColor(color);
  { cc.ControlStyle() } -> std::same_as<unsigned>;
  c.SetControlStyle(style);
  { cc.Name() } -> std::same_as<std::string>;
  c.SetName(text);
  { cc.Enabled() } -> std::same_as<bool>;
  c.SetEnabled(b);
  c.ApplyFont();
  c.Invalidate();
  c.Repaint();
  c.AlignControls();
  { cc.Parent() } -> std::same_as<TControl*>;
};

// A control made inside another, which owns it.
template <class T>
concept ChildControl = Control<T> && std::constructible_from<T, TControl*>;

// A control that paints itself with the layer's canvas.
template <class T>
concept GraphicControl = ChildControl<T> && std::derived_from<T, TCanvasPainter>;

template <class T>
concept Panel = ChildControl<T> && requires(T& p, const T& cp, const std::string& text) {
  { cp.Caption() } -> std::same_as<std::string>;
  p.SetCaption(text);
  p.BevelOuter = TBevelCut::bvNone;
  p.BevelInner = TBevelCut::bvNone;
  p.BevelWidth = 1;
};

// A message-driven timer that its owner keeps.
template <class T>
concept Timer = std::derived_from<T, TCustomTimer> && std::constructible_from<T, TControl*>;

// A window of the program.
template <class T>
concept Form = Control<T> && std::derived_from<T, TFormEvents> && std::default_initializable<T> &&
    requires(T& f, const T& cf, const std::string& text, TWindowState state, TModalResult result) {
  { cf.Caption() } -> std::same_as<std::string>;
  f.SetCaption(text);
  { cf.WindowState() } -> std::same_as<TWindowState>;
  f.SetWindowState(state);
  f.Close();
  f.Release();
  { cf.ModalResult() } -> std::same_as<TModalResult>;
  f.SetModalResult(result);
  { MakeForm<T>() } -> std::same_as<std::unique_ptr<T>>;
};

// A window built from what it needs (a preview's settings, a dialog's
// choices), made on demand or by the application.
template <class T, class... Data>
concept FormMadeFrom = std::derived_from<T, TForm> && std::constructible_from<T, Data...> &&
    requires(const Data&... data, T*& reference) {
  { MakeForm<T>(data...) } -> std::same_as<std::unique_ptr<T>>;
  Application->CreateForm(reference, data...);
};

// The program's one application object: its message loop and its forms.
template <class T>
concept Application = std::derived_from<T, TCustomApplication> &&
    std::constructible_from<T, int&, char**> && requires(T& app, const T& capp, TForm*& form) {
  app.CreateForm(form);
  { capp.MainForm() } -> std::same_as<TForm*>;
  { capp.ActiveForm() } -> std::same_as<TForm*>;
};

}  // namespace conformance
