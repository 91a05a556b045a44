/*
 * Puts the builder's controls on top of Qt's widgets. A windowed control creates its Qt widget and
 * hands it to SetInner; TWinControl then keeps it sized and lays the focus mark and a button's
 * border over it. What the user does arrives through Qt signals or overridden events and goes on
 * to OnClick or OnChange inside Guarded. Changes of focus, enabled state or default button lead to
 * UpdateMarks, which repaints the layer when its state differs. Bevels and images have no inner
 * widget and paint themselves.
 */
#include "qt/StdCtrls.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <vector>

#include "qt/Forms.h"

// ---- TWinControl ----

// Drawn over a control's inner widget: the focus mark and a button's border.
// It takes no input, so the widget below gets every click and the pointer's hint.
class MarkLayer : public QWidget {
 public:
  // Stays hidden until UpdateMarks has something to show. Being a child of owner, it is deleted
  // along with it.
  explicit MarkLayer(TWinControl* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // Passes on the state UpdateMarks last stored instead of asking for the focus again, so the
    // picture agrees with the decision to show the layer.
    owner_->PaintMarks(painter, owner_->focusShown_);
  }

 private:
  TWinControl* owner_;
};

// Fills four strips with a small black and white checkered tile. With both colours in it, the
// frame shows on light and dark grounds alike.
void DrawFocusFrame(QPainter& painter, const QRect& frame) {
  constexpr int Width = 2;
  constexpr int Dash = 3;
  QImage tile(2 * Dash, 2 * Dash, QImage::Format_RGB32);
  tile.fill(Qt::white);
  for (int y = 0; y < 2 * Dash; ++y) {
    for (int x = 0; x < 2 * Dash; ++x) {
      // Black where x and y fall in the same half of the tile: (1, 1) and (4, 4) are black, (4, 1)
      // is white.
      if ((x < Dash) == (y < Dash)) {
        tile.setPixel(x, y, qRgb(0, 0, 0));
      }
    }
  }
  const QBrush dashes(tile);
  const QRect r = frame.normalized();
  painter.fillRect(QRect(r.left(), r.top(), r.width(), Width), dashes);
  painter.fillRect(QRect(r.left(), r.bottom() - Width + 1, r.width(), Width), dashes);
  // The sides fit between the top and bottom strips: a frame 20 high has sides of 16.
  painter.fillRect(QRect(r.left(), r.top() + Width, Width, r.height() - 2 * Width), dashes);
  painter.fillRect(QRect(r.right() - Width + 1, r.top() + Width, Width, r.height() - 2 * Width),
                   dashes);
}

TWinControl::TWinControl(QWidget* parent) : TControl(parent) {}

// The widget needs its final focus policy before this call, since one that takes no focus gets no
// mark layer. TScrollBar sets its policy first for that reason.
void TWinControl::SetInner(QWidget* inner) {
  inner_ = inner;
  inner_->setGeometry(rect());
  inner_->setMouseTracking(true);
  if (inner_->focusPolicy() == Qt::NoFocus) {
    return;  // a label or a frame: nothing to mark
  }
  marks_ = new MarkLayer(this);
  // Any change of focus may move the focus here or away, or hand Enter to another button.
  focusWatch_ =
      QObject::connect(qApp, &QApplication::focusChanged, marks_, [this] { UpdateMarks(); });
}

TWinControl::~TWinControl() {
  // The layer, which is the connection's context, is deleted later, by the QWidget base. A focus
  // change in between would otherwise call UpdateMarks on a control already partly destroyed.
  QObject::disconnect(focusWatch_);
}

// Asks for the application's keyboard focus, so the answer is false while another window is
// active. Widgets nested at any depth count.
bool TWinControl::HasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

void TWinControl::PaintMarks(QPainter& painter, bool focused) {
  if (focused) {
    DrawFocusFrame(painter, FocusMarkRect());
  }
}

void TWinControl::UpdateMarks() {
  if (marks_ == nullptr) {
    return;
  }
  // A disabled control shows no focus mark, even if the focus is still on it.
  const bool focused = isEnabled() && HasFocusWithin();
  const bool state = ShowsStateMark();
  // Each focus change in the program brings every control with a layer here; those whose state
  // stayed the same stop without a repaint.
  if (focused == focusShown_ && state == stateShown_) {
    return;
  }
  focusShown_ = focused;
  stateShown_ = state;
  marks_->setGeometry(rect());
  // Either reason is enough: the default button shows its border while the focus is in an edit
  // box.
  marks_->setVisible(focused || state);
  marks_->raise();  // above the widgets made after it (a number box's arrows)
  marks_->update();
}

void TWinControl::changeEvent(QEvent* event) {
  TControl::changeEvent(event);
  // Qt sends this event also when a parent is enabled or disabled, so the marks follow a whole
  // group.
  if (event->type() == QEvent::EnabledChange) {
    UpdateMarks();
  }
}

void TWinControl::resizeEvent(QResizeEvent* event) {
  TControl::resizeEvent(event);
  if (inner_ != nullptr) {
    inner_->setGeometry(rect());
  }
  if (marks_ != nullptr) {
    marks_->setGeometry(rect());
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

// Counts the control and its inner widget, not deeper children as HasFocusWithin does. A form is
// asked for its active control, any other window for the focus widget Qt remembers for it.
bool TWinControl::Focused() const {
  const auto* form = dynamic_cast<const TForm*>(window());
  const QWidget* focus = form != nullptr ? form->ActiveControl() : window()->focusWidget();
  return focus != nullptr && (focus == this || focus == inner_);
}

// ---- TLabel ----

TLabel::TLabel(QWidget* parent) : TWinControl(parent), label_(new QLabel(this)) {
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Shows a caption containing markup characters as it is written, where Qt might otherwise take
  // it for rich text.
  label_->setTextFormat(Qt::PlainText);
  SetInner(label_);
}

std::string TLabel::Caption() const {
  return label_->text().toStdString();
}

void TLabel::SetCaption(const std::string& caption) {
  label_->setText(QString::fromStdString(caption));
  // A wrapping label keeps its bounds, as its width decides where lines break. Turn wrapping on
  // before setting the caption, or the label has already been sized to a single line.
  if (!WordWrap) {
    // Labels size themselves to their text, as they do on their forms.
    const QSize size = label_->sizeHint();
    SetBounds(Left(), Top(), size.width(), size.height());
  }
}

// Cuts from the middle, so both ends of a long path stay readable. Caption() then returns the
// shortened text, so a caller who needs the full one must keep it. A negative width counts as 0.
void TLabel::SetCaptionWithin(const std::string& caption, int width) {
  const QString text = QString::fromStdString(caption);
  SetCaption(
      label_->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(width, 0)).toStdString());
}

void TLabel::SetFontColor(TColor color) {
  // Font.Color is the record; the label itself draws with its palette's WindowText, so both have
  // to change.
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
  // In a dialog Qt would make an auto-default button the default one as soon as it gets the focus;
  // here SetDefault alone decides.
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
  // Enter may now belong to this button or no longer do so, and its border has to show that.
  UpdateMarks();
}

// A focused button takes Enter for itself; the default button gets it while the focus is on
// something other than a button. With the focus in an edit box OK answers, with the focus on
// Cancel it is Cancel.
bool TButton::PressedByEnter() const {
  if (!isEnabled()) {
    return false;
  }
  QWidget* focus = window()->focusWidget();
  if (focus == button_) {
    return true;
  }
  return default_ && dynamic_cast<const TButton*>(ControlOf(focus)) == nullptr;
}

QRect TButton::FocusMarkRect() const {
  // Inside the border, round the caption; where a large font leaves no room
  // between them, right inside the border.
  const int room = (height() - QFontMetrics(button_->font()).height()) / 2 - 1;
  // At height 25 with a font 16 high, room and inset are 3. With a font 22 high room is 0, and the
  // inset is raised to 2, just inside the border.
  const int inset = std::clamp(room, 2, 4);
  return rect().adjusted(inset, inset, -inset, -inset);
}

void TButton::PaintMarks(QPainter& painter, bool focused) {
  if (PressedByEnter()) {
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  TWinControl::PaintMarks(painter, focused);
}

// Returns whether the button took the key. The focused button and the default one would both take
// Enter, so the caller has to ask the focused one first and stop at the first true.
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
    // Read after OnClick, so a handler can set ModalResult to mrNone to keep the dialog open. An
    // exception from the handler skips this step, and the dialog stays open as well.
    if (ModalResult != mrNone) {
      if (auto* form = dynamic_cast<TForm*>(window())) {
        form->SetModalResult(ModalResult);
      }
    }
  });
}

// ---- glyphs ----

namespace {

// Marks the pixels a glyph leaves transparent; none of the pictures below draws with this colour.
constexpr TColor GlyphLeftOut = RGB(255, 0, 255);

// Whatever colour the bottom left pixel has becomes transparent throughout the picture, so a glyph
// must keep that corner free of its drawing.
QPixmap GlyphPixmap(const QImage& image) {
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
  return pixmap;
}

// The standard kinds' own pictures: a tick, a cross, an open door.
TBitmap KindGlyph(TBitBtnKind kind) {
  TBitmap glyph = BlankGlyph();
  TCanvas& canvas = *glyph.Canvas();
  canvas.Pen.Width = 2;
  switch (kind) {
    case TBitBtnKind::bkOK:
      canvas.Pen.Color = RGB(0, 128, 0);
      Polyline(canvas, {{3, 8}, {6, 11}, {12, 3}});
      break;
    case TBitBtnKind::bkCancel:
      canvas.Pen.Color = RGB(192, 0, 0);
      Polyline(canvas, {{4, 4}, {11, 11}});
      Polyline(canvas, {{11, 4}, {4, 11}});
      break;
    // From SetKind only bkClose arrives here, as the kinds without a picture return before asking
    // for one.
    default:
      canvas.Pen.Width = 1;
      canvas.Pen.Color = RGB(64, 32, 0);
      canvas.Brush.Color = RGB(160, 96, 32);
      Rectangle(canvas, Rect(4, 2, 12, 15));
      canvas.Brush.Color = RGB(255, 224, 0);
      canvas.FillRect(Rect(9, 8, 11, 10));
  }
  return glyph;
}

}  // namespace

// Starts with every pixel left out, so that whatever is drawn on it later stands directly on the
// button's face.
TBitmap BlankGlyph() {
  TBitmap glyph;
  glyph.SetSize(16, 16);
  glyph.Canvas()->Brush.Color = GlyphLeftOut;
  glyph.Canvas()->FillRect(Rect(0, 0, 16, 16));
  return glyph;
}

// Returns a strip twice as wide, the glyph on the left and its faded copy on the right, which is
// the layout SetGlyph expects with numGlyphs 2.
TBitmap WithDisabledGlyph(const TBitmap& glyph) {
  const int w = glyph.Width();
  const int h = glyph.Height();
  const TPixelImage& image = glyph.Pixels();
  const TColor leftOut = image.ColorAt(0, h - 1);
  TBitmap both;
  both.SetSize(2 * w, h);
  both.Canvas()->Draw(0, 0, glyph);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TColor c = image.ColorAt(x, y);
      // Weighs red, green and blue 3:6:1, near to how bright they look. The tick's green (0, 128,
      // 0) gives grey 76 and light 166; light runs from 128 to 255.
      const int grey = (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10;
      const int light = 128 + grey / 2;  // greyed and faded, as a disabled picture looks
      // The left-out colour is copied unfaded, because GlyphPixmap looks for it in the corner of
      // the right half too.
      both.Canvas()->SetPixel(w + x, y, c == leftOut ? leftOut : RGB(light, light, light));
    }
  }
  return both;
}

// ---- TBitBtn ----

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent) {}

// Takes pictures of equal width side by side, the normal one first and the disabled one second;
// further ones are not used. A strip 32 wide with numGlyphs 2 gives two pictures of 16.
void TBitBtn::SetGlyph(const TBitmap& glyph, int numGlyphs) {
  // A count of 0 or less is taken as 1, which also keeps the division below from dividing by zero.
  numGlyphs_ = std::max(numGlyphs, 1);
  const QImage image = AsQImage(glyph.Pixels());
  const int w = image.width() / numGlyphs_;
  QIcon icon;
  // image only borrows the glyph's pixels; copy() gives the icon pixels of its own, so it does not
  // depend on glyph after the call.
  icon.addPixmap(GlyphPixmap(image.copy(0, 0, w, image.height())), QIcon::Normal);
  if (numGlyphs_ > 1) {
    icon.addPixmap(GlyphPixmap(image.copy(w, 0, w, image.height())), QIcon::Disabled);
  }
  auto* button = static_cast<QPushButton*>(Inner());
  button->setIcon(icon);
  button->setIconSize(QSize(w, image.height()));
}

// Sets caption, result and picture in one go, so a form that wants its own caption or glyph must
// set it after the kind. Kinds not listed leave the look and the result as they were.
void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  switch (kind) {
    case TBitBtnKind::bkOK:
      SetCaption("&OK");
      ModalResult = mrOk;
      SetDefault(true);
      break;
    case TBitBtnKind::bkCancel:
      SetCaption("&Cancel");
      ModalResult = mrCancel;
      SetCancel(true);
      break;
    case TBitBtnKind::bkClose:
      SetCaption("&Close");
      ModalResult = mrCancel;
      break;
    default:
      return;
  }
  SetGlyph(KindGlyph(kind));
}

// ---- TGroupBox ----

TGroupBox::TGroupBox(QWidget* parent) : TWinControl(parent) {
  auto* box = new QGroupBox(this);
  // The group's controls are siblings of this frame, not its children. The frame is there to be
  // seen, so it lets the mouse through and lies below them.
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->lower();
  SetInner(box);
}

void TGroupBox::SetCaption(const std::string& caption) {
  static_cast<QGroupBox*>(Inner())->setTitle(QString::fromStdString(caption));
}

// ---- TEdit ----

namespace {

// An edit box that reports a click, as the box's OnClick wants.
class ClickableLineEdit : public QLineEdit {
 public:
  ClickableLineEdit(QWidget* parent, TControl* owner) : QLineEdit(parent), owner_(owner) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLineEdit::mouseReleaseEvent(event);
    // Dragging out of the box before letting go is no click. Qt handles the release first, so
    // OnClick finds the cursor and the selection settled.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        owner_->OnClick) {
      Guarded(owner_->OnClick);
    }
  }

 private:
  TControl* owner_;
};

}  // namespace

TEdit::TEdit(QWidget* parent) : TWinControl(parent), edit_(new ClickableLineEdit(this, this)) {
  QObject::connect(edit_, &QLineEdit::textChanged, [this](const QString& text) {
    if (charCase_ == TEditCharCase::ecUpperCase && text != text.toUpper()) {
      // setText puts the cursor at the end; without restoring it, typing in the middle of a word
      // would jump there after each lower-case letter.
      const int at = edit_->cursorPosition();
      edit_->setText(text.toUpper());
      edit_->setCursorPosition(at);
      // The nested call, whose text is already in capitals, has run OnChange; going on would run
      // it a second time.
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

// OnChange runs for a text set here just as for typing, provided the text differs from the one
// before.
void TEdit::SetText(const std::string& text) {
  edit_->setText(QString::fromStdString(text));
}

void TEdit::SelectAll() {
  edit_->selectAll();
}

void TEdit::SetReadOnly(bool readOnly) {
  edit_->setReadOnly(readOnly);
}

void TEdit::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  if (charCase == TEditCharCase::ecUpperCase) {
    // Converts what is already in the box; later input is converted by the textChanged handler.
    edit_->setText(edit_->text().toUpper());
  }
}

// ---- TRadioButton ----

namespace {

// A radio button whose arrow keys move within its group, as in a dialog.
class GroupedRadio : public QRadioButton {
 public:
  GroupedRadio(QWidget* parent, TRadioButton* owner) : QRadioButton(parent), owner_(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Left:
        owner_->MoveInGroup(-1);
        return;
      case Qt::Key_Down:
      case Qt::Key_Right:
        owner_->MoveInGroup(1);
        return;
      default:
        QRadioButton::keyPressEvent(event);
    }
  }

 private:
  TRadioButton* owner_;
};

}  // namespace

TRadioButton::TRadioButton(QWidget* parent)
    : TWinControl(parent), button_(new GroupedRadio(this, this)) {
  button_->setAutoExclusive(false);  // its group is its parent's radio buttons, kept below
  QObject::connect(button_, &QRadioButton::clicked, [this] {
    // A click never unchecks a radio button; it checks it.
    button_->setChecked(false);
    // Qt has already toggled the button when clicked arrives. Reset to unchecked, it looks changed
    // to SetChecked, which then clears the others and runs OnClick, also for a click on the button
    // that was checked before.
    SetChecked(true);
  });
  SetInner(button_);
  // The new button is already among its parent's children, so the group has at least this member
  // when its Tab stop is chosen.
  UpdateTabStops();
}

std::string TRadioButton::Caption() const {
  return button_->text().toStdString();
}

void TRadioButton::SetCaption(const std::string& caption) {
  button_->setText(QString::fromStdString(caption));
  // Applies the present bounds again so that SetBounds can widen the control for the new caption.
  SetBounds(Left(), Top(), Width(), Height());
  // Needed even if the size stays the same and no resize event comes: an empty caption is centred,
  // any other starts at the left.
  PlaceButton();
}

void TRadioButton::resizeEvent(QResizeEvent* event) {
  TWinControl::resizeEvent(event);
  // After the base class, which has just stretched the button over the whole control.
  PlaceButton();
}

void TRadioButton::PlaceButton() {
  // A button without a caption stands in the middle of its place, clear of
  // the focus mark round its edge.
  int left = 0;
  if (button_->text().isEmpty()) {
    const int circle =
        button_->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, button_);
    // In a control 30 wide with a circle of 14 the button starts at 8, leaving 8 on each side of
    // the circle.
    left = std::max((width() - circle) / 2, 0);
  }
  button_->setGeometry(left, 0, width() - left, height());
}

void TRadioButton::SetBounds(int left, int top, int width, int height) {
  // A caption cut short misleads ("Randon"): the desktop's font may be wider
  // than the one the form was laid out for.
  const int needed = button_->text().isEmpty() ? 0 : button_->sizeHint().width();
  // The caption sets a lower limit, not the width: 60 asked for and 72 needed gives 72, while 100
  // stays 100. As SetCaption passes the current width, a shorter caption does not narrow the
  // control.
  TWinControl::SetBounds(left, top, std::max(width, needed), height);
}

bool TRadioButton::Checked() const {
  return button_->isChecked();
}

void TRadioButton::SetChecked(bool checked) {
  // Setting the state it already has changes nothing and runs no OnClick.
  if (checked == Checked()) {
    return;
  }
  button_->setChecked(checked);
  if (checked) {
    for (TRadioButton* other : Group()) {
      if (other != this) {
        // Goes straight to the Qt button, not through SetChecked, so the others' OnClick does not
        // run and the Tab stops are worked out just once.
        other->button_->setChecked(false);
      }
    }
  }
  // Comes before OnClick, so the handler finds the whole group in its new state.
  UpdateTabStops();
  if (checked && OnClick) {
    Guarded(OnClick);
  }
}

std::vector<TRadioButton*> TRadioButton::Group() const {
  std::vector<TRadioButton*> group;
  // Only direct children of the same parent count, so the buttons in two group boxes form two
  // groups. The button must have a parent.
  for (QObject* sibling : parentWidget()->children()) {
    if (auto* radio = dynamic_cast<TRadioButton*>(sibling)) {
      group.push_back(radio);
    }
  }
  return group;
}

void TRadioButton::MoveInGroup(int by) {
  std::vector<TRadioButton*> usable;
  for (TRadioButton* radio : Group()) {
    // This button is kept whatever its state, so the search below is sure to find it and the list
    // is not empty.
    if (radio == this || (radio->isEnabled() && radio->isVisibleTo(window()))) {
      usable.push_back(radio);
    }
  }
  const auto at = std::find(usable.begin(), usable.end(), this) - usable.begin();
  const auto count = static_cast<std::ptrdiff_t>(usable.size());
  // C++ leaves a negative remainder negative, so count is added before the second %. With three
  // buttons, one step back from index 0 gives (-1 + 3) % 3 = 2, the last one.
  TRadioButton* next = usable[static_cast<std::size_t>(((at + by) % count + count) % count)];
  next->button_->setFocus(Qt::TabFocusReason);
  next->SetChecked(true);
}

void TRadioButton::UpdateTabStops() {
  // One stop for the group: the checked button, or the first while none is.
  const std::vector<TRadioButton*> group = Group();
  const auto checked =
      std::find_if(group.begin(), group.end(), [](const TRadioButton* r) { return r->Checked(); });
  const TRadioButton* stop = checked != group.end() ? *checked : group.front();
  for (TRadioButton* radio : group) {
    // ClickFocus takes the others out of the Tab order while a click can still focus them.
    radio->button_->setFocusPolicy(radio == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

// ---- TSpinEdit ----

namespace {

// The number box's field: Up and Down step the value; leaving it pulls the value into range.
class SpinField : public QLineEdit {
 public:
  SpinField(QWidget* parent, TSpinEdit* owner) : QLineEdit(parent), owner_(owner) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      owner_->Step(event->key() == Qt::Key_Up ? 1 : -1);
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Looks like a no-op but rewrites the field: Value reads the text and clamps it, and SetValue
    // puts the result back. While typing, the text may be out of range.
    owner_->SetValue(owner_->Value());
  }

 private:
  TSpinEdit* owner_;
};

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : TWinControl(parent), edit_(new SpinField(this, this)) {
  // Limits the characters that can be typed, not their order; whether they make a number is
  // settled in Value.
  edit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9+\\-.,]*"), edit_));
  SetInner(edit_);
  const auto arrow = [this](Qt::ArrowType type, int by) {
    auto* button = new QToolButton(this);
    button->setArrowType(type);
    button->setAutoRepeat(true);
    // Clicking an arrow leaves the focus in the field, so the keys go on working there.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, [this, by] { Step(by); });
    return button;
  };
  up_ = arrow(Qt::UpArrow, 1);
  down_ = arrow(Qt::DownArrow, -1);
  SetValue(0);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  TWinControl::resizeEvent(event);
  const int arrows = 14;
  // Narrows the field that the base class has just stretched over everything, so the arrows have
  // their strip at the right.
  edit_->setGeometry(0, 0, std::max(width() - arrows, 0), height());
  up_->setGeometry(width() - arrows, 0, arrows, height() / 2);
  // Takes what the upper arrow leaves, so no row is lost at odd heights: 21 splits into 10 and 11.
  down_->setGeometry(width() - arrows, height() / 2, arrows, height() - height() / 2);
}

void TSpinEdit::SetMaxLength(int length) {
  edit_->setMaxLength(length);
}

int TSpinEdit::Value() const {
  bool whole = false;
  const int value = edit_->text().trimmed().toInt(&whole);
  // With a range of 1 to 100, "250" reads as 100, and an empty field or a lone "-" as 1. MinValue
  // must not be above MaxValue, which std::clamp requires.
  return whole ? std::clamp(value, MinValue, MaxValue) : MinValue;
}

void TSpinEdit::SetValue(int value) {
  edit_->setText(QString::number(std::clamp(value, MinValue, MaxValue)));
}

std::string TSpinEdit::Text() const {
  return edit_->text().toStdString();
}

// Puts the text in as it is, even out of range; Value still returns a number in range, and leaving
// the field rewrites it.
void TSpinEdit::SetText(const std::string& text) {
  edit_->setText(QString::fromStdString(text));
}

void TSpinEdit::SelectAll() {
  edit_->selectAll();
}

void TSpinEdit::Step(int by) {
  // Starts from the clamped value: in a range of 1 to 100 with 250 in the field, a step down gives
  // 99. At either end a step outwards changes nothing.
  SetValue(Value() + by);
}

// ---- TScrollBar ----

TScrollBar::TScrollBar(QWidget* parent)
    : TWinControl(parent), bar_(new QScrollBar(Qt::Horizontal, this)) {
  bar_->setInvertedControls(false);  // Left goes towards the minimum, as the bar is drawn
  // A stop of the Tab key, moved by the arrow keys.
  bar_->setFocusPolicy(Qt::StrongFocus);
  // Its arrows in the desktop's button text, not the white text of a group on teal,
  // which would draw them white on white, as a disabled bar looks.
  QPalette palette = bar_->palette();
  // The disabled colours are left out, so a disabled bar still looks different.
  for (const auto group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText,
                     QApplication::palette().color(group, QPalette::ButtonText));
    palette.setColor(group, QPalette::ButtonText,
                     QApplication::palette().color(group, QPalette::ButtonText));
  }
  bar_->setPalette(palette);
  // Comes for moves by the program as well as by the user, so SetPosition, or a range that shifts
  // the value, runs OnChange too.
  QObject::connect(bar_, &QScrollBar::valueChanged, [this](int) {
    if (OnChange) {
      Guarded(OnChange);
    }
  });
  SetInner(bar_);
}

void TScrollBar::SetRange(int min, int max) {
  bar_->setRange(min, max);
}

void TScrollBar::SetSteps(int smallChange, int largeChange) {
  bar_->setSingleStep(smallChange);
  bar_->setPageStep(largeChange);
}

int TScrollBar::Position() const {
  return bar_->value();
}

void TScrollBar::SetPosition(int position) {
  // Clamped to the range in force now, so SetRange has to come first: with Qt's initial range of 0
  // to 99, a position of 150 would end up as 99.
  bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
}

// ---- TBevel ----

TBevel::TBevel(QWidget* parent) : TGraphicControl(parent) {
  // A bevel may lie over other controls, which must still get their clicks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

struct TBevelLine {
  TColor Color;
  TRect Area;
};

// The lines a bevel is made of, for both ways it is drawn.
std::vector<TBevelLine> BevelLines(TBevelShape shape, TBevelStyle style, int w, int h) {
  // light is the colour of the upper or left lines, not necessarily the paler one: white when
  // raised, grey otherwise, with dark the reverse.
  const TColor light = style == TBevelStyle::bsRaised ? clWhite : clGray;
  const TColor dark = style == TBevelStyle::bsRaised ? clGray : clWhite;
  switch (shape) {
    case TBevelShape::bsTopLine:
      return {{light, Rect(0, 0, w, 1)}, {dark, Rect(0, 1, w, 2)}};
    case TBevelShape::bsBottomLine:
      return {{light, Rect(0, h - 2, w, h - 1)}, {dark, Rect(0, h - 1, w, h)}};
    case TBevelShape::bsFrame:
      // Two outlines, the second one pixel down and to the right of the first: at 10 by 10 they
      // cover 0 to 8 and 1 to 9. The order counts, as dark must win where they cross.
      return {{light, Rect(0, 0, w - 1, 1)},
              {light, Rect(0, 0, 1, h - 1)},
              {light, Rect(0, h - 2, w - 1, h - 1)},
              {light, Rect(w - 2, 0, w - 1, h - 1)},
              {dark, Rect(1, 1, w, 2)},
              {dark, Rect(1, 1, 2, h)},
              {dark, Rect(1, h - 1, w, h)},
              {dark, Rect(w - 1, 1, w, h)}};
    default:
      return {{light, Rect(0, 0, w, 1)},
              {light, Rect(0, 0, 1, h)},
              {dark, Rect(0, h - 1, w, h)},
              {dark, Rect(w - 1, 0, w, h)}};
  }
}

}  // namespace

// Draws into the control's canvas what paintEvent draws on the widget. Both take their lines from
// BevelLines, so they stay alike.
void TBevel::Paint() {
  TCanvas& canvas = *Canvas();
  for (const TBevelLine& line : BevelLines(Shape, Style, Width(), Height())) {
    canvas.Brush.Color = line.Color;
    canvas.FillRect(line.Area);
  }
}

void TBevel::paintEvent(QPaintEvent*) {
  // Only the lines: a frame laid over a panel leaves the panel's caption showing.
  QPainter painter(this);
  for (const TBevelLine& line : BevelLines(Shape, Style, Width(), Height())) {
    const TRect& r = line.Area;
    painter.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                     ToQColor(line.Color));
  }
}

// ---- TImage ----

TImage::TImage(QWidget* parent) : TGraphicControl(parent) {
  // Lets a picture changed in place show up without the form asking for a repaint.
  picture_.OnChange = [this] { Invalidate(); };
}

void TImage::Paint() {
  if (picture_.Graphic() == nullptr || picture_.Graphic()->Empty()) {
    return;
  }
  // Stretched, the picture fills the client area whatever its proportions; otherwise it is drawn
  // from the top left corner.
  if (Stretch) {
    Canvas()->StretchDraw(ClientRect(), *picture_.Graphic());
  } else {
    Canvas()->Draw(0, 0, *picture_.Graphic());
  }
}
