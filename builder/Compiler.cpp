#include "builder/Compiler.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "builder/ProjectFile.h"
#include "builder/SMUtils.h"
#include "platform/ScopeExit.h"
#include "platform/SysUtils.h"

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
  std::int64_t Position() override { return position_; }
  void Write(std::span<const std::uint8_t> bytes) override {
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (PackFile.BlockWrite(bytes.data(), count) != count) {
      throw EInOutError(ioDiskFull);
    }
    position_ += count;
  }
  void Rewind() override {
    PackFile.Seek(0);
    position_ = 0;
  }
  void Appended(std::int64_t count) { position_ += count; }

 private:
  std::int64_t position_ = 0;
};

// AppendToPackFile's result code as an error that names the file.
void CheckAppend(int code, const std::string& source, const std::string& target) {
  if (code == 2) {
    throw ECompileError("The file " + source + " cannot be read.");
  }
  if (code != 0) {
    throw ECompileError("The file " + target + " could not be written whole: Disk full");
  }
}

std::int64_t FileSizeOf(const std::string& name) {
  struct stat info {};
  return stat(ResolveFileName(name).c_str(), &info) == 0 ? info.st_size : 0;
}

// Run bits for whoever may read the file, as the user's umask allows.
void MakeRunnable(const std::string& name) {
  const mode_t mask = umask(0);
  umask(mask);
  if (chmod(name.c_str(), 0777 & ~mask) != 0) {
    throw ECompileError("The screen saver " + name +
                        " cannot be made a program: " + InOutErrorText(InOutCodeFromErrno(errno)));
  }
}

}  // namespace

std::string SaverFileName() {
  return BareFileName(ProjectFile) + ".SCR";
}

void WritePackFile(const formats::NameList& names) {
  const std::string packName = PackFileName();
  PackFile.Rewrite(packName);
  PackFileSink sink;
  formats::WritePack(ProjectRec, names, sink, [&](const std::string& name) {
    CheckAppend(AppendToPackFile(name), name, packName);
    sink.Appended(FileSizeOf(name));
  });
  PackFile.Close();
}

bool CompileSaver() {
  formats::NameList names;
  for (const formats::PictureSlot& slot : ProjectRec.Pictures) {
    const std::string name = slot.Name();
    if (name.empty()) {
      continue;
    }
    // Only files of the project folder go into a saver the user may hand on.
    if (!ProjectPictureExists(name)) {
      ShowErrorBox("The graphic " + name + " was not found.");
      return false;
    }
    names.AddUniqueName(name);
  }
  const std::string packName = PackFileName();
  const std::string saverName = SaverFileName();
  // Written beside its final name and put in place only when whole.
  const std::string partName = saverName + ".part";
  bool done = false;
  const ScopeExit cleanUp([&] {
    if (PackFile.IsOpen()) {
      try {
        PackFile.Close();
      } catch (const EInOutError&) {
      }
    }
    std::remove(packName.c_str());
    if (!done) {
      std::remove(partName.c_str());
    }
  });
  try {
    WritePackFile(names);
    const std::string stub = ProgramDir + "LUMORA.BIN";
    if (!FileExists(stub)) {
      ShowErrorBox("The file " + stub + "' was not found.");
      return false;
    }
    switch (CopyFileBlocks(stub, partName)) {
      case 0:
        break;
      case 2:
        throw ECompileError("The file " + stub + " cannot be read.");
      case 3:
        throw ECompileError("The screen saver " + saverName + " cannot be created.");
      default:
        throw ECompileError("The screen saver " + saverName + " could not be written whole.");
    }
    PackFile.Reset(partName);
    PackFile.Seek(PackFile.FileSize());
    CheckAppend(AppendToPackFile(packName), packName, saverName);
    PackFile.Flush();
    PackFile.Close();
    MakeRunnable(partName);
    if (std::rename(partName.c_str(), saverName.c_str()) != 0) {
      throw EInOutError(InOutCodeFromErrno(errno));
    }
    done = true;
    return true;
  } catch (const ECompileError& error) {
    ShowErrorBox(error.what());
  } catch (const std::exception& error) {
    ShowErrorBox("The screen saver " + saverName + " could not be written: " + error.what());
  }
  return false;
}

std::string CompiledMessage() {
  const std::string saver = SaverFileName();
  return "The ScreenSaver " + saver + " has been created.\n\nIt lies in " + ProjectDir +
         "\nStart it with:  ./" + saver +
         " /S\nor hand it to a screen locker such as xss-lock "
         "or xautolock;\nHelp shows how.";
}
