// The help engine: the help file is an HTML page with one anchor per help
// context ("context-70" and so on), shown in a help window.
#pragma once

#include <string>

// Shows the topic of context (the page's top for an unknown one) in the help
// window, which stays open beside the program; a missing file is reported.
void ShowHelpTopic(const std::string& helpFile, int context);
