// The small window that says a compile is under way.
#pragma once

#include "qt/ExtCtrls.h"
#include "qt/Forms.h"

class TWaitForm : public TForm {
 public:
  TWaitForm();
  TPanel* Panel1;
};

namespace SMWaitF {
extern TWaitForm* WaitForm;
}
