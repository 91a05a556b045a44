// The builder's window backend, on Qt 6: the classes the shared units use.
#pragma once

#include "qt/Controls.h"
#include "qt/ExtCtrls.h"
#include "qt/Forms.h"
