/*
 * Edits the ten picture slots of the open project in a modal dialog, then packs and saves them.
 * The form works directly on ProjectRec.Pictures: Select and Remove change a slot at once, and
 * ShowSlots then copies the slots into the edit boxes. CurrentSlot ties clicks to buttons: a click
 * on a label, radio button or edit box sets it, and Select, View and Remove act on that slot.
 * EditImageList copies the slots before the form runs and puts them back unless OK ended the
 * dialog; on OK, CommitImageList takes over.
 */
#include "builder/SMImageF.h"

#include <algorithm>

#include "base/ScopeExit.h"
#include "builder/Glyphs.h"
#include "builder/ProjectFile.h"
#include "builder/SMAddF.h"
#include "builder/SMTestF.h"
#include "builder/SMUtils.h"
#include "builder/SMfindf.h"

namespace {

constexpr int SlotCount = 10;

// Takes a slot number from 1 to SlotCount, unchecked, and returns a reference, so a change through
// it lands in the project record at once.
formats::PictureSlot& Slot(int number) {
  return ProjectRec.Pictures[static_cast<std::size_t>(number - 1)];
}

TBitBtn* MakeButton(QWidget* parent, int left, const std::string& caption, const TBitmap& glyph) {
  auto* button = new TBitBtn(parent);
  button->SetBounds(left, 184, 75, 25);
  button->SetCaption(caption);
  button->SetGlyph(WithDisabledGlyph(glyph), 2);
  return button;
}

// The desktop's font may make "Image 10" wider than the room before its radio
// button: the column's buttons and boxes then move right, together.
void ClearOfLabels(TSSAddForm& form, int firstSlot, int lastSlot) {
  const auto at = [](int slot) { return static_cast<std::size_t>(slot - 1); };
  int shift = 0;
  for (int slot = firstSlot; slot <= lastSlot; ++slot) {
    const TLabel* label = form.SlotLabels[at(slot)];
    // The widest overlap in the column wins, with 2 pixels of air: a label at 241 that is 60 wide
    // before a radio button at 295 gives 241 + 60 + 2 - 295 = 8. Starting from 0, labels that fit
    // never pull the column left.
    shift = std::max(shift, label->Left() + label->Width() + 2 - form.SlotRadios[at(slot)]->Left());
  }
  if (shift <= 0) {
    return;
  }
  for (int slot = firstSlot; slot <= lastSlot; ++slot) {
    TRadioButton* radio = form.SlotRadios[at(slot)];
    radio->SetLeft(radio->Left() + shift);
    TEdit* edit = form.SlotEdits[at(slot)];
    // The box gives up width rather than cross the group's edge. At 320 and 121 wide in a group of
    // 463, a shift of 20 would end it at 461; the cap of 455 leaves it at 340, 115 wide.
    const int right = std::min(edit->Left() + edit->Width() + shift, form.GroupBox1->Width() - 8);
    edit->SetBounds(edit->Left() + shift, edit->Top(), right - edit->Left() - shift,
                    edit->Height());
  }
}

}  // namespace

TSSAddForm::TSSAddForm() {
  SetName("SSAddForm");
  SetDialogLook(*this, 100, 482, 216);
  BorderStyle = TBorderStyle::bsSingle;

  GroupBox1 = new TGroupBox(this);
  GroupBox1->SetBounds(10, 8, 463, 169);
  GroupBox1->Font.Color = clWhite;
  GroupBox1->Font.Bold = true;
  GroupBox1->ApplyFont();

  // Slot by slot, in tab order: the left column of five, then the right one.
  for (int slot = 1; slot <= SlotCount; ++slot) {
    const bool left = slot <= 5;
    // Five rows, 24 pixels apart, used by both columns: slots 2 and 7 both get 28 + 24 * 1 = 52.
    const int top = 28 + 24 * ((slot - 1) % 5);
    const auto at = static_cast<std::size_t>(slot - 1);

    auto* label = new TLabel(GroupBox1);
    label->SetBounds(left ? 14 : 241, top + 5, 50, 16);
    label->SetFontColor(clWhite);
    label->SetCaption("Image " + std::to_string(slot));
    label->Tag = slot;
    label->OnClick = [this, label] { SlotClick(*label); };
    SlotLabels[at] = label;

    auto* radio = new TRadioButton(GroupBox1);
    radio->SetBounds(left ? 66 : (slot == 6 ? 294 : 295), top + 4, 18, 17);
    radio->Tag = slot;
    radio->OnClick = [this, slot] { CurrentSlot = slot; };
    SlotRadios[at] = radio;

    auto* edit = new TEdit(GroupBox1);
    edit->SetBounds(left ? 88 : 320, top, 121, 21);
    edit->Font.Color = clBlack;
    edit->Font.Bold = true;
    edit->ApplyFont();
    // Typed text would never be read: the boxes only show the slots.
    edit->SetReadOnly(true);
    edit->Tag = slot;
    edit->OnClick = [this, edit] { SlotClick(*edit); };
    SlotEdits[at] = edit;
  }
  Label1 = SlotLabels[5];
  ClearOfLabels(*this, 1, 5);
  ClearOfLabels(*this, 6, 10);
  SlotRadios[0]->SetChecked(true);

  BitBtn5 = MakeButton(this, 27, "&Locate", LocateGlyph());
  BitBtn4 = MakeButton(this, 115, "&Remove", RemoveGlyph());
  BitBtn3 = MakeButton(this, 203, "&View", ViewGlyph());
  BitBtn2 = MakeButton(this, 291, "&Select", SelectGlyph());
  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(379, 184, 75, 25);
  BitBtn1->SetKind(TBitBtnKind::bkOK);

  BitBtn2->OnClick = [this] { BitBtn2Click(); };
  BitBtn3->OnClick = [this] { BitBtn3Click(); };
  BitBtn4->OnClick = [this] { BitBtn4Click(); };
  BitBtn5->OnClick = [this] { BitBtn5Click(); };
}

void TSSAddForm::ShowSlots() {
  for (int slot = 1; slot <= SlotCount; ++slot) {
    SlotEdits[static_cast<std::size_t>(slot - 1)]->SetText(Slot(slot).Name());
  }
}

void TSSAddForm::SlotClick(const TControl& control) {
  CurrentSlot = control.Tag;
  for (QObject* child : GroupBox1->children()) {
    auto* radio = dynamic_cast<TRadioButton*>(child);
    // Labels and edit boxes in the group carry the same Tags, so the cast has to pick out the
    // radio button first.
    if (radio != nullptr && radio->Tag == CurrentSlot) {
      radio->SetChecked(true);
    }
  }
}

void TSSAddForm::BitBtn2Click() {
  bool picked = false;
  // LastGraphic goes in as the name offered and comes back as the name picked. A name refused
  // below stays in it, so the next Select starts from that name.
  WhileHidden([this, &picked] { picked = GetGraphic(LastGraphic); });
  if (!picked) {
    return;
  }
  // A slot keeps 12 characters; a longer name is not cut into one that names nothing.
  if (LastGraphic.size() > formats::PictureNameMax) {
    ShowErrorBox("The name " + LastGraphic +
                 " is longer than 12 characters. Copy the picture with Locate: it gets a "
                 "short name there.");
    return;
  }
  Slot(CurrentSlot).SetName(LastGraphic);
  ShowSlots();
}

void TSSAddForm::BitBtn3Click() {
  if (Slot(CurrentSlot).Empty()) {
    return;
  }
  // Select will offer the picture viewed last, since both share LastGraphic.
  LastGraphic = Slot(CurrentSlot).Name();
  WhileHidden([this] { TestProjectGraphic(LastGraphic); });
}

void TSSAddForm::BitBtn4Click() {
  // The length alone empties the slot. The gap stays visible until OK, when the later slots move
  // up.
  Slot(CurrentSlot).NameLength = 0;
  ShowSlots();
}

void TSSAddForm::BitBtn5Click() {
  WhileHidden([] { FindGraphic(); });
}

void CommitImageList() {
  // Names are gathered here before a slot is overwritten. With a.bmp, an empty slot, a missing
  // file and c.jpg, kept starts a.bmp, c.jpg and count is 2; the entries left empty then clear the
  // remaining slots. A name listed twice is kept twice.
  std::array<std::string, SlotCount> kept{};
  int count = 0;
  for (int slot = 1; slot <= SlotCount; ++slot) {
    const std::string name = Slot(slot).Name();
    if (!name.empty() && ProjectPictureExists(name)) {
      kept[static_cast<std::size_t>(count++)] = name;
    }
  }
  ProjectRec.PictureCount = count;
  for (int slot = 1; slot <= SlotCount; ++slot) {
    Slot(slot).SetName(kept[static_cast<std::size_t>(slot - 1)]);
  }
  SaveProject();
}

void EditImageList() {
  // Select and Remove change the slots at once; leaving without OK (the close
  // box, Esc) puts them back, as any dialog's Cancel does.
  const auto slotsBefore = ProjectRec.Pictures;
  const auto form = MakeForm<TSSAddForm>();
  form->CurrentSlot = 1;
  form->SlotRadios[0]->SetChecked(true);
  form->ShowSlots();
  bool committed = false;
  // Runs on every way out, an exception from ShowModal included. Restoring Pictures is enough,
  // because PictureCount changes only in the commit.
  const ScopeExit restore([&] {
    if (!committed) {
      ProjectRec.Pictures = slotsBefore;
    }
  });
  if (form->ShowModal() == mrOk) {
    // Set before the commit, so that an error while saving leaves the packed slots in memory
    // instead of bringing back the old ones beside a new PictureCount.
    committed = true;
    CommitImageList();
  }
}
