#include "builder/SMfindf.h"

#include "base/ScopeExit.h"
#include "builder/Glyphs.h"
#include "builder/ProjectFile.h"
#include "builder/SMTestF.h"
#include "builder/SMUtils.h"
#include "formats/SaverSettings.h"

namespace {

TBitBtn* MakeButton(QWidget* parent, int left, const std::string& caption, const TBitmap& glyph) {
  auto* button = new TBitBtn(parent);
  button->SetBounds(left, 240, 89, 25);
  button->SetCaption(caption);
  button->SetGlyph(glyph);
  return button;
}

// What a slot can hold: letters, digits and the few marks a short name keeps.
std::string ShortNamePart(const std::string& text, std::size_t length) {
  std::string part;
  for (const char c : UpperCase(text)) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (kept && part.size() < length) {
      part += c;
    }
  }
  return part;
}

}  // namespace

std::string ShortPictureName(const std::string& longName, const std::string& folder) {
  const auto dot = longName.rfind('.');
  std::string extension = dot == std::string::npos ? "" : UpperCase(longName.substr(dot + 1));
  // A picture's kind goes by its name: a JPEG stays a JPEG.
  extension = extension == "JPEG" ? "JPG" : ShortNamePart(extension, 3);
  std::string base = ShortNamePart(longName.substr(0, dot), 8);
  if (base.empty()) {
    base = "PICTURE";
  }
  const auto candidate = [&](const std::string& stem) {
    return extension.empty() ? stem : stem + "." + extension;
  };
  std::string name = candidate(base);
  for (int number = 1; FileExists(folder + name); ++number) {
    std::string tail(1, '~');  // appended, not prefixed: GCC 12 warns wrongly on "~" + text
    tail += std::to_string(number);
    name = candidate(base.substr(0, std::min(base.size(), 8 - tail.size())) + tail);
  }
  return name;
}

TSMFindForm::TSMFindForm() : TFolderPickerForm(110, "Select a Folder ", 19, 21) {
  SetName("SMFindForm");

  Panel1->SetBounds(8, 8, 337, 225);
  Panel1->BevelOuter = TBevelCut::bvNone;
  Panel1->BevelInner = TBevelCut::bvLowered;
  Panel1->BevelWidth = 2;
  Panel1->Font.Color = clWhite;
  Panel1->Font.Bold = true;
  Panel1->ApplyFont();

  FileLbl->SetLeft(32);
  FileLbl->Font.Size = 10;
  FileLbl->Font.Bold = true;
  FileLbl->ApplyFont();
  FileLbl->SetCaption("Selected Image");  // sized for its own font
  Edit2->SetBounds(21, 164, 133, 21);
  Edit2->SetReadOnly(true);  // names keep their case: beach.jpg and BEACH.JPG are two files

  BitBtn3 = MakeButton(this, 24, "Co&py", CopyGlyph());
  BitBtn1 = MakeButton(this, 139, "&View", ViewGlyph());
  BitBtn1->SetDefault(true);
  BitBtn2 = new TBitBtn(this);
  BitBtn2->SetBounds(251, 240, 89, 25);
  BitBtn2->SetKind(TBitBtnKind::bkCancel);

  for (TWinControl* box :
       {static_cast<TWinControl*>(Edit1), static_cast<TWinControl*>(Edit2),
        static_cast<TWinControl*>(DirectoryListBox1), static_cast<TWinControl*>(FileListBox1),
        static_cast<TWinControl*>(DriveComboBox1)}) {
    box->Font.Color = clBlack;
    box->ApplyFont();
  }

  // A folder typed into its name box is entered; the name box shows the mask
  // until a file is chosen.
  DirectoryListBox1->SetFolderEdit(Edit1);
  FileListBox1->MaskInFileEdit = true;
  FileListBox1->SetMask("*.bmp;*.jpg;*.jpeg");
  DriveComboBox1->SetFocus();

  BitBtn1->OnClick = [this] { BitBtn1Click(); };
  BitBtn3->OnClick = [this] { BitBtn3Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

namespace {

// The name box holds the list's mask until a file is chosen: that names no file.
bool NamesAFile(const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos) {
    ShowErrorBox("No Graphic file has been selected");
    return false;
  }
  return !name.empty();
}

}  // namespace

void TSMFindForm::BitBtn1Click() {
  if (!NamesAFile(Edit2->Text())) {
    return;
  }
  WhileHidden([this] { TestGraphic(Edit2->Text()); });
}

void TSMFindForm::BitBtn3Click() {
  const std::string source = Edit2->Text();
  if (!NamesAFile(source)) {
    return;
  }
  const std::string name = ExtractFileName(source);
  // The list is read anew however the question is answered; the file stays chosen.
  const ScopeExit reread([this] { FileListBox1->Update(); });
  if (name.size() <= formats::PictureNameMax) {
    CopyUnderItsName(source, name);
    return;
  }
  // A slot keeps 12 characters: a longer name is copied under a short one.
  const std::string shortName = ShortPictureName(name, ProjectDir);
  if (!AskYesNo("The name " + name + " is too long for a screen saver's picture. Copy the file " +
                "to the Project directory as " + shortName + "?")) {
    return;
  }
  CopyFileTo(source, ProjectDir + shortName);
  MessageDlg("The file " + name + " was copied to the Project directory as " + shortName + ".",
             TMsgDlgType::mtInformation, mbOK, 0);
}

void TSMFindForm::CopyUnderItsName(const std::string& source, const std::string& name) {
  // The project's file of that name, exactly or else in another case: a slot
  // naming either finds that one.
  const std::string existing = ResolveFileName(ProjectDir + name);
  if (!FileExists(existing)) {
    if (AskYesNo("Copy the file " + name + " to the Project directory?")) {
      CopyFileTo(source, ProjectDir);
    }
    return;
  }
  const std::string existingName = ExtractFileName(existing);
  if (SameFile(source, existing)) {
    MessageDlg("The file " + name + " is in the Project directory already.",
               TMsgDlgType::mtInformation, mbOK, 0);
    return;
  }
  // It keeps the name it has, which the project's slots may use.
  if (AskYesNo("The Project directory has a file " + existingName + " already. Replace it with " +
               "the file " + name + " from this folder?")) {
    CopyFileTo(source, existing);
  }
}

void TSMFindForm::FormClose(TCloseAction&) {
  SetCurrentDir(ProjectDir);
}

void FindGraphic() {
  const auto form = MakeForm<TSMFindForm>();
  form->Edit1->SetText(form->DirectoryListBox1->Directory());
  form->Edit2->SetText(ExtractFileName(form->FileListBox1->FileName()));
  form->ShowModal();
}
