// The builder's command line: compile a project, check a picture, say how the
// program is used or which version it is. None of them opens a window.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What the arguments (the program's name left out) ask for, done; the exit
// status. Nothing when there are none: the builder's window is to open.
std::optional<int> RunCommandLine(const std::vector<std::string>& arguments, std::ostream& out,
                                  std::ostream& err);

// lumora --compile PROJECT.SSJ: NAME.SCR beside the project file, written by the
// Compile button's compiler; its path on out, or the button's error on err.
int CompileFromCommandLine(const std::string& projectPath, std::ostream& out, std::ostream& err);

// lumora --check-picture FILE: loads a picture as the builder's windows do.
int CheckPicture(const std::string& fileName, std::ostream& out, std::ostream& err);

// The text of lumora --help.
std::string Usage();
