// The about box and the record that fills it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "qt/ExtCtrls.h"
#include "qt/Forms.h"
#include "qt/StdCtrls.h"

// A length-prefixed string of fixed capacity, as the record stores its lines.
template <std::size_t Capacity>
struct ShortString {
  std::uint8_t Length = 0;
  std::array<char, Capacity> Chars{};
  void Set(const std::string& text) {
    Length = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.begin(), Length, Chars.begin());
  }
  std::string Get() const { return std::string(Chars.data(), Length); }
};

struct TAboutInfo {
  ShortString<40> Caption;
  ShortString<32> Product;
  ShortString<42> Version;
  ShortString<42> ThirdLine;
  std::array<ShortString<65>, 4> Comments;
};

class TAboutBox : public TForm {
 public:
  TAboutBox();
  TPanel* Panel1;
  TImage* ProgramIcon;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Copyright;  // the third label
  TLabel* Comms;
  TBitBtn* BitBtn1;
  // Wide enough for the labels as the desktop's fonts draw them, with a margin
  // inside the frame; the comment text wraps to the width that results.
  void FitToText();
};

// The comment lines as one text: a line and a blank for each line, a paragraph break for an empty
// one.
std::string AboutComments(const TAboutInfo& info);
void ShowAboutBox(const TAboutInfo& info);
// The program's icon, drawn here so that nothing has to be shipped beside it.
TBitmap ProgramIconBitmap(int size);
