#include "builder/SMViewF.h"

#include "base/SysUtils.h"
#include "builder/ProjectFile.h"
#include "builder/SMTestF.h"
#include "builder/SMUtils.h"
#include "formats/SaverSettings.h"
#include "toolkit/Windows.h"

TSMViewForm::TSMViewForm(const std::string& projectFile, const formats::SaverSettings& settings)
    : TShowWindow(settings), projectFile_(projectFile) {
  SetName("SMViewForm");
  SetCaption("Lumora - Preview");  // what a window list or task bar shows
  // Keys end the preview wherever the focus is.
  KeyPreview = true;

  WireEvents(*this, {Panel1, EnhImage1});
}

std::string TSMViewForm::SlotName(std::int32_t index) const {
  // A count beyond the ten slots (a damaged project file) names nothing.
  if (index < 1 || index > static_cast<std::int32_t>(formats::PictureSlotCount)) {
    return "";
  }
  return SlideShow.Settings().Pictures[static_cast<std::size_t>(index - 1)].Name();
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
  const formats::SaverSettings& settings = SlideShow.Settings();
  std::optional<std::string> problem = ProjectPicturesProblem(projectFile_, settings);
  for (std::int32_t index = 1; !problem && index <= settings.PictureCount; ++index) {
    problem = ProjectPictureProblem(SlotName(index));
  }
  if (problem) {
    MissingGraphic(*problem);
    return false;
  }
  return true;
}

void TSMViewForm::FormActivate() {
  SlideShow.Start();
}

TPoint PreviewSize(int width, int height, int panelWidth, int panelHeight) {
  if (width <= panelWidth && height <= panelHeight) {
    return TPoint{width, height};
  }
  return HalfSizeToFit(width, height, panelWidth, panelHeight);
}

void TSMViewForm::LoadPicture() {
  const std::string name = SlotName(SlideShow.PictureIndex);
  if (const auto problem = ProjectPictureProblem(name)) {
    MissingGraphic(*problem);
    return;
  }
  // A big picture is only ever drawn smaller than the screen: loaded no larger than that needs.
  const double ratio = PixelRatio();
  const TPoint panel = DevicePixels(TPoint{Panel1->Width(), Panel1->Height()}, ratio);
  IsJpeg = LoadViewedPicture(name, panel, JpegPicture, BmpPicture);
  const TBitmap& picture = IsJpeg ? static_cast<const TBitmap&>(JpegPicture) : BmpPicture;
  // Sizes in device pixels, so that a scaled desktop still shows a picture pixel for pixel.
  const TPoint full = FullSizeOf(picture);
  const bool smaller = full.X > panel.X || full.Y > panel.Y;
  if (smaller || ratio != 1.0) {
    const TPoint size = smaller ? PreviewSize(full.X, full.Y, panel.X, panel.Y) : full;
    const TPoint drawn = DevicePixels(size, 1.0 / ratio);
    EnhImage1->SetAutoSize(false);
    EnhImage1->SetWidth(drawn.X);
    EnhImage1->SetHeight(drawn.Y);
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

void PreviewSaver() {
  const auto view = MakeForm<TSMViewForm>(ProjectFile, ProjectRec);
  if (view->CheckGraphics()) {
    view->ShowModal();
  }
}
