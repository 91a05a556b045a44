#include "builder/SMTestF.h"

#include <algorithm>

#include "builder/ProjectFile.h"
#include "builder/SMUtils.h"
#include "formats/SaverSettings.h"
#include "toolkit/Windows.h"

TSMTestForm::TSMTestForm(const std::string& graphicName, TColor backColor)
    : GraphicName(graphicName), backColor_(backColor) {
  SetName("SMTestForm");
  SetCaption("Lumora - Picture");  // what a window list or task bar shows
  BorderStyle = TBorderStyle::bsNone;
  FormStyle = TFormStyle::fsStayOnTop;

  Panel1 = new TPanel(this);
  Panel1->SetAlign(TAlign::alClient);
  Panel1->BevelOuter = TBevelCut::bvNone;

  EnhImage1 = new TEnhImage(Panel1);
  EnhImage1->SetAutoSize(true);

  WireEvents(*this, {Panel1, EnhImage1});
}

void TSMTestForm::FormCreate() {
  SetWindowState(TWindowState::wsMaximized);
  Panel1->SetColor(backColor_);
  HideMouseCursor();
}

const TBitmap& TSMTestForm::Picture() const {
  return IsJpeg ? static_cast<const TBitmap&>(JpegPicture) : BmpPicture;
}

TPoint HalfSizeToFit(int width, int height, int panelWidth, int panelHeight) {
  TPoint size{width / 2, height / 2};
  if (size.X > panelWidth || size.Y > panelHeight) {
    // A big photo halved still overflows: smaller yet, proportions kept, so all of it shows.
    const double scale = std::min(static_cast<double>(panelWidth) / size.X,
                                  static_cast<double>(panelHeight) / size.Y);
    size = TPoint{static_cast<int>(size.X * scale), static_cast<int>(size.Y * scale)};
  }
  return size;
}

TPoint TestViewSize(int width, int height, int panelWidth, int panelHeight) {
  if (width < panelWidth && height < panelHeight) {
    return TPoint{width, height};
  }
  // Half size, also for a picture exactly as wide or as tall as the panel.
  return HalfSizeToFit(width, height, panelWidth, panelHeight);
}

void TSMTestForm::FormActivate() {
  const TBitmap& picture = Picture();
  // Sizes in device pixels, so that a scaled desktop still shows a picture pixel for pixel.
  const double ratio = PixelRatio();
  const TPoint panel = DevicePixels(TPoint{Panel1->Width(), Panel1->Height()}, ratio);
  const TPoint full = FullSizeOf(picture);
  const bool smaller = full.X >= panel.X || full.Y >= panel.Y;
  if (smaller || ratio != 1.0) {
    const TPoint size = smaller ? TestViewSize(full.X, full.Y, panel.X, panel.Y) : full;
    const TPoint drawn = DevicePixels(size, 1.0 / ratio);
    EnhImage1->SetWidth(drawn.X);
    EnhImage1->SetHeight(drawn.Y);
    EnhImage1->SetAutoSize(false);
    EnhImage1->SetScaleStyle(TScaleStyle::ssStretchXY);
  }
  EnhImage1->Picture()->Assign(&picture);
  EnhImage1->SetTop(Panel1->Height() / 2 - EnhImage1->Height() / 2);
  EnhImage1->SetLeft(Panel1->Width() / 2 - EnhImage1->Width() / 2);
}

void TSMTestForm::FormClose(TCloseAction&) {
  ShowMouseCursor();
}

bool LoadViewedPicture(const std::string& name, TPoint box, TJPEGBitmap& jpeg, TBitmap& bmp) {
  try {
    const TBusyCursor hourglass;
    TFileStream stream(name, fmOpenRead | fmShareDenyWrite);
    const bool isJpeg = IsJpegPicture(stream, name);
    TBitmap& loading = isJpeg ? static_cast<TBitmap&>(jpeg) : bmp;
    loading.SetDrawBox(box.X, box.Y);
    loading.LoadFromStream(stream);
    return isJpeg;
  } catch (const std::exception& error) {
    // The loader's words, and which picture they are about.
    throw Exception("The graphic " + name + " cannot be shown: " + error.what());
  }
}

void TestGraphic(const std::string& name) {
  const auto view = MakeForm<TSMTestForm>(name, ProjectRec.BackColor);
  if (const auto problem = PictureFileProblem(view->GraphicName)) {
    ShowMouseCursor();
    ShowErrorBox(*problem);
    return;
  }
  // The view fills the screen: a big picture is loaded no larger than it is drawn there.
  const TPoint screen =
      DevicePixels(TPoint{Screen()->Width(), Screen()->Height()}, view->PixelRatio());
  try {
    view->IsJpeg =
        LoadViewedPicture(view->GraphicName, screen, view->JpegPicture, view->BmpPicture);
  } catch (...) {
    ShowMouseCursor();
    throw;
  }
  view->ShowModal();
}

void TestProjectGraphic(const std::string& name) {
  if (const auto problem = ProjectPictureProblem(name)) {
    ShowErrorBox(*problem);
    return;
  }
  TestGraphic(name);
}
