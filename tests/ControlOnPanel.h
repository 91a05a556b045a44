// A window with a plain panel and one graphic control on it, as the programs use
// them; pixels are read from the panel with the control painted on it.
#pragma once

#include <gtest/gtest.h>

#include "platform/Backend.h"

template <class Control>
class ControlOnPanel : public ::testing::Test {
 protected:
  explicit ControlOnPanel(TColor background) : background_(background) {}

  void SetUp() override {
    Application->CreateForm(form_);
    form_->SetBounds(0, 0, 1100, 900);
    panel_ = new TPanel(form_);  // owned by the form
    panel_->BevelOuter = TBevelCut::bvNone;
    panel_->SetAlign(TAlign::alClient);
    panel_->SetColor(background_);
    control_ = new Control(panel_);
    form_->Show();
  }
  void TearDown() override {
    form_->Release();
    Application->ProcessMessages();
  }

  // The colour at (x, y) of the control, taken from one snapshot until Repainted().
  TColor At(int x, int y) {
    if (snapshot_.Empty()) {
      snapshot_ = panel_->Snapshot();
    }
    return snapshot_.Pixels().ColorAt(control_->Left() + x, control_->Top() + y);
  }
  void Repainted() { snapshot_ = TBitmap(); }

  TColor background_;
  TForm* form_ = nullptr;
  TPanel* panel_ = nullptr;
  Control* control_ = nullptr;
  TBitmap snapshot_;
};
