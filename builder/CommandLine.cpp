/*
 * Handles the program's command line. RunCommandLine picks the action from the first argument and
 * the number of arguments, and hands file work to CompileFromCommandLine or CheckPicture. Results
 * go to out and complaints to err, both passed in by the caller. The exit code is 0 for success, 1
 * when the file could not be handled and 2 for wrong usage.
 */
#include "builder/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/Classes.h"
#include "base/Graphics.h"
#include "base/JPEGBitmap.h"
#include "base/SysUtils.h"
#include "builder/Compiler.h"
#include "builder/ProjectFile.h"

#ifndef LUMORA_VERSION
#define LUMORA_VERSION "0"
#endif

namespace {

constexpr const char* Program = "lumora: ";

// Whether the files in the folder can be reached: it is a folder, and one the
// user may enter.
bool CanEnter(const std::string& folder) {
  // On a folder, X_OK asks for the right to reach the files in it, not to list them. AT_EACCESS
  // tests the effective user and group, the ones that opening a file uses, instead of the real
  // ones.
  return DirectoryExists(folder) &&
         faccessat(AT_FDCWD, ResolveFileName(folder).c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

std::string Usage() {
  return "Usage: lumora [OPTION]\n"
         "Makes screen savers from your own pictures. Without an option it opens the\n"
         "builder's window.\n"
         "\n"
         "  --compile PROJECT.SSJ   write the project's screen saver NAME.SCR beside the\n"
         "                          project file, as the Compile button does, and print\n"
         "                          where it is\n"
         "  --check-picture FILE    load a picture as the builder does and say what it is\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n"
         "\n"
         "A screen saver runs with: NAME.SCR /S   (see lumora-saver(1))\n";
}

int CheckPicture(const std::string& fileName, std::ostream& out, std::ostream& err) {
  try {
    TPicture picture;
    picture.LoadFromFile(fileName);
    // Judged by the class of the loaded graphic, not by the file's extension; whatever is not a
    // TJPEGBitmap is reported as a bitmap.
    const bool jpeg = dynamic_cast<const TJPEGBitmap*>(picture.Graphic()) != nullptr;
    out << fileName << ": " << picture.Width() << " x " << picture.Height() << " pixels, "
        << (jpeg ? "JPEG" : "bitmap") << '\n';
    return 0;
  } catch (const std::exception& error) {
    err << Program << fileName << ": " << error.what() << '\n';
    return 1;
  }
}

int CompileFromCommandLine(const std::string& projectPath, std::ostream& out, std::ostream& err) {
  const std::string full = ExpandFileName(projectPath);
  // Compared in upper case, so "show.ssj" is accepted as well.
  if (UpperCase(ExtractFileExt(full)) != ".SSJ") {
    err << Program << projectPath << " is not a project file (NAME.SSJ)\n";
    return 1;
  }
  const std::string folder = ExtractFilePath(full);
  if (!CanEnter(folder)) {
    err << Program << projectPath << ": File not found\n";
    return 1;
  }
  // Settings stay empty here because reading them can throw; the try block below fills them in.
  CompileInput project{
      folder, ExtractFileName(full), {}, ExtractFilePath(ProgramFileName()) + "LUMORA.BIN"};
  try {
    project.Settings = ReadProjectFile(folder, project.ProjectFile);
  } catch (const std::exception& error) {  // its errors name the file
    err << Program << error.what() << '\n';
    return 1;
  }
  try {
    // The path is printed only once CompileProject has returned, so a failed compile writes
    // nothing to out.
    out << CompileProject(project).Path << '\n';
    return 0;
  } catch (const ECompileError& error) {
    err << Program << error.what() << '\n';
    return 1;
  }
}

std::optional<int> RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& err) {
  if (arguments.empty()) {
    // No value means that no option was given, which is different from 0, an option carried out.
    return std::nullopt;
  }
  const std::string& option = arguments[0];
  if (arguments.size() == 1 && option == "--help") {
    out << Usage();
    return 0;
  }
  if (arguments.size() == 1 && option == "--version") {
    out << "lumora " << LUMORA_VERSION << '\n';
    return 0;
  }
  if (arguments.size() == 2 && option == "--compile") {
    return CompileFromCommandLine(arguments[1], out, err);
  }
  if (arguments.size() == 2 && option == "--check-picture") {
    return CheckPicture(arguments[1], out, err);
  }
  // Known options arrive here only with the wrong number of arguments, such as "--compile" alone
  // or "--help" with a file.
  if (option == "--compile" || option == "--check-picture") {
    err << Program << option << " takes one file\n";
  } else if (option == "--help" || option == "--version") {
    err << Program << option << " takes no argument\n";
  } else if (option.rfind('-', 0) == 0 && option.size() > 1) {
    // A lone "-" is too short to count as an option and is reported as an unexpected argument.
    err << Program << "unknown option '" << option << "'\n";
  } else {
    err << Program << "unexpected argument '" << option << "'\n";
  }
  err << Usage();
  return 2;
}
