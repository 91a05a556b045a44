// Standard controls: labels, buttons, group boxes, edit boxes, bevels, images.
// Each is a TControl holding one Qt widget that fills it, so hints, help
// contexts, alignment and ownership work as for every other control.
#pragma once

#include <functional>
#include <string>

#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Graphics.h"

class QLabel;
class QPushButton;
class QGroupBox;
class QLineEdit;
class QRadioButton;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A control made of one inner Qt widget.
class TWinControl : public TControl {
 public:
  explicit TWinControl(QWidget* parent);

  void SetFocus();
  bool Focused() const;

 protected:
  // Takes the widget that fills the control (a child of it).
  void SetInner(QWidget* inner);
  QWidget* Inner() const { return inner_; }
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* inner_ = nullptr;
};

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
// (those with the same parent), and runs OnClick.
class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(QWidget* parent);
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);

 private:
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
