// The image list editor: the ten picture slots of the open project.
#pragma once

#include <array>
#include <string>

#include "qt/Forms.h"
#include "qt/StdCtrls.h"

class TSSAddForm : public TForm {
 public:
  TSSAddForm();

  TGroupBox* GroupBox1;
  // Slot n has the label, radio button and edit box at index n - 1; each carries
  // n in its Tag. The stored names: Label2 .. Label6 are slots 1 .. 5, Label1 is
  // slot 6, Label7 .. Label10 are slots 7 .. 10.
  std::array<TLabel*, 10> SlotLabels{};
  std::array<TRadioButton*, 10> SlotRadios{};
  std::array<TEdit*, 10> SlotEdits{};
  TLabel* Label1;  // slot 6
  TBitBtn* BitBtn5;
  TBitBtn* BitBtn4;
  TBitBtn* BitBtn3;
  TBitBtn* BitBtn2;
  TBitBtn* BitBtn1;

  int CurrentSlot = 1;
  std::string LastGraphic;

  void ShowSlots();
  // A radio button, edit box or label clicked: its slot becomes the current one.
  void SlotClick(const TControl& control);
  void BitBtn2Click();  // Select
  void BitBtn3Click();  // View
  void BitBtn4Click();  // Remove
  void BitBtn5Click();  // Locate
};

// Runs the editor; OK packs the slots, counts them and saves the project. The
// close box and Esc leave the slots as they were when it opened.
void EditImageList();
// Drops the slots whose files are missing, packs the rest to the front in their
// order, sets PictureCount and saves the project file.
void CommitImageList();
