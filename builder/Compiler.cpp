#include "builder/Compiler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <utility>

#include "builder/ProjectFile.h"
#include "builder/SMUtils.h"
#include "builder/SMWaitF.h"
#include "core/Graphics.h"
#include "core/ScopeExit.h"
#include "core/SysUtils.h"

namespace {

// A failure of the compile, in words that name the file.
class ECompileError : public Exception {
  using Exception::Exception;
};

std::string PackFileName() {
  return BareFileName(ProjectFile) + ".SSC";
}

// The pack file as the pack writer sees it: PackFile, open for writing.
class PackFileSink : public formats::PackSink {
 public:
  std::int64_t Position() override { return PackFile.FilePos(); }
  void Write(std::span<const std::uint8_t> bytes) override {
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (PackFile.BlockWrite(bytes.data(), count) != count) {
      throw EInOutError(ioDiskFull);
    }
  }
  void Rewind() override { PackFile.Seek(0); }
};

// A failure of the compile in its box. The wait window, which stays on top,
// goes first: it would cover the box's OK button.
void ShowCompileError(const std::string& message) {
  if (SMWaitF::WaitForm != nullptr) {
    SMWaitF::WaitForm->Hide();
  }
  ShowErrorBox(message);
}

// AppendToPackFile's result code as an error that names the file.
void CheckAppend(int code, const std::string& source, const std::string& target) {
  if (code == 2) {
    throw ECompileError("The file " + source + " cannot be read.");
  }
  if (code != 0) {
    throw ECompileError("The file " + target + " could not be written whole: the disk took " +
                        "fewer bytes than were written.");
  }
}

// Run bits for whoever may read the file, as the user's umask allows.
void MakeRunnable(TUntypedFile& saver) {
  const mode_t mask = umask(0);
  umask(mask);
  saver.SetMode(0777 & ~mask);
}

// Why a picture file cannot go into a saver that must show it: no bytes,
// more than a pack can hold, or neither a JPEG nor a bitmap by its first bytes.
std::optional<std::string> PictureContentProblem(int index, const std::string& name,
                                                 std::int64_t& size) {
  TUntypedFile file;
  file.ResetReadOnly(name);
  size = file.FileSize();
  std::array<std::uint8_t, 2> head{};
  const std::int64_t read = file.BlockRead(head.data(), static_cast<std::int64_t>(head.size()));
  file.Close();
  const std::string picture = formats::PictureTitle(index, name);
  if (size == 0) {
    return picture + " is empty: the file has no bytes.";
  }
  if (size > formats::PackSizeMax - static_cast<std::int64_t>(formats::SaverSettingsSize)) {
    return picture + " is too large for a screen saver: " + std::to_string(size) +
           " bytes, where all pictures together may have " +
           std::to_string(formats::PackSizeMax - formats::SaverSettingsSize) + ".";
  }
  if (PictureKindOf(std::span(head.data(), static_cast<std::size_t>(read))) ==
      TPictureKind::pkUnknown) {
    return picture + " is neither a JPEG nor a BMP picture.";
  }
  return std::nullopt;
}

// The distinct pictures of all ten slots, each a picture of the project folder
// that a saver can hold; nothing (after an error box that names the slot and
// the reason) when one is not.
std::optional<formats::NameList> CheckedPictures() {
  if (const auto problem = ProjectPicturesProblem(ProjectRec)) {
    ShowCompileError(*problem);
    return std::nullopt;
  }
  formats::NameList names;
  std::int64_t total = static_cast<std::int64_t>(formats::SaverSettingsSize);
  int index = 0;
  for (const formats::PictureSlot& slot : ProjectRec.Pictures) {
    ++index;
    const std::string name = slot.Name();
    if (name.empty() || names.IndexOfName(name) > 0) {
      continue;
    }
    std::optional<std::string> problem = ProjectPictureProblem(name);
    std::int64_t size = 0;
    try {
      if (!problem) {
        problem = PictureContentProblem(index, name, size);
      }
    } catch (const EInOutError& error) {
      problem = formats::PictureTitle(index, name) + " cannot be read: " + error.what();
    }
    if (problem) {
      ShowCompileError(*problem);
      return std::nullopt;
    }
    total += size;
    if (total > formats::PackSizeMax) {
      ShowCompileError("The pictures up to " + formats::PictureTitle(index, name) +
                       " together are larger than a screen saver can hold (" +
                       std::to_string(formats::PackSizeMax) + " bytes).");
      return std::nullopt;
    }
    names.AddUniqueName(name);
  }
  return names;
}

// What a compile stopped before its end may have left under a name: the pack
// and the saver's temporaries of an earlier build, or of a compile that was
// killed where the file system cannot hold files without a name.
void RemoveLeftovers() {
  const std::string project = BareFileName(ProjectFile);
  for (const char* extension : {".SSC", ".SSC.part", ".SCR.part"}) {
    unlink((project + extension).c_str());
  }
}

}  // namespace

std::string SaverFileName() {
  return BareFileName(ProjectFile) + ".SCR";
}

void WritePackFile(const formats::NameList& names) {
  const std::string packName = PackFileName();
  PackFile.RewriteTemporary(packName);
  PackFileSink sink;
  formats::WritePack(ProjectRec, names, sink, [&](const std::string& name) {
    CheckAppend(AppendToPackFile(name), name, packName);
  });
}

bool CompileSaver() {
  const std::optional<formats::NameList> names = CheckedPictures();
  if (!names) {
    return false;
  }
  const std::string saverName = SaverFileName();
  // The pack and the saver have no name until the saver is whole: however the
  // compile ends (an error, a signal, the builder closed) nothing is left.
  TUntypedFile pack;
  const ScopeExit closeAll([&pack] {
    for (TUntypedFile* file : {&pack, &PackFile}) {
      if (file->IsOpen()) {
        try {
          file->Close();
        } catch (const EInOutError&) {
        }
      }
    }
  });
  try {
    RemoveLeftovers();
    WritePackFile(*names);
    pack = std::move(PackFile);
    const std::string stub = ProgramDir + "LUMORA.BIN";
    if (!FileExists(stub)) {
      ShowCompileError("The file " + stub + " was not found.");
      return false;
    }
    PackFile.RewriteTemporary(saverName);
    CheckAppend(AppendToPackFile(stub), stub, saverName);
    CheckAppend(AppendToPackFile(pack), PackFileName(), saverName);
    PackFile.Flush();
    MakeRunnable(PackFile);
    PackFile.LinkAs(saverName);
    PackFile.Close();
    return true;
  } catch (const ECompileError& error) {
    ShowCompileError(error.what());
  } catch (const std::exception& error) {
    ShowCompileError("The screen saver " + saverName + " could not be written: " + error.what());
  }
  return false;
}

std::string CompiledMessage() {
  const std::string saver = SaverFileName();
  // The folder as it is now: it may have been renamed since it was opened.
  const std::string folder = IncludeTrailingPathDelimiter(GetCurrentDir());
  return "The ScreenSaver " + saver + " has been created.\n\nIt lies in " + folder +
         "\nStart it with:  ./" + saver +
         " /S\nor hand it to a screen locker such as xss-lock "
         "or xautolock;\nHelp shows how.";
}
