#include "builder/CommandLine.h"

#include "builder/Compiler.h"
#include "builder/ProjectFile.h"
#include "builder/SMUtils.h"
#include "core/Classes.h"
#include "core/Dialogs.h"
#include "core/Graphics.h"
#include "core/ScopeExit.h"
#include "core/SysUtils.h"
#include "imaging/JPEGBitmap.h"

#ifndef LUMORA_VERSION
#define LUMORA_VERSION "0"
#endif

namespace {

constexpr const char* Program = "lumora: ";

// With no window to show them in, the boxes the compiler opens become lines
// on the error stream, as a command-line program reports.
class ConsoleMessages final : public TMessageSink {
 public:
  explicit ConsoleMessages(std::ostream& err) : err_(err), previous_(MessageSink()) {
    SetMessageSink(this);
  }
  ~ConsoleMessages() { SetMessageSink(previous_); }
  ConsoleMessages(const ConsoleMessages&) = delete;
  ConsoleMessages& operator=(const ConsoleMessages&) = delete;

  void HandleException(const std::exception& error) override { ShowException(error.what()); }
  void ShowException(const std::string& message) override { err_ << Program << message << '\n'; }
  void ShowExceptionLater(const std::string& message) override { ShowException(message); }
  TModalResult MessageBox(const TMessageBoxRequest& request) override {
    ShowException(request.Text);
    return (request.Buttons & mbOK) != 0 ? mrOk : mrCancel;
  }
  void HelpContext(int) override {}
  std::string ApplicationTitle() const override { return "lumora"; }
  bool ChooseColor(TColor&) override { return false; }

 private:
  std::ostream& err_;
  TMessageSink* previous_;
};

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
  const ConsoleMessages messages(err);
  const std::string full = ExpandFileName(projectPath);
  if (UpperCase(ExtractFileExt(full)) != ".SSJ") {
    err << Program << projectPath << " is not a project file (NAME.SSJ)\n";
    return 1;
  }
  ProgramDir = ExtractFilePath(ProgramFileName());
  ProjectDir = ExtractFilePath(full);
  ProjectFile = ExtractFileName(full);
  // The compiler works in the project's folder, as the builder's window does.
  const std::string before = GetCurrentDir();
  if (!TrySetCurrentDir(ProjectDir)) {
    err << Program << projectPath << ": File not found\n";
    return 1;
  }
  const ScopeExit back([&before] { TrySetCurrentDir(before); });
  try {
    LoadProject();  // its errors name the file
  } catch (const std::exception& error) {
    err << Program << error.what() << '\n';
    return 1;
  }
  if (!CompileSaver()) {
    return 1;
  }
  out << ProjectDir << SaverFileName() << '\n';
  return 0;
}

std::optional<int> RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& err) {
  if (arguments.empty()) {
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
  if (option == "--compile" || option == "--check-picture") {
    err << Program << option << " takes one file\n";
  } else if (option == "--help" || option == "--version") {
    err << Program << option << " takes no argument\n";
  } else if (option.rfind('-', 0) == 0 && option.size() > 1) {
    err << Program << "unknown option '" << option << "'\n";
  } else {
    err << Program << "unexpected argument '" << option << "'\n";
  }
  err << Usage();
  return 2;
}
