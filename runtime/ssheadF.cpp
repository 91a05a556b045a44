#include "runtime/ssheadF.h"

#include "platform/Classes.h"
#include "platform/SysUtils.h"
#include "platform/Windows.h"

namespace ssheadF {

formats::SaverSettings SaverSettings;
std::string SaverPath;
TSSForm* SSForm = nullptr;

PackRead ReadPackSettings(const std::string& saverPath) {
  TFileStream stream(saverPath, fmOpenRead | fmShareDenyNone);
  stream.Seek(formats::PackOffset, TSeekOrigin::soBeginning);
  formats::SaverSettingsBytes bytes{};
  PackRead pack;
  pack.BytesRead = stream.Read(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  pack.Settings =
      formats::DecodeSettings(std::span(bytes.data(), static_cast<std::size_t>(pack.BytesRead)));
  return pack;
}

std::optional<std::string> PackProblem(const PackRead& pack, const std::string& saverPath) {
  const std::string name = ExtractFileName(saverPath);
  const std::string remedy = " Compile the screen saver again with the Lumora builder.";
  if (pack.BytesRead < static_cast<std::int64_t>(formats::SaverSettingsSize)) {
    return "The screen saver " + name +
           " holds no pictures: the file ends before its picture pack." + remedy;
  }
  const std::int32_t count = pack.Settings.PictureCount;
  if (count < 1 || count > static_cast<std::int32_t>(formats::PictureSlotCount)) {
    return "The picture pack of the screen saver " + name + " is damaged: it lists " +
           std::to_string(count) + " pictures, where a screen saver holds 1 to 10." + remedy;
  }
  return std::nullopt;
}

}  // namespace ssheadF

using namespace ssheadF;

TSSForm::TSSForm() {
  setObjectName("SSForm");
  SetCaption("SSForm");
  BorderStyle = TBorderStyle::bsNone;
  FormStyle = TFormStyle::fsStayOnTop;
  SetWindowState(TWindowState::wsMaximized);
  KeyPreview = false;

  Panel1 = new TPanel(this);
  Panel1->SetAlign(TAlign::alClient);
  Panel1->BevelOuter = TBevelCut::bvNone;

  EnhImage1 = new TEnhImage(Panel1);
  EnhImage1->SetAutoSize(true);

  Timer1 = new TTimer(this);
  Timer1->SetInterval(1000);
  Timer2 = new TTimer(this);
  Timer2->SetInterval(1000);

  OnCreate = [this] { FormCreate(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](Word& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnKeyPress = [this](char& key) { FormKeyPress(key); };
  OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseDown(button, shift, x, y);
  };
}

void TSSForm::FormCreate() {
  SaverPath = ProgramFileName();
  const PackRead pack = ReadPackSettings(SaverPath);
  SaverSettings = pack.Settings;
  // A saver without a usable pack has nothing to show: say so and end.
  if (const auto problem = PackProblem(pack, SaverPath)) {
    Application->ShowException(*problem);
    Application->ExitCode = 1;
    Application->Terminate();
    return;
  }
  ApplySettings();
}

void TSSForm::ApplySettings() {
  Panel1->SetColor(SaverSettings.BackColor);
  HideMouseCursor();
  Timer1->SetInterval(SaverSettings.FloatMode != 0 ? 1000 - SaverSettings.FloatSpeed : 1000);
  SetCapture(this);
}

void TSSForm::FormClose(TCloseAction& action) {
  ShowMouseCursor();
  action = TCloseAction::caFree;
}

void TSSForm::FormKeyDown(Word&, TShiftState) { Close(); }

void TSSForm::FormKeyPress(char&) { Close(); }

void TSSForm::FormMouseDown(TMouseButton, TShiftState, int, int) { Close(); }
