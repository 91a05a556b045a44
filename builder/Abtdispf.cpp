/*
 * Builds the about box and shows it modally, and draws the icon it displays. The TAboutBox
 * constructor places the controls but gives the labels no text. ShowAboutBox then copies the
 * record's strings into them and calls FitToText. That call must follow the captions, because it
 * measures the labels as they stand.
 */
#include "builder/Abtdispf.h"

#include <algorithm>

std::string AboutComments(const TAboutInfo& info) {
  std::string text;
  for (const auto& line : info.Comments) {
    // The lines "One", "Two", "", "Three" give "One Two ", a paragraph break, then "Three "; the
    // last blank stays.
    text += line.Length > 0 ? line.Get() + " " : "\r\n\r\n";
  }
  return text;
}

TBitmap ProgramIconBitmap(int size) {
  TBitmap icon;
  icon.SetSize(size, size);
  TCanvas& canvas = *icon.Canvas();
  canvas.Brush.Color = clNavy;
  canvas.FillRect(Rect(0, 0, size, size));
  // A small picture frame with a sun and a hill: pictures, shown on a screen.
  canvas.Brush.Color = RGB(250, 210, 60);
  // Multiplying before dividing keeps the proportions in whole pixels: at size 32 this is Rect(20,
  // 5, 26, 12).
  canvas.FillRect(Rect(size * 5 / 8, size / 6, size * 5 / 6, size * 3 / 8));
  canvas.Brush.Color = RGB(60, 170, 90);
  canvas.FillRect(Rect(size / 8, size * 5 / 8, size * 7 / 8, size * 7 / 8));
  canvas.Brush.Color = clWhite;
  canvas.FrameRect(Rect(size / 16, size / 16, size - size / 16, size - size / 16));
  return icon;
}

TAboutBox::TAboutBox() {
  SetCaption("About");
  BorderStyle = TBorderStyle::bsDialog;
  Position = TPosition::poScreenCenter;
  SetBounds(0, 0, 300, 236);

  Panel1 = new TPanel(this);
  Panel1->SetBounds(8, 8, 284, 180);
  Panel1->BevelOuter = TBevelCut::bvLowered;

  ProgramIcon = new TImage(Panel1);
  ProgramIcon->SetBounds(8, 8, 32, 32);
  const TBitmap icon = ProgramIconBitmap(32);
  ProgramIcon->Picture()->Assign(&icon);

  ProductName = new TLabel(Panel1);
  ProductName->SetBounds(52, 8, 220, 24);
  ProductName->Font.Name = "Times New Roman";
  ProductName->Font.PixelHeight = 19;
  ProductName->Font.Bold = true;
  ProductName->ApplyFont();

  Version = new TLabel(Panel1);
  Version->SetBounds(52, 34, 220, 16);
  Copyright = new TLabel(Panel1);
  Copyright->SetBounds(52, 52, 220, 16);

  Comms = new TLabel(Panel1);
  Comms->SetWordWrap(true);
  Comms->SetBounds(8, 80, 268, 92);

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(111, 198, 77, 27);
  BitBtn1->SetKind(TBitBtnKind::bkOK);
}

void TAboutBox::FitToText() {
  constexpr int Margin = 8;
  // Starting from the present inner edge means the panel can grow but not shrink. With the panel
  // at 284, a label ending at 312 makes it 320 and the window 336.
  int right = Panel1->Width() - Margin;
  for (const TLabel* label : {ProductName, Version, Copyright}) {
    right = std::max(right, label->Left() + label->Width());
  }
  const int panelWidth = right + Margin;
  Panel1->SetWidth(panelWidth);
  SetWidth(panelWidth + 2 * Panel1->Left());
  Comms->SetWidth(panelWidth - 2 * Comms->Left());
  // Centred last, since it needs the window's new width.
  BitBtn1->SetLeft(ClientWidth() / 2 - BitBtn1->Width() / 2);
}

void ShowAboutBox(const TAboutInfo& info) {
  const auto box = MakeForm<TAboutBox>();
  box->SetCaption(info.Caption.Get());
  box->ProductName->SetCaption(info.Product.Get());
  box->Version->SetCaption(info.Version.Get());
  box->Copyright->SetCaption(info.ThirdLine.Get());
  box->Comms->SetCaption(AboutComments(info));
  box->FitToText();
  box->ShowModal();
}
