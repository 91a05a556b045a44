#include "runtime/ssheadF.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/Classes.h"
#include "base/JPEGBitmap.h"
#include "base/ScopeExit.h"
#include "base/SysUtils.h"
#include "toolkit/Windows.h"

namespace ssheadF {

formats::SaverSettings SaverSettings;
TSSForm* SSForm = nullptr;

// ---- the saver file ----

void TSaverFile::Open(const std::string& path, const std::string& name) {
  name_ = name;  // what a message names, also when it cannot be opened
  fd_ = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd_.Valid()) {
    throw EFOpenError("Cannot open file " + name);
  }
}

void TSaverFile::OpenRunningProgram() {
  // The link names the file the program was started from, and opening it opens
  // that very image even after the name went to another file or went away.
  Open("/proc/self/exe", ProgramFileName());
}

void TSaverFile::Close() {
  fd_ = FileDescriptor();
}

std::int64_t TSaverFile::Size() {
  struct stat info {};
  if (!fd_.Valid() || ::fstat(fd_.Get(), &info) != 0) {
    return 0;
  }
  return info.st_size;
}

std::int64_t TSaverFile::ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) {
  if (!fd_.Valid()) {
    return 0;
  }
  // By position, not by a shared file offset: no read depends on where another left it.
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t n = ::pread(fd_.Get(), buffer.data() + done, buffer.size() - done,
                              static_cast<off_t>(position) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      throw EReadError("Stream read error");
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

formats::PackHead ReadPackSettings(TSaverFile& saverFile) {
  return formats::ReadPackHead(saverFile);
}

// ---- the command line ----

namespace {

// A window id as hosts write it: decimal, or hexadecimal after "0x".
std::optional<unsigned long> WindowId(const char* text) {
  if (text == nullptr || *text == '\0') {
    return std::nullopt;
  }
  char* end = nullptr;
  const unsigned long id = std::strtoul(text, &end, 0);
  if (*end != '\0' || id == 0) {
    return std::nullopt;
  }
  return id;
}

constexpr std::string_view WindowIdIs = "-window-id=";

// Hosts write options with one dash or two: "--root" is "-root".
std::string OneDash(const std::string& argument) {
  return argument.starts_with("--") ? argument.substr(1) : argument;
}

}  // namespace

// "/S" (any case) first runs the saver on its own window. "-root" and
// "-window-id ID" (also with two dashes, and "-window-id=ID") are how screen
// lockers and XScreenSaver start a display program. A host that hands over its
// window in XSCREENSAVER_WINDOW means that window when it says "-root" (its own
// window covers the real root), so that window wins over the root and over the
// saver's own. Anything else (configuration and preview requests) ends at once.
std::optional<TShowPlace> ReadRunRequest(const std::vector<std::string>& arguments,
                                         const char* hostWindowVariable) {
  using enum TShowPlace::TKind;
  std::optional<TShowPlace> request;
  if (!arguments.empty() && UpperCase(arguments[0]) == "/S") {
    request = TShowPlace{OwnWindows, 0};
  }
  std::optional<unsigned long> given;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string argument = OneDash(arguments[i]);
    if (argument == "-root") {
      request = TShowPlace{RootWindow, 0};
    } else if (argument == "-window-id" && i + 1 < arguments.size()) {
      if (const auto id = WindowId(arguments[++i].c_str())) {
        given = id;
      }
    } else if (argument.starts_with(WindowIdIs)) {
      if (const auto id = WindowId(argument.c_str() + WindowIdIs.size())) {
        given = id;
      }
    }
  }
  const std::optional<unsigned long> handedOver = WindowId(hostWindowVariable);
  if (given) {
    request = TShowPlace{HostWindow, *given};
  } else if (request && handedOver) {
    request = TShowPlace{HostWindow, *handedOver};
  }
  return request;
}

void OpenOwnPack(TSaverFile& saverFile) {
  formats::PackHead pack;
  try {
    // Opened once: every picture is read from this file as it was at the start.
    saverFile.OpenRunningProgram();
    pack = ReadPackSettings(saverFile);
  } catch (const std::exception& error) {
    throw Exception("The screen saver " + ExtractFileName(saverFile.FileName()) +
                    " cannot be read: " + error.what());
  }
  SaverSettings = formats::WithinDialogRanges(pack.Settings);
  if (const auto problem = PackProblem(pack, saverFile.FileName())) {
    throw Exception(*problem);
  }
}

std::optional<std::string> PackProblem(const formats::PackHead& pack,
                                       const std::string& saverPath) {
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
  // A file cut short (a copy or a download that stopped) could show none of
  // the pictures behind the cut: said once here, not at every turn of the show.
  for (std::int32_t index = 1; index <= count; ++index) {
    const formats::PictureSlot& slot = pack.Settings.Pictures[static_cast<std::size_t>(index - 1)];
    if (!formats::LocatePicture(slot, pack.FileSize, pack.PackStart)) {
      return "The picture pack of the screen saver " + name + " is damaged: picture " +
             std::to_string(index) + " (" + formats::PrintableName(slot.Name()) +
             ") lies outside the file, which was cut short or changed." + remedy;
    }
  }
  return std::nullopt;
}

}  // namespace ssheadF

using namespace ssheadF;

TSSForm::TSSForm(const formats::SaverSettings& settings, formats::PackSource& saverFile)
    : TShowWindow(settings), saverFile_(saverFile) {
  SetName("SSForm");
  SetCaption("SSForm");
  KeyPreview = false;

  WireEvents(*this);
  OnMouseMove = [this](TShiftState shift, int x, int y) { FormMouseMove(shift, x, y); };
}

void TSSForm::FormCreate() {
  ApplySettings();
}

// ---- the slide show ----

void TSSForm::FormActivate() {
  SetWindowState(TWindowState::wsMaximized);
  LastMouseX = -1;
  LastMouseY = -1;
  SlideShow.Start();
}

namespace {

// A picture's bytes in the running file, read as the decoder asks for them:
// the stored picture is never held in memory beside its decoded pixels.
class PictureBytes : public TStream {
 public:
  PictureBytes(formats::PackSource& file, const formats::PictureSlot& slot, std::int32_t index)
      : file_(file) {
    const auto extent = formats::LocatePicture(slot, file_.Size());
    if (!extent) {
      throw Exception(formats::PictureTitle(index, slot.Name()) +
                      " cannot be read: it lies outside the screen saver file.");
    }
    start_ = extent->Start;
    size_ = extent->Size;
  }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    count = std::clamp<std::int64_t>(count, 0, size_ - position_);
    const std::int64_t got = file_.ReadAt(
        start_ + position_,
        std::span(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
    position_ += std::max<std::int64_t>(got, 0);
    return got;
  }
  std::int64_t Write(const void*, std::int64_t) override {
    throw EWriteError("Stream write error");
  }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                              : origin == TSeekOrigin::soCurrent ? position_
                                                                 : size_;
    position_ = std::clamp<std::int64_t>(base + offset, 0, size_);
    return position_;
  }
  std::int64_t Size() override { return size_; }

 private:
  formats::PackSource& file_;
  std::int64_t start_ = 0;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
};

// The decoder for the slot's name (".JPG" in any case, else a bitmap), left
// holding the picture decoded from the stream. A picture larger than the panel
// is only ever shown shrunk to fit it, so it is loaded at that size, shrunk as
// it is decoded: never whole in memory at a larger size.
TBitmap& DecodePicture(const formats::PictureSlot& slot, TStream& pictureStream,
                       TBitmap& bmpPicture, TJPEGBitmap& jpegPicture, const TPanel& panel) {
  TBitmap& picture = IsJpegPicture(pictureStream, slot.Name()) ? jpegPicture : bmpPicture;
  picture.SetDrawBox(panel.Width(), panel.Height());
  picture.SetShrinkToFit(true);
  picture.LoadFromStream(pictureStream);
  return picture;
}

}  // namespace

void TSSForm::LoadPicture() {
  const std::int32_t index = SlideShow.PictureIndex;
  if (index < 1 || index > static_cast<std::int32_t>(formats::PictureSlotCount)) {
    throw Exception("There is no picture " + std::to_string(index) + " in this screen saver.");
  }
  const formats::PictureSlot& slot =
      SlideShow.Settings().Pictures[static_cast<std::size_t>(index - 1)];
  PictureBytes PictureStream(saverFile_, slot, index);
  TBitmap BmpPicture;
  TJPEGBitmap JpegPicture;

  // Only one picture is held at a time: the one on screen gives up its memory
  // before the next is decoded. The screen keeps showing it, as nothing is
  // painted until this load is over; should the load fail, it comes back.
  const std::int32_t shown = shownIndex_;
  EnhImage1->Picture()->Assign(static_cast<const TGraphic*>(nullptr));
  shownIndex_ = 0;
  TBitmap* decoded = nullptr;
  try {
    decoded = &DecodePicture(slot, PictureStream, BmpPicture, JpegPicture, *Panel1);
  } catch (const std::exception& error) {
    RestorePicture(shown);
    // The loader's own words, and which picture they are about.
    throw Exception(formats::PictureTitle(index, slot.Name()) +
                    " cannot be shown: " + error.what());
  }
  const TBitmap& picture = *decoded;

  const TPoint full = FullSizeOf(picture);
  if (full.X <= Panel1->Width() && full.Y <= Panel1->Height()) {
    EnhImage1->SetAlign(TAlign::alNone);
    EnhImage1->SetScaleStyle(TScaleStyle::ssNormal);
    EnhImage1->SetAutoSize(true);
  } else {
    // Too large: shrunk to fit the panel, proportions kept, from its top left.
    EnhImage1->SetAutoSize(false);
    EnhImage1->SetAlign(TAlign::alClient);
    EnhImage1->SetScaleStyle(TScaleStyle::ssScale);
  }
  EnhImage1->Picture()->Assign(&picture);
  shownIndex_ = index;
  SlideShow.PlaceAtRandom();
}

// Brings back the picture of a slot that was on screen, where it stood.
void TSSForm::RestorePicture(std::int32_t index) {
  if (index < 1) {
    return;
  }
  try {
    const formats::PictureSlot& slot =
        SlideShow.Settings().Pictures[static_cast<std::size_t>(index - 1)];
    PictureBytes stream(saverFile_, slot, index);
    TBitmap BmpPicture;
    TJPEGBitmap JpegPicture;
    EnhImage1->Picture()->Assign(&DecodePicture(slot, stream, BmpPicture, JpegPicture, *Panel1));
    shownIndex_ = index;
  } catch (const std::exception&) {
    // It loaded before; if it no longer does, the screen shows the background.
  }
}

// ---- the end of the show ----

void TSSForm::FormClose(TCloseAction& action) {
  ShowMouseCursor();
  action = TCloseAction::caFree;
}

// Only a clear movement ends the show: 13 pixels or more in both directions from
// the first position seen; smaller movements add up.
void TSSForm::FormMouseMove(TShiftState, int x, int y) {
  if (LastMouseX == -1 && LastMouseY == -1) {
    LastMouseX = x;
    LastMouseY = y;
    return;
  }
  if (std::abs(x - LastMouseX) > 12 && std::abs(y - LastMouseY) > 12) {
    LastMouseX = x;
    LastMouseY = y;
    Close();
  }
}
