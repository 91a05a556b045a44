#include "platform/StdCtrls.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

#include "platform/Forms.h"

// ---- TWinControl ----

TWinControl::TWinControl(QWidget* parent) : TControl(parent) {}

void TWinControl::SetInner(QWidget* inner) {
  inner_ = inner;
  inner_->setGeometry(rect());
  inner_->setMouseTracking(true);
}

void TWinControl::resizeEvent(QResizeEvent* event) {
  TControl::resizeEvent(event);
  if (inner_ != nullptr) {
    inner_->setGeometry(rect());
  }
}

void TWinControl::SetFocus() {
  QWidget* target = inner_ != nullptr ? inner_ : this;
  auto* form = dynamic_cast<TForm*>(window());
  if (form != nullptr && !form->isVisible()) {
    form->SetActiveControl(target);  // focused once the window shows
    return;
  }
  target->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
  const auto* form = dynamic_cast<const TForm*>(window());
  const QWidget* focus = form != nullptr ? form->ActiveControl() : window()->focusWidget();
  return focus != nullptr && (focus == this || focus == inner_);
}

// ---- TLabel ----

TLabel::TLabel(QWidget* parent) : TWinControl(parent), label_(new QLabel(this)) {
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setTextFormat(Qt::PlainText);
  SetInner(label_);
}

std::string TLabel::Caption() const {
  return label_->text().toStdString();
}

void TLabel::SetCaption(const std::string& caption) {
  label_->setText(QString::fromStdString(caption));
  if (!WordWrap) {
    // Labels size themselves to their text, as they do on their forms.
    const QSize size = label_->sizeHint();
    SetBounds(Left(), Top(), size.width(), size.height());
  }
}

void TLabel::SetFontColor(TColor color) {
  Font.Color = color;
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(color));
  label_->setPalette(palette);
}

void TLabel::SetWordWrap(bool wrap) {
  WordWrap = wrap;
  label_->setWordWrap(wrap);
}

void TLabel::SetAlignment(TAlignment alignment) {
  Qt::Alignment flags = Qt::AlignTop;
  if (alignment == TAlignment::taCenter) {
    flags |= Qt::AlignHCenter;
  } else if (alignment == TAlignment::taRightJustify) {
    flags |= Qt::AlignRight;
  } else {
    flags |= Qt::AlignLeft;
  }
  label_->setAlignment(flags);
}

// ---- TButton ----

TButton::TButton(QWidget* parent) : TWinControl(parent), button_(new QPushButton(this)) {
  button_->setAutoDefault(false);
  QObject::connect(button_, &QPushButton::clicked, [this] { Click(); });
  SetInner(button_);
}

std::string TButton::Caption() const {
  return button_->text().toStdString();
}

void TButton::SetCaption(const std::string& caption) {
  button_->setText(QString::fromStdString(caption));
}

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  button_->setDefault(isDefault);
}

bool TButton::DialogKey(Word key, bool focused) {
  if (!isEnabled() || !isVisibleTo(window())) {
    return false;
  }
  const bool mine = (key == VK_RETURN && (focused || default_)) || (key == VK_ESCAPE && cancel_);
  if (mine) {
    Click();
  }
  return mine;
}

void TButton::Click() {
  if (!isEnabled()) {
    return;
  }
  Guarded([this] {
    if (OnClick) {
      OnClick();
    }
    if (ModalResult != mrNone) {
      if (auto* form = dynamic_cast<TForm*>(window())) {
        form->SetModalResult(ModalResult);
      }
    }
  });
}

// ---- TBitBtn ----

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent) {}

void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  auto* button = static_cast<QPushButton*>(Inner());
  QStyle* style = button->style();
  switch (kind) {
    case TBitBtnKind::bkOK:
      SetCaption("&OK");
      ModalResult = mrOk;
      SetDefault(true);
      button->setIcon(style->standardIcon(QStyle::SP_DialogOkButton));
      break;
    case TBitBtnKind::bkCancel:
      SetCaption("&Cancel");
      ModalResult = mrCancel;
      SetCancel(true);
      button->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));
      break;
    case TBitBtnKind::bkClose:
      SetCaption("&Close");
      ModalResult = mrCancel;
      button->setIcon(style->standardIcon(QStyle::SP_DialogCloseButton));
      break;
    default:
      break;
  }
}

// ---- TGroupBox ----

TGroupBox::TGroupBox(QWidget* parent) : TWinControl(parent) {
  auto* box = new QGroupBox(this);
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->lower();
  SetInner(box);
}

void TGroupBox::SetCaption(const std::string& caption) {
  static_cast<QGroupBox*>(Inner())->setTitle(QString::fromStdString(caption));
}

// ---- TEdit ----

TEdit::TEdit(QWidget* parent) : TWinControl(parent), edit_(new QLineEdit(this)) {
  QObject::connect(edit_, &QLineEdit::textChanged, [this](const QString& text) {
    if (charCase_ == TEditCharCase::ecUpperCase && text != text.toUpper()) {
      const int at = edit_->cursorPosition();
      edit_->setText(text.toUpper());
      edit_->setCursorPosition(at);
      return;  // the change above comes back here once more
    }
    if (OnChange) {
      Guarded(OnChange);
    }
  });
  SetInner(edit_);
}

std::string TEdit::Text() const {
  return edit_->text().toStdString();
}

void TEdit::SetText(const std::string& text) {
  edit_->setText(QString::fromStdString(text));
}

void TEdit::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  if (charCase == TEditCharCase::ecUpperCase) {
    edit_->setText(edit_->text().toUpper());
  }
}

// ---- TBevel ----

TBevel::TBevel(QWidget* parent) : TGraphicControl(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::Paint() {
  const TColor light = Style == TBevelStyle::bsRaised ? clWhite : clGray;
  const TColor dark = Style == TBevelStyle::bsRaised ? clGray : clWhite;
  TCanvas& canvas = *Canvas();
  const int w = Width();
  const int h = Height();
  const auto line = [&](TColor color, const TRect& r) {
    canvas.Brush.Color = color;
    canvas.FillRect(r);
  };
  switch (Shape) {
    case TBevelShape::bsTopLine:
      line(light, Rect(0, 0, w, 1));
      line(dark, Rect(0, 1, w, 2));
      break;
    case TBevelShape::bsBottomLine:
      line(light, Rect(0, h - 2, w, h - 1));
      line(dark, Rect(0, h - 1, w, h));
      break;
    case TBevelShape::bsFrame:
      canvas.Brush.Color = light;
      canvas.FrameRect(Rect(0, 0, w - 1, h - 1));
      canvas.Brush.Color = dark;
      canvas.FrameRect(Rect(1, 1, w, h));
      break;
    default:
      line(light, Rect(0, 0, w, 1));
      line(light, Rect(0, 0, 1, h));
      line(dark, Rect(0, h - 1, w, h));
      line(dark, Rect(w - 1, 0, w, h));
  }
}

// ---- TImage ----

TImage::TImage(QWidget* parent) : TGraphicControl(parent) {
  picture_.OnChange = [this] { Invalidate(); };
}

void TImage::Paint() {
  if (picture_.Graphic() == nullptr || picture_.Graphic()->Empty()) {
    return;
  }
  if (Stretch) {
    Canvas()->StretchDraw(ClientRect(), *picture_.Graphic());
  } else {
    Canvas()->Draw(0, 0, *picture_.Graphic());
  }
}
