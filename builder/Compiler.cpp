#include "builder/Compiler.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <utility>

#include "base/Classes.h"
#include "base/Graphics.h"
#include "builder/ProjectFile.h"
#include "builder/SMUtils.h"
#include "formats/Pack.h"

namespace {

// The pack file as the pack writer sees it: a file of its own with no name
// on disk, which messages call by the pack's name.
class PackFileSink : public formats::PackSink {
 public:
  PackFileSink(const std::string& path, std::string name) : name_(std::move(name)) {
    file_.RewriteTemporary(path);
  }
  std::int64_t Position() override { return file_.FilePos(); }
  void Write(std::span<const std::uint8_t> bytes) override {
    const auto count = static_cast<std::int64_t>(bytes.size());
    if (file_.BlockWrite(bytes.data(), count) != count) {
      throw EInOutError(ioDiskFull);
    }
  }
  void Rewind() override { file_.Seek(0); }
  // Appends the whole picture file at path, which messages call name.
  void Append(const std::string& path, const std::string& name) {
    AppendFileBlocks(path, name, file_, name_);
  }
  // The written pack, still open.
  TUntypedFile Release() { return std::move(file_); }

 private:
  TUntypedFile file_;
  std::string name_;
};

// Run bits for whoever may read the file, as the user's umask allows.
void MakeRunnable(TUntypedFile& saver) {
  const mode_t mask = umask(0);
  umask(mask);
  saver.SetMode(0777 & ~mask);
}

// Why the picture file at path, slot index's name, cannot go into a saver that
// must show it: no bytes, more than a pack can hold, or neither a JPEG nor a
// bitmap by its first bytes.
std::optional<std::string> PictureContentProblem(int index, const std::string& path,
                                                 const std::string& name, std::int64_t& size) {
  TUntypedFile file;
  file.ResetReadOnly(path);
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
// that a saver can hold. Raises ECompileError naming the first slot that is not.
formats::NameList CheckedPictures(const std::string& folder, const std::string& projectFile,
                                  const formats::SaverSettings& settings) {
  if (const auto problem = ProjectPicturesProblem(projectFile, settings)) {
    throw ECompileError(*problem);
  }
  formats::NameList names;
  std::int64_t total = static_cast<std::int64_t>(formats::SaverSettingsSize);
  int index = 0;
  for (const formats::PictureSlot& slot : settings.Pictures) {
    ++index;
    const std::string name = slot.Name();
    if (name.empty() || names.IndexOfName(name) > 0) {
      continue;
    }
    std::optional<std::string> problem = ProjectPictureProblem(folder, projectFile, name);
    std::int64_t size = 0;
    try {
      if (!problem) {
        problem = PictureContentProblem(index, folder + name, name, size);
      }
    } catch (const EInOutError& error) {
      problem = formats::PictureTitle(index, name) + " cannot be read: " + error.what();
    }
    if (problem) {
      throw ECompileError(*problem);
    }
    total += size;
    if (total > formats::PackSizeMax) {
      throw ECompileError("The pictures up to " + formats::PictureTitle(index, name) +
                          " together are larger than a screen saver can hold (" +
                          std::to_string(formats::PackSizeMax) + " bytes).");
    }
    names.AddUniqueName(name);
  }
  return names;
}

// What a compile stopped before its end may have left beside the project file
// (project is its path without extension): the pack and the saver's
// temporaries of an earlier build, or of a compile that was killed where the
// file system cannot hold files without a name.
void RemoveLeftovers(const std::string& project) {
  for (const char* extension : {".SSC", ".SSC.part", ".SCR.part"}) {
    unlink((project + extension).c_str());
  }
}

// Writes the pack packName in folder as a file with no name: the record, each
// listed picture once, the record again with every slot's Offset and Size,
// which settings keeps. Returns it open.
TUntypedFile WritePackFile(const std::string& folder, const std::string& packName,
                           const formats::NameList& names, formats::SaverSettings& settings) {
  PackFileSink sink(folder + packName, packName);
  formats::WritePack(settings, names, sink,
                     [&](const std::string& name) { sink.Append(folder + name, name); });
  return sink.Release();
}

// Writes the saver at path, which messages call saverName: the stub, then the
// pack. It replaces a file of that name only once it is whole.
void WriteSaverFile(const std::string& path, const std::string& saverName, const std::string& stub,
                    TUntypedFile& pack) {
  TUntypedFile saver;
  saver.RewriteTemporary(path);
  AppendFileBlocks(stub, stub, saver, saverName);
  AppendFileBlocks(pack, saver, saverName);
  saver.Flush();
  MakeRunnable(saver);
  saver.LinkAs(path);
  saver.Close();
}

}  // namespace

CompiledSaver CompileProject(const CompileInput& project) {
  // The files by the folder's own path, as the system names them in its errors.
  const std::string folder = RealFolder(project.Folder);
  const std::string bare = BareFileName(project.ProjectFile);
  const std::string saverName = bare + ".SCR";
  CompiledSaver saver{project.Folder + saverName, project.Settings};
  const formats::NameList names = CheckedPictures(folder, project.ProjectFile, saver.Settings);
  try {
    RemoveLeftovers(folder + bare);
    TUntypedFile pack = WritePackFile(folder, bare + ".SSC", names, saver.Settings);
    if (!FileExists(project.Stub)) {
      throw ECompileError("The file " + project.Stub + " was not found.");
    }
    WriteSaverFile(folder + saverName, saverName, project.Stub, pack);
  } catch (const ECompileError&) {
    throw;
  } catch (const EBlockCopyError& error) {
    throw ECompileError(error.what());
  } catch (const std::exception& error) {
    throw ECompileError("The screen saver " + saverName + " could not be written: " + error.what());
  }
  return saver;
}
