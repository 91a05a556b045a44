#include "builder/SMViewF.h"

#include "builder/ProjectFile.h"
#include "builder/SMTestF.h"
#include "builder/SMUtils.h"
#include "formats/SaverSettings.h"
#include "platform/SysUtils.h"
#include "platform/Windows.h"

namespace SMViewF {
bool MovingLeft = true;
bool MovingUp = true;
}  // namespace SMViewF

namespace {

// The name in slot index; a count beyond the ten slots (a damaged project file) names nothing.
std::string SlotName(std::int32_t index) {
  if (index < 1 || index > static_cast<std::int32_t>(formats::PictureSlotCount)) {
    return "";
  }
  return ProjectRec.Pictures[static_cast<std::size_t>(index - 1)].Name();
}

}  // namespace

TSMViewForm::TSMViewForm() : TSlideShowForm(ProjectRec, SMViewF::MovingLeft, SMViewF::MovingUp) {
  SetName("SMViewForm");
  SetCaption("Lumora - Preview");  // what a window list or task bar shows
  // Keys end the preview wherever the focus is.
  KeyPreview = true;

  const auto mouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseDown(button, shift, x, y);
  };
  OnCreate = [this] { FormCreate(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](Word& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnKeyPress = [this](char& key) { FormKeyPress(key); };
  OnMouseDown = mouseDown;
  Panel1->OnMouseDown = mouseDown;
  EnhImage1->OnMouseDown = mouseDown;
}

void TSMViewForm::FormCreate() {
  SetWindowState(TWindowState::wsMaximized);
  ApplySettings();
}

void TSMViewForm::MissingGraphic(const std::string& message) {
  // No tick may come behind the box: the preview is over.
  Timer1->SetEnabled(false);
  Timer2->SetEnabled(false);
  ShowMouseCursor();
  ShowErrorBox(message);
  SetModalResult(mrCancel);
}

bool TSMViewForm::CheckGraphics() {
  std::optional<std::string> problem = ProjectPicturesProblem(ProjectRec);
  for (std::int32_t index = 1; !problem && index <= ProjectRec.PictureCount; ++index) {
    problem = ProjectPictureProblem(SlotName(index));
  }
  if (problem) {
    MissingGraphic(*problem);
    return false;
  }
  return true;
}

void TSMViewForm::FormActivate() {
  StartShow();
}

TPoint PreviewSize(int width, int height, int panelWidth, int panelHeight) {
  if (width <= panelWidth && height <= panelHeight) {
    return TPoint{width, height};
  }
  return HalfSizeToFit(width, height, panelWidth, panelHeight);
}

void TSMViewForm::LoadPicture() {
  const std::string name = SlotName(PictureIndex);
  if (const auto problem = ProjectPictureProblem(name)) {
    MissingGraphic(*problem);
    return;
  }
  try {
    TFileStream stream(name, fmOpenRead | fmShareDenyWrite);
    IsJpeg = IsJpegPicture(stream, name);
    TBitmap& loading = IsJpeg ? static_cast<TBitmap&>(JpegPicture) : BmpPicture;
    // A big picture is only ever drawn smaller than the screen: loaded no larger than that needs.
    loading.SetDrawBox(Panel1->Width(), Panel1->Height());
    loading.LoadFromStream(stream);
  } catch (const std::exception& error) {
    // The loader's words, and which picture they are about.
    throw Exception("The graphic " + name + " cannot be shown: " + error.what());
  }
  const TBitmap& picture = IsJpeg ? static_cast<const TBitmap&>(JpegPicture) : BmpPicture;
  const int panelWidth = Panel1->Width();
  const int panelHeight = Panel1->Height();
  const TPoint full = FullSizeOf(picture);
  if (full.X > panelWidth || full.Y > panelHeight) {
    const TPoint size = PreviewSize(full.X, full.Y, panelWidth, panelHeight);
    EnhImage1->SetAutoSize(false);
    EnhImage1->SetWidth(size.X);
    EnhImage1->SetHeight(size.Y);
    EnhImage1->SetScaleStyle(TScaleStyle::ssStretchXY);
  } else {
    EnhImage1->SetAutoSize(true);
    EnhImage1->SetScaleStyle(TScaleStyle::ssNormal);
  }
  EnhImage1->Picture()->Assign(&picture);
}

void TSMViewForm::FormClose(TCloseAction&) {
  ShowMouseCursor();
}

void TSMViewForm::FormKeyDown(Word&, TShiftState) {
  SetModalResult(mrOk);
}

void TSMViewForm::FormKeyPress(char&) {
  SetModalResult(mrOk);
}

void TSMViewForm::FormMouseDown(TMouseButton, TShiftState, int, int) {
  SetModalResult(mrOk);
}

void PreviewSaver() {
  const auto view = MakeForm<TSMViewForm>();
  if (view->CheckGraphics()) {
    view->ShowModal();
  }
}
