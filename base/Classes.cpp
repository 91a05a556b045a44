/*
 * Byte streams over memory and over files, case-insensitive file lookup on Linux, and ways to
 * replace a file so that its name leads to the old content or the new, not to half of either.
 * Streams build their whole-block calls on Read, Write and Seek, while both file classes share the
 * descriptor helpers that retry interrupted calls. A name passes through ResolveFileName before
 * the file classes open it, and OpenFile then turns down what is not a regular file. New content
 * is written under a temporary name or none, and renamed over the target last. Failures travel as
 * errno until they become an exception, so errno is saved before further system calls.
 */
#include "base/Classes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "base/ScopeExit.h"
#include "base/SysUtils.h"

// ---- TStream ----

std::int64_t TStream::Size() {
  // The length is found by seeking to the end and back, so this needs a seekable stream; the
  // caller's position is restored before returning.
  const std::int64_t here = Position();
  const std::int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(here, TSeekOrigin::soBeginning);
  return end;
}

// Turns a short read into an exception, for callers that cannot use part of a block. A count of 0
// succeeds without touching the stream.
void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  if (count != 0 && Read(buffer, count) != count) {
    throw EReadError("Stream read error");
  }
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count != 0 && Write(buffer, count) != count) {
    throw EWriteError("Stream write error");
  }
}

// A count of 0 means the whole source from its beginning, wherever it stood; any other count
// copies from its current position. A source that ends early raises EReadError, with the blocks
// before that already written. 100000 bytes go as one block of 61440 and one of 38560.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr std::int64_t BlockSize = 61440;
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min(count, BlockSize)));
  std::int64_t left = count;
  while (left > 0) {
    const std::int64_t n = std::min(left, BlockSize);
    source.ReadBuffer(block.data(), n);
    WriteBuffer(block.data(), n);
    left -= n;
  }
  return count;
}

// ---- TMemoryStream ----

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // Seek may leave the position past the end. That reads as end of data here, which also keeps
  // size - position_ below from going negative.
  const std::int64_t size = Size();
  if (count <= 0 || position_ >= size) {
    return 0;
  }
  const std::int64_t n = std::min(count, size - position_);
  std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) {
    return 0;
  }
  // Writing overwrites from the position and grows the data only where it runs past the end. With
  // 10 bytes held and the position at 20, writing 5 makes the size 25, and the resize fills the
  // gap from 10 to 20.
  const std::int64_t end = position_ + count;
  if (end > Size()) {
    data_.resize(static_cast<std::size_t>(end));
  }
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soBeginning:
      position_ = offset;
      break;
    case TSeekOrigin::soCurrent:
      position_ += offset;
      break;
    case TSeekOrigin::soEnd:
      position_ = Size() + offset;
      break;
  }
  // Only the lower bound is enforced: a position before the first byte becomes 0, one past the end
  // stays and takes effect at the next Write.
  position_ = std::max<std::int64_t>(position_, 0);
  return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  // Cutting the data short pulls the position back to the new end; growing it leaves the position
  // alone.
  position_ = std::min(position_, Size());
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
}

// ---- names ----

namespace {

bool SameTextAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The entry of folder whose name matches name ignoring case, or name itself.
// Of several such entries the first in byte order is taken, so that the same
// name always finds the same file, whatever order the folder lists them in.
std::string MatchInFolder(const std::string& folder, const std::string& name) {
  // opendir does not accept an empty path, so a relative name without a folder is looked up in the
  // current one.
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) {
    return name;
  }
  std::string match;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string candidate = entry->d_name;
    // For "readme.txt" in a folder holding "Readme.txt" and "README.TXT", the second is taken,
    // since 'E' comes before 'e' in byte order.
    if (SameTextAscii(candidate, name) && (match.empty() || candidate < match)) {
      match = candidate;
    }
  }
  return match.empty() ? name : match;
}

bool PathExists(const std::string& path) {
  // stat follows links, so a link whose target is gone counts as missing.
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string ResolveFileName(const std::string& fileName) {
  // An exact match wins over any other spelling. A name that cannot be matched is not an error:
  // its missing parts stay as given, so the caller's own open reports the failure or creates the
  // file.
  if (fileName.empty() || PathExists(fileName)) {
    return fileName;
  }
  // Walk the components, replacing each missing one by a case-insensitive match.
  std::string resolved = fileName.front() == '/' ? "/" : "";
  std::size_t start = fileName.front() == '/' ? 1 : 0;
  // start may equal the size, after a trailing slash; the part is then empty and the loop ends.
  // Empty parts between doubled slashes add nothing but their slash, so "a//b" keeps its form.
  while (start <= fileName.size()) {
    const std::size_t slash = fileName.find('/', start);
    const std::size_t end = slash == std::string::npos ? fileName.size() : slash;
    const std::string part = fileName.substr(start, end - start);
    if (!part.empty()) {
      std::string candidate = resolved + part;
      if (!PathExists(candidate)) {
        // resolved already holds the real spelling of the folders before this part, which is why
        // the components have to be taken from left to right.
        candidate = resolved + MatchInFolder(resolved, part);
      }
      resolved = candidate;
    }
    if (slash == std::string::npos) {
      break;
    }
    resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

// Anything that is not a folder counts, a pipe or device too, although OpenFile will not open
// those.
bool FileExists(const std::string& fileName) {
  struct stat info {};
  return stat(ResolveFileName(fileName).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& name) {
  struct stat info {};
  return stat(ResolveFileName(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string GetCurrentDir() {
  std::vector<char> buffer(PATH_MAX);
  if (getcwd(buffer.data(), buffer.size()) == nullptr) {
    return ".";
  }
  return buffer.data();
}

void SetCurrentDir(const std::string& folder) {
  if (chdir(ResolveFileName(folder).c_str()) != 0) {
    throw FolderOpenError(folder, errno);
  }
}

// Builds the exception and leaves throwing to the caller. ENOTDIR can also come from a file
// further up the path; the stat succeeds only if the last component itself exists, and only then
// is it called a file.
EInOutError FolderOpenError(const std::string& folder, int error) {
  std::string reason = ReasonFromErrno(error);
  struct stat info {};
  if (error == EACCES) {
    reason = "you may not open it";
  } else if (error == ENOTDIR && stat(ResolveFileName(folder).c_str(), &info) == 0) {
    reason = "it is a file, not a folder";
  }
  return EInOutError(InOutCodeFromErrno(error), "the folder " + folder + " cannot be opened",
                     reason);
}

bool TrySetCurrentDir(const std::string& folder) {
  return !folder.empty() && chdir(ResolveFileName(folder).c_str()) == 0;
}

// Only puts the current folder in front: "." and ".." stay in the name, and nothing checks that
// the file exists.
std::string ExpandFileName(const std::string& fileName) {
  if (!fileName.empty() && fileName.front() == '/') {
    return fileName;
  }
  return IncludeTrailingPathDelimiter(GetCurrentDir()) + fileName;
}

std::string IncludeTrailingPathDelimiter(const std::string& folder) {
  return !folder.empty() && folder.back() == '/' ? folder : folder + '/';
}

// Keeps the trailing slash, so that this and ExtractFileName joined give the name back: "a/b.txt"
// splits into "a/" and "b.txt".
std::string ExtractFilePath(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string::npos ? "" : fileName.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& fileName) {
  const auto slash = fileName.rfind('/');
  return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& fileName) {
  // The dot is looked for in the last component only, so "a.d/file" has no extension, while
  // "x.tar.gz" has ".gz".
  const std::string name = ExtractFileName(fileName);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

std::string ProgramFileName() {
  std::vector<char> buffer(PATH_MAX + 1);
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
  if (n <= 0) {
    return "";
  }
  // readlink writes no terminating zero, so the length has to come from its result.
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// ---- reading and writing descriptors ----

namespace {

// Keeps reading until count bytes are there, as one read may deliver fewer. A smaller result
// therefore means the end of the file; a negative one means an error with errno set, even if some
// bytes had arrived before it.
std::int64_t ReadFd(int fd, void* buffer, std::int64_t count) {
  auto* at = static_cast<std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t n = read(fd, at + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return n;
    }
    if (n == 0) {
      break;
    }
    done += n;
  }
  return done;
}

std::int64_t WriteFd(int fd, const void* buffer, std::int64_t count) {
  const auto* at = static_cast<const std::uint8_t*>(buffer);
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, at + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // Bytes already written are reported in preference to the error, so callers must compare the
      // result with count. Stopping at 0 as well keeps a write that makes no progress from looping
      // forever.
      return done > 0 ? done : n;
    }
    done += n;
  }
  return done;
}

int WhenceOf(TSeekOrigin origin) {
  switch (origin) {
    case TSeekOrigin::soCurrent:
      return SEEK_CUR;
    case TSeekOrigin::soEnd:
      return SEEK_END;
    default:
      return SEEK_SET;
  }
}

}  // namespace

// ---- FileDescriptor ----

FileDescriptor::~FileDescriptor() {
  // A destructor cannot report a failed close; code that has to know whether its data arrived
  // calls Close first.
  if (fd_ >= 0) {
    close(fd_);
  }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      close(fd_);
    }
    // The own descriptor is closed before this one is taken over, and Release leaves other at -1,
    // so its destructor closes nothing.
    fd_ = other.Release();
  }
  return *this;
}

int FileDescriptor::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void FileDescriptor::Close() {
  // Release gives the descriptor up before the result is known, so it is not closed a second time
  // when close fails. Delayed write errors can surface here.
  if (fd_ >= 0 && close(Release()) != 0) {
    throw std::system_error(errno, std::generic_category());
  }
}

namespace {

// An open descriptor of path, or an invalid one with errno set. Only regular
// files are opened: a pipe or a device named like a file would block or never
// end, and a folder is no file. The open itself never waits (O_NONBLOCK, which
// regular files ignore).
FileDescriptor OpenFile(const std::string& path, int flags) {
  FileDescriptor fd(open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644));
  struct stat info {};
  if (fd.Valid() && fstat(fd.Get(), &info) == 0 && !S_ISREG(info.st_mode)) {
    // EACCES for a pipe or device is what leads RefusalReason to its text about them.
    errno = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
    return FileDescriptor();
  }
  return fd;
}

}  // namespace

// ---- TFileStream ----

TFileStream::TFileStream(const std::string& fileName, unsigned mode) {
  const std::string path = ResolveFileName(fileName);
  // fmCreate is compared as a whole before the low two bits are examined as an open mode. It
  // empties a file that is already there.
  if (mode == fmCreate) {
    fd_ = OpenFile(path, O_RDWR | O_CREAT | O_TRUNC);
    if (!fd_.Valid()) {
      throw EFCreateError(Format("Cannot create file %s", fileName));
    }
    return;
  }
  // Any mode that is neither of the two writing ones opens for reading; bits above the low two are
  // ignored.
  int flags = O_RDONLY;
  if ((mode & 3) == fmOpenWrite) {
    flags = O_WRONLY;
  } else if ((mode & 3) == fmOpenReadWrite) {
    flags = O_RDWR;
  }
  fd_ = OpenFile(path, flags);
  if (!fd_.Valid()) {
    throw EFOpenError(Format("Cannot open file %s", fileName));
  }
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) {
    return 0;
  }
  const std::int64_t n = ReadFd(fd_.Get(), buffer, count);
  if (n < 0) {
    throw EReadError("Stream read error");
  }
  return n;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) {
    return 0;
  }
  const std::int64_t n = WriteFd(fd_.Get(), buffer, count);
  // Unlike Read, a failed write does not throw here but counts as 0 bytes; WriteBuffer turns the
  // short count into EWriteError.
  return n < 0 ? 0 : n;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const off_t at = lseek(fd_.Get(), static_cast<off_t>(offset), WhenceOf(origin));
  if (at < 0) {
    throw EStreamError("Stream seek error");
  }
  return at;
}

// ---- TUntypedFile ----

void TUntypedFile::Open(const std::string& fileName, int flags) {
  // The file held so far is let go first, and its temporary name removed, so a failed Open leaves
  // nothing open.
  fd_ = FileDescriptor();
  DropPartName();
  if (fileName.empty()) {
    throw EInOutError(ioFileNotFound);
  }
  const std::string path = ResolveFileName(fileName);
  fd_ = OpenFile(path, flags);
  // Saved at once, because ExpandFileName makes system calls that may change errno. name_ is set
  // before the check because Failed puts it into its message.
  const int error = errno;
  name_ = ExpandFileName(path);
  if (!fd_.Valid()) {
    const Access access = (flags & O_ACCMODE) == O_RDONLY ? Access::Read : Access::Write;
    throw Failed((flags & O_CREAT) != 0 ? "written" : "opened", error, access);
  }
}

// Why the system refused to let the file at path be used as access wants.
std::string TUntypedFile::RefusalReason(const std::string& path, int error, Access access) {
  if (error != EACCES) {
    return ReasonFromErrno(error);
  }
  // EACCES does not say what was refused, so the rest narrows it down. The folder loses its
  // trailing slash unless it is the root.
  std::string folder = ExtractFilePath(path);
  if (folder.size() > 1) {
    folder.pop_back();
  }
  folder = "you may not write in the folder " + folder;
  // Replacing a file changes its folder's entries, so the permissions of the file itself play no
  // part.
  if (access == Access::Replace) {
    return folder;
  }
  struct stat info {};
  // If the file cannot even be examined, a writer was probably refused its creation in the folder,
  // while a reader was stopped on the way to it.
  if (stat(path.c_str(), &info) != 0) {
    return access == Access::Write ? folder : "you may not open a folder on its path";
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    return "it is a pipe or a device, not a file";
  }
  return access == Access::Write ? "you may not write to it" : "you may not read it";
}

EInOutError TUntypedFile::Failed(const std::string& doing, int error, Access access) const {
  return EInOutError(InOutCodeFromErrno(error), "the file " + name_ + " cannot be " + doing,
                     RefusalReason(name_, error, access));
}

// Methods that need an open file get the descriptor here, so using a closed one raises
// ioFileNotOpen before any system call.
int TUntypedFile::OpenFd() const {
  if (!fd_.Valid()) {
    throw EInOutError(ioFileNotOpen);
  }
  return fd_.Get();
}

void TUntypedFile::Reset(const std::string& fileName) {
  // Like the run-time library, fall back to reading only where writing is refused.
  try {
    Open(fileName, O_RDWR);
  } catch (const EInOutError& error) {
    if (error.ErrorCode() != ioAccessDenied) {
      throw;
    }
    // This starts afresh, so if reading is refused too, the caller sees that error and not the
    // first.
    Open(fileName, O_RDONLY);
  }
}

void TUntypedFile::ResetReadOnly(const std::string& fileName) {
  Open(fileName, O_RDONLY);
}

void TUntypedFile::Rewrite(const std::string& fileName) {
  // The old content is gone as soon as this succeeds; RewriteTemporary leaves it until LinkAs.
  Open(fileName, O_RDWR | O_CREAT | O_TRUNC);
}

std::int64_t TUntypedFile::BlockRead(void* buffer, std::int64_t count) {
  const std::int64_t n = ReadFd(OpenFd(), buffer, count);
  if (n < 0) {
    throw Failed("read", errno, Access::Read);
  }
  // Fewer bytes than asked for means the end of the file and is left to the caller; only a system
  // error throws.
  return n;
}

std::int64_t TUntypedFile::BlockWrite(const void* buffer, std::int64_t count) {
  const std::int64_t n = WriteFd(OpenFd(), buffer, count);
  if (n < 0) {
    throw Failed("written", errno, Access::Write);
  }
  return n;
}

void TUntypedFile::Seek(std::int64_t position) {
  if (lseek(OpenFd(), static_cast<off_t>(position), SEEK_SET) < 0) {
    throw Failed("read", errno, Access::Read);
  }
}

std::int64_t TUntypedFile::FilePos() {
  const off_t at = lseek(OpenFd(), 0, SEEK_CUR);
  if (at < 0) {
    throw Failed("read", errno, Access::Read);
  }
  return at;
}

std::int64_t TUntypedFile::FileSize() {
  // Asks the descriptor instead of seeking to the end, so the file position does not move.
  struct stat info {};
  if (fstat(OpenFd(), &info) != 0) {
    throw Failed("read", errno, Access::Read);
  }
  return info.st_size;
}

void TUntypedFile::Flush() {
  if (fsync(OpenFd()) != 0) {
    throw Failed("written", errno, Access::Write);
  }
}

void TUntypedFile::Close() {
  // Called for its exception alone: closing a file that is not open is an error. A temporary file
  // not yet given its final name by LinkAs is dropped on the next line.
  OpenFd();
  DropPartName();
  try {
    fd_.Close();
  } catch (const std::system_error& error) {
    throw Failed("written", error.code().value(), Access::Write);
  }
}

// partName_ is exchanged and not just moved, since a moved-from string need not be empty, and
// other's destructor would then delete the file now owned here.
TUntypedFile::TUntypedFile(TUntypedFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      name_(std::move(other.name_)),
      partName_(std::exchange(other.partName_, std::string())) {}

TUntypedFile& TUntypedFile::operator=(TUntypedFile&& other) noexcept {
  if (this != &other) {
    DropPartName();
    fd_ = std::move(other.fd_);
    name_ = std::move(other.name_);
    partName_ = std::exchange(other.partName_, std::string());
  }
  return *this;
}

TUntypedFile::~TUntypedFile() {
  DropPartName();
}

void TUntypedFile::DropPartName() {
  if (!partName_.empty()) {
    unlink(partName_.c_str());
    partName_.clear();
  }
}

namespace {

// The name a temporary file takes on its way into place, or meanwhile.
std::string PartNameOf(const std::string& fileName) {
  return fileName + ".part";
}

// Creates name exclusively: a stale file or link of that name goes first, and
// a link is never followed into another file.
FileDescriptor CreateExclusive(const std::string& name) {
  unlink(name.c_str());
  return FileDescriptor(
      open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

}  // namespace

// Starts a file that stays out of sight until LinkAs. Preferably it has no name at all and
// vanishes when closed; otherwise it is a ".part" file that partName_ marks for removal. Either
// way it lies in the target's folder, as rename cannot cross file systems.
void TUntypedFile::RewriteTemporary(const std::string& fileName) {
  fd_ = FileDescriptor();
  DropPartName();
  if (fileName.empty()) {
    throw EInOutError(ioFileNotFound);
  }
  name_ = ExpandFileName(fileName);
  const std::string folder = ExtractFilePath(fileName);
  fd_ = FileDescriptor(
      open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644));
  if (fd_.Valid()) {
    return;
  }
  // File systems without unnamed files say so in one of these ways.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    throw Failed("written", errno, Access::Replace);
  }
  const std::string partName = PartNameOf(fileName);
  fd_ = CreateExclusive(partName);
  if (!fd_.Valid()) {
    throw Failed("written", errno, Access::Replace);
  }
  // Recorded only once the file has been created, so DropPartName removes nothing this object did
  // not make.
  partName_ = partName;
}

void TUntypedFile::LinkAs(const std::string& fileName) {
  const int fd = OpenFd();
  // linkat cannot replace an existing name, so an unnamed file is first linked under a staging
  // name: "a.dat" arrives as "a.dat.part" and is then renamed. A file that already has its part
  // name skips the link.
  const std::string staging = partName_.empty() ? PartNameOf(fileName) : partName_;
  if (partName_.empty()) {
    // An unnamed file gets a name only through its entry in /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    unlink(staging.c_str());
    // The /proc entry is itself a link; AT_SYMLINK_FOLLOW makes the new name refer to the open
    // file behind it.
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staging.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      throw Failed("saved", errno, Access::Replace);
    }
  }
  // rename swaps the name in one step, so others opening fileName get the old file or the new one.
  // The descriptor stays open afterwards.
  if (std::rename(staging.c_str(), fileName.c_str()) != 0) {
    const int error = errno;
    unlink(staging.c_str());
    partName_.clear();
    throw Failed("saved", error, Access::Replace);
  }
  partName_.clear();
}

void TUntypedFile::SetMode(unsigned mode) {
  if (fchmod(OpenFd(), static_cast<mode_t>(mode)) != 0) {
    throw Failed("given its permissions", errno, Access::Write);
  }
}

// ---- whole files ----

namespace {

EInOutError FileError(const std::string& fileName, const std::string& doing, int error) {
  return EInOutError(InOutCodeFromErrno(error), "the file " + fileName + " cannot be " + doing,
                     ReasonFromErrno(error));
}

// The folder there already counts as made; a file in its place does not.
void MakeDirUnlessThere(const std::string& folder) {
  // Trying first and examining the failure afterwards also accepts a folder that another process
  // makes at the same moment.
  if (mkdir(folder.c_str(), 0755) == 0) {
    return;
  }
  const int error = errno;
  struct stat info {};
  const bool there = stat(folder.c_str(), &info) == 0;
  if (error == EEXIST && there && S_ISDIR(info.st_mode)) {
    return;
  }
  throw EInOutError(InOutCodeFromErrno(error == EEXIST ? ENOTDIR : error),
                    "the folder " + folder + " cannot be made",
                    error == EEXIST ? "it is a file, not a folder" : ReasonFromErrno(error));
}

}  // namespace

std::optional<std::string> ReadFileText(const std::string& fileName) {
  // The name is used as given, without a case-insensitive search. A missing file gives nullopt, an
  // empty one an empty string, and other failures throw.
  const FileDescriptor fd = OpenFile(fileName, O_RDONLY);
  if (!fd.Valid()) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      return std::nullopt;
    }
    throw FileError(fileName, "read", error);
  }
  std::string text;
  std::array<char, 8192> block{};
  while (true) {
    // ReadFd fills the block except at the end: 10000 bytes arrive as 8192, then 1808, and a
    // result of 0 ends the loop.
    const std::int64_t n = ReadFd(fd.Get(), block.data(), block.size());
    if (n < 0) {
      throw FileError(fileName, "read", errno);
    }
    if (n == 0) {
      return text;
    }
    text.append(block.data(), static_cast<std::size_t>(n));
  }
}

// Put in place the way LinkAs puts a temporary file in place, but on plain
// descriptors: every saver file carries this for --install, and the untyped
// file's error texts would make each one larger.
void ReplaceFileText(const std::string& fileName, const std::string& text) {
  struct stat old {};
  // The old file's mode is read before anything is replaced, as the new file would otherwise end
  // up with the default permissions.
  const bool replacing = stat(fileName.c_str(), &old) == 0;
  const std::string partName = PartNameOf(fileName);
  FileDescriptor part = CreateExclusive(partName);
  bool placed = false;
  // Removes the part file on each throw below; placed is set only after the rename, when that name
  // is no longer in use.
  const ScopeExit dropPart([&] {
    if (!placed) {
      unlink(partName.c_str());
    }
  });
  const auto size = static_cast<std::int64_t>(text.size());
  // The steps stop at the first failure, so errno belongs to it. The fsync has to come before the
  // rename, or a crash could leave the final name on data that never reached the disk.
  if (!part.Valid() || WriteFd(part.Get(), text.data(), size) != size ||
      (replacing && fchmod(part.Get(), old.st_mode & 07777) != 0) || fsync(part.Get()) != 0) {
    throw FileError(fileName, "written", errno);
  }
  try {
    part.Close();
  } catch (const std::system_error& error) {
    throw FileError(fileName, "written", error.code().value());
  }
  if (std::rename(partName.c_str(), fileName.c_str()) != 0) {
    throw FileError(fileName, "written", errno);
  }
  placed = true;
}

void CreateDirWithParents(const std::string& folder) {
  // Searching from 1 skips a leading slash: "/a/b/c" makes "/a", "/a/b" and "/a/b/c". With no
  // slash left, substr takes the whole name and the loop returns. A trailing slash just meets the
  // folder made a step before.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    MakeDirUnlessThere(folder.substr(0, slash));
    if (slash == std::string::npos) {
      return;
    }
  }
}
