// Standard controls: labels, buttons, group boxes, edit boxes, bevels, images.
// Each is a TControl holding one Qt widget that fills it, so hints, help
// contexts, alignment and ownership work as for every other control.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Graphics.h"
#include "qt/Controls.h"
#include "toolkit/Dialogs.h"

class QLabel;
class QPainter;
class QPushButton;
class QGroupBox;
class QLineEdit;
class QRadioButton;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A control made of one inner Qt widget. A control that takes the focus shows
// it with a mark of its own, drawn over the widget: the desktop's styles mark
// it too faintly to see on a teal dialog.
class TWinControl : public TControl {
 public:
  explicit TWinControl(QWidget* parent);
  // Stops watching the focus first: the widgets destroyed after this part of
  // the control still move the focus, and the watch would reach it half gone.
  ~TWinControl() override;

  void SetFocus();
  bool Focused() const;

 protected:
  // Takes the widget that fills the control (a child of it).
  void SetInner(QWidget* inner);
  QWidget* Inner() const { return inner_; }
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

  // True while the keyboard focus is in this control of the active window.
  bool HasFocusWithin() const;
  // Where the focus mark goes, in the control's coordinates.
  virtual QRect FocusMarkRect() const { return rect(); }
  // Whether the control shows a mark of state besides the focus (a default button's border).
  virtual bool ShowsStateMark() const { return false; }
  // Draws the marks that show now over the control.
  virtual void PaintMarks(QPainter& painter, bool focused);
  // Shows or hides the marks after a change of focus or state.
  void UpdateMarks();

 private:
  friend class MarkLayer;
  QWidget* inner_ = nullptr;
  QWidget* marks_ = nullptr;  // drawn over the inner widget; owned by this control
  QMetaObject::Connection focusWatch_;
  bool focusShown_ = false;
  bool stateShown_ = false;
};

// The focus mark: a frame two pixels wide of black and white dashes, which shows
// on any colour, teal and grey alike.
void DrawFocusFrame(QPainter& painter, const QRect& frame);

class TLabel : public TWinControl {
 public:
  explicit TLabel(QWidget* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // The caption, shortened in the middle with an ellipsis where it is wider than width.
  void SetCaptionWithin(const std::string& caption, int width);
  void SetFontColor(TColor color);
  bool WordWrap = false;
  void SetWordWrap(bool wrap);
  void SetAlignment(TAlignment alignment);

 private:
  QLabel* label_;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkClose };

class TButton : public TWinControl {
 public:
  explicit TButton(QWidget* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Enter anywhere in the window presses the default button, Esc the cancel
  // button, unless the focus is on another button, which Enter presses instead.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel) { cancel_ = isCancel; }
  // A button with a modal result closes its window with that result when clicked.
  TModalResult ModalResult = mrNone;
  // As a person's click would: runs OnClick, then the modal result.
  void Click();
  bool DialogKey(Word key, bool focused) override;
  // True when Enter presses this button now: it has the focus, or it is the
  // default button and no other button has the focus. Such a button has a border.
  bool PressedByEnter() const;

 protected:
  QRect FocusMarkRect() const override;
  bool ShowsStateMark() const override { return PressedByEnter(); }
  void PaintMarks(QPainter& painter, bool focused) override;

 private:
  QPushButton* button_;
  bool default_ = false;
  bool cancel_ = false;
};

// A button with a glyph; the kinds bring their caption, glyph and modal result.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(QWidget* parent);
  void SetKind(TBitBtnKind kind);
  TBitBtnKind Kind() const { return kind_; }
  // The picture beside the caption: numGlyphs images side by side, the first for
  // the enabled button, the second (if any) for the disabled one. The colour of
  // the bottom-left pixel is left out, so the button shows through.
  void SetGlyph(const TBitmap& glyph, int numGlyphs = 1);
  int NumGlyphs() const { return numGlyphs_; }

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  int numGlyphs_ = 0;
};

// A 16 x 16 glyph to draw on, all in the colour that is left out.
TBitmap BlankGlyph();
// The glyph beside a greyed copy of itself, for a button that may be disabled.
TBitmap WithDisabledGlyph(const TBitmap& glyph);

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(QWidget* parent);
  void SetCaption(const std::string& caption);
};

enum class TEditCharCase { ecNormal, ecUpperCase };

class TEdit : public TWinControl {
 public:
  explicit TEdit(QWidget* parent);
  std::string Text() const;
  void SetText(const std::string& text);
  // Marks the whole text, so that what is typed next replaces it.
  void SelectAll();
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);
  // Shows its text, which only the program changes.
  void SetReadOnly(bool readOnly);
  std::function<void()> OnChange;

 private:
  QLineEdit* edit_;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
};

// One of a group of choices: checking it unchecks the radio buttons beside it
// (those with the same parent), and runs OnClick. Tab reaches a group at its
// checked button (the first while none is checked); the arrow keys move the
// focus and the check within the group.
class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(QWidget* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);
  // Never narrower than its caption needs in the font it has.
  void SetBounds(int left, int top, int width, int height) override;
  // The radio buttons of the group, in tab order.
  std::vector<TRadioButton*> Group() const;
  // Checks the next (by > 0) or previous button of the group, as an arrow key does.
  void MoveInGroup(int by);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateTabStops();
  void PlaceButton();
  QRadioButton* button_;
};

// A number box: an edit field with up and down buttons. The buttons and the Up
// and Down keys step by 1 within the range; only digits, "+", "-" and the
// decimal separator can be typed, at most MaxLength of them. A typed value
// outside the range is pulled to the nearer bound when the box loses the focus;
// text that is no whole number reads as the minimum.
class TSpinEdit : public TWinControl {
 public:
  explicit TSpinEdit(QWidget* parent);
  int MinValue = 0;
  int MaxValue = 100;
  void SetMaxLength(int length);
  int Value() const;
  void SetValue(int value);  // pulled into the range
  std::string Text() const;
  void SetText(const std::string& text);  // as typed, not yet checked
  void SelectAll();
  void Step(int by);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* edit_;
  QWidget* up_;
  QWidget* down_;
};

class QScrollBar;

// A horizontal scroll bar whose position is a value between Min and Max.
class TScrollBar : public TWinControl {
 public:
  explicit TScrollBar(QWidget* parent);
  void SetRange(int min, int max);
  void SetSteps(int smallChange, int largeChange);
  int Position() const;
  void SetPosition(int position);  // pulled into the range
  std::function<void()> OnChange;

 private:
  QScrollBar* bar_;
};

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine };
enum class TBevelStyle { bsLowered, bsRaised };

// A sunken or raised frame or line, drawn on its parent.
class TBevel : public TGraphicControl {
 public:
  explicit TBevel(QWidget* parent);
  TBevelShape Shape = TBevelShape::bsBox;
  TBevelStyle Style = TBevelStyle::bsLowered;

 protected:
  void Paint() override;
  void paintEvent(QPaintEvent* event) override;
};

// A picture on a form.
class TImage : public TGraphicControl {
 public:
  explicit TImage(QWidget* parent);
  TPicture* Picture() { return &picture_; }
  bool Stretch = false;

 protected:
  void Paint() override;

 private:
  TPicture picture_;
};
