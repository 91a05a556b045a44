/*
 * Parses the saver's install arguments into a request and carries that request out.
 * ReadInstallRequest changes nothing outside itself: a bad option comes back as a Usage request
 * with its Problem filled in. RunInstallRequest prints that problem, or calls UseAsScreenSaver or
 * StopUsing and prints the text returned. Callers must handle Kind None themselves, because
 * RunInstallRequest treats whatever is neither Usage nor Install as an uninstall.
 */
#include "runtime/InstallCommand.h"

#include <cstdio>

#include "base/Classes.h"
#include "base/SysUtils.h"

namespace {

constexpr int MostIdleMinutes = 1440;

// The length test comes before stoi, so the number cannot overflow: four digits reach 9999 at
// most. A sign, space or point fails the digit test; "0" and "1441" pass it but fail the range,
// and "0090" reads as 90.
std::optional<int> IdleMinutes(const std::string& text) {
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int minutes = std::stoi(text);
  return minutes >= 1 && minutes <= MostIdleMinutes ? std::optional<int>(minutes) : std::nullopt;
}

std::string Usage(const std::string& name) {
  return "usage: " + name + " --install [--select] [--idle-minutes N]\n       " + name +
         " --uninstall";
}

}  // namespace

TInstallRequest ReadInstallRequest(const std::vector<std::string>& arguments) {
  TInstallRequest request;
  if (arguments.empty() || (arguments[0] != "--install" && arguments[0] != "--uninstall")) {
    return request;
  }
  const bool install = arguments[0] == "--install";
  request.Kind = install ? TInstallRequest::TKind::Install : TInstallRequest::TKind::Uninstall;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (install && argument == "--select") {
      request.Options.Select = true;
    } else if (install &&
               (argument == "--idle-minutes" || argument.starts_with("--idle-minutes="))) {
      const bool joined = argument != "--idle-minutes";
      // The separate form takes the next argument, and ++i keeps the loop from reading it again as
      // an option. With nothing after it, the value is empty and IdleMinutes refuses it.
      const std::string value = joined ? argument.substr(argument.find('=') + 1)
                                       : (i + 1 < arguments.size() ? arguments[++i] : "");
      const auto minutes = IdleMinutes(value);
      if (!minutes) {
        // Replaces the whole request, so options read earlier are dropped.
        request = {TInstallRequest::TKind::Usage,
                   {},
                   "--idle-minutes takes a whole number of minutes from 1 to " +
                       std::to_string(MostIdleMinutes)};
        return request;
      }
      // Minutes become seconds here: 15 is stored as 900.
      request.Options.IdleSeconds = *minutes * 60;
    } else {
      request = {TInstallRequest::TKind::Usage, {}, "unknown option " + argument};
      return request;
    }
  }
  return request;
}

int RunInstallRequest(const TInstallRequest& request, const std::string& saverPath,
                      const TSessionFacts& session) {
  const std::string name = ExtractFileName(saverPath);
  if (request.Kind == TInstallRequest::TKind::Usage) {
    WriteErrorLine(name + ": " + request.Problem + "\n" + Usage(name));
    return 2;
  }
  std::string done;
  try {
    done = request.Kind == TInstallRequest::TKind::Install
               ? UseAsScreenSaver(saverPath, request.Options, session)
               : StopUsing(saverPath, session);
  } catch (const Exception& error) {
    // Most messages begin with the saver's name already.
    const std::string message = error.what();
    WriteErrorLine(message.starts_with(name) ? message : name + ": " + message);
    return 1;
  }
  std::printf("%s\n", done.c_str());
  return 0;
}
