// Streams over memory and files, and the untyped checked file of the
// run-time library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/SysUtils.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
  virtual std::int64_t Size();

  // All or nothing: a short read or write raises.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from source, or the whole of source when count is 0.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

class TMemoryStream : public TStream {
 public:
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }

  void SetSize(std::int64_t size);
  void Clear();
  const std::uint8_t* Memory() const { return data_.data(); }
  std::uint8_t* Memory() { return data_.data(); }

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t position_ = 0;
};

// Open modes; the sharing modes exist for callers' clarity and are not enforced
// on this platform, where files are never locked against other readers.
constexpr unsigned fmOpenRead = 0x0000;
constexpr unsigned fmOpenWrite = 0x0001;
constexpr unsigned fmOpenReadWrite = 0x0002;
constexpr unsigned fmShareDenyWrite = 0x0020;
constexpr unsigned fmShareDenyNone = 0x0040;
constexpr unsigned fmCreate = 0xFFFF;

// One open file descriptor of the system, closed when its owner goes.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release();
  // Closes now. Raises std::system_error with the system's error number when
  // closing reports one (what was written may not have reached the disk).
  void Close();

 private:
  int fd_ = -1;
};

class TFileStream : public TStream {
 public:
  // Raises EFOpenError "Cannot open file %s" or EFCreateError "Cannot create file %s".
  TFileStream(const std::string& fileName, unsigned mode);
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

 private:
  FileDescriptor fd_;
};

// The file system ignores case the way users expect: when no file of the exact
// name exists, a name that differs only in case is used instead.
std::string ResolveFileName(const std::string& fileName);
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& name);
std::string ExpandFileName(const std::string& fileName);
std::string ExtractFilePath(const std::string& fileName);  // with the trailing "/"
std::string ExtractFileName(const std::string& fileName);
std::string ExtractFileExt(const std::string& fileName);  // from the last "."
std::string GetCurrentDir();
// The folder name with a trailing "/", as ExtractFilePath gives folders.
std::string IncludeTrailingPathDelimiter(const std::string& folder);
// Raises EInOutError, naming the folder and why, when it cannot be entered.
void SetCurrentDir(const std::string& folder);
// The error for a folder that cannot be entered, from the system's error number.
EInOutError FolderOpenError(const std::string& folder, int error);
bool TrySetCurrentDir(const std::string& folder);
// The running program's own file (program parameter 0).
std::string ProgramFileName();

// Whole files, by exactly the names given: other programs read these files by
// those names too, so no name that differs in case stands in.
// The file's bytes; nothing when there is no file of that name. Raises
// EInOutError when there is one that cannot be read.
std::optional<std::string> ReadFileText(const std::string& fileName);
// Makes text the whole of the file at once: a reader sees the old file or the
// new one, never a part, and a failed write leaves the old one. The new file
// keeps the old one's permission bits; a link of that name is replaced, not
// followed. Raises EInOutError.
void ReplaceFileText(const std::string& fileName, const std::string& text);
// Makes the folder and those of its parents that are missing. Raises
// EInOutError naming the first folder that could not be made.
void CreateDirWithParents(const std::string& folder);

// The run-time library's untyped file: every failure raises EInOutError.
class TUntypedFile {
 public:
  TUntypedFile() = default;
  TUntypedFile(const TUntypedFile&) = delete;
  TUntypedFile& operator=(const TUntypedFile&) = delete;
  // Takes over the other's open file (and a temporary's name); the other is closed.
  TUntypedFile(TUntypedFile&& other) noexcept;
  TUntypedFile& operator=(TUntypedFile&& other) noexcept;

  void Reset(const std::string& fileName);  // open an existing file for reading and writing
  void ResetReadOnly(const std::string& fileName);
  void Rewrite(const std::string& fileName);  // create or truncate
  // A new, empty file that is to become fileName, but has no name yet: were
  // the program stopped or killed before LinkAs, nothing is left behind. Where
  // the file system cannot make unnamed files it is fileName + ".part" meanwhile
  // (a stale one is replaced), and Close or the destructor remove that.
  void RewriteTemporary(const std::string& fileName);
  // Puts the temporary file in place as its fileName, replacing a file of that
  // name in one step (a link of that name is replaced, not followed). It stays open.
  void LinkAs(const std::string& fileName);
  // The permission bits of the open file.
  void SetMode(unsigned mode);
  // Returns the bytes moved; fewer than asked only at the end of the file or disk.
  std::int64_t BlockRead(void* buffer, std::int64_t count);
  std::int64_t BlockWrite(const void* buffer, std::int64_t count);
  void Seek(std::int64_t position);
  std::int64_t FilePos();
  std::int64_t FileSize();
  // Puts what was written on the disk; a full disk shows here at the latest.
  void Flush();
  void Close();
  bool IsOpen() const { return fd_.Valid(); }
  ~TUntypedFile();

 private:
  void Open(const std::string& fileName, int flags);
  // The descriptor of the open file; raises "File not open" otherwise.
  int OpenFd() const;
  // Removes the name a temporary file has meanwhile, if any.
  void DropPartName();
  // Reading or writing the file, or replacing it, which writes in its folder.
  enum class Access { Read, Write, Replace };
  static std::string RefusalReason(const std::string& path, int error, Access access);
  // The error for what failed on the file, from the system's error number.
  EInOutError Failed(const std::string& doing, int error, Access access) const;
  FileDescriptor fd_;
  std::string name_;      // the open file's full name, for messages
  std::string partName_;  // the temporary's name where it could not be unnamed
};
