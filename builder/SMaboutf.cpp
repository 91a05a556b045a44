/*
 * Runs a small modal dialog whose one action button opens the fuller about box, filled from a
 * record built afresh on each click.
 */
#include "builder/SMaboutf.h"

#include "builder/SMUtils.h"

TBookaboutform::TBookaboutform() {
  SetDialogLook(*this, 1, 250, 130);

  // The controls are centred by hand in the client width of 250: 8+234+8 here, 45+160+45 and
  // 85+80+85 below. Another width needs new left edges.
  Bevel1 = new TBevel(this);
  Bevel1->SetBounds(8, 8, 234, 72);
  Bevel1->Shape = TBevelShape::bsFrame;
  Bevel1->Style = TBevelStyle::bsRaised;

  Button1 = new TButton(this);
  Button1->SetBounds(45, 30, 160, 27);
  Button1->SetCaption("&About Lumora");
  Button1->OnClick = [this] { Button1Click(); };

  BitBtn1 = new TBitBtn(this);
  BitBtn1->SetBounds(85, 92, 80, 27);
  BitBtn1->SetKind(TBitBtnKind::bkClose);
}

TAboutInfo BuilderAboutInfo() {
  TAboutInfo info{};
  info.Caption.Set("About Lumora");
  info.Product.Set("   Lumora Ver 1.1");
  info.Version.Set(" for Linux");
  info.ThirdLine.Set(" Screen savers from your own pictures");
  info.Comments[0].Set("Lumora makes screen savers from your own BMP or JPG pictures,");
  info.Comments[1].Set("up to ten of them, shown at random places on the screen or");
  info.Comments[2].Set("floating slowly across it.");
  return info;
}

void TBookaboutform::Button1Click() {
  ShowAboutBox(BuilderAboutInfo());
}

void ShowAboutDialog() {
  const auto form = MakeForm<TBookaboutform>();
  form->ShowModal();
}
