// Built into each backend's library: fails to compile where a backend drifts
// from the classes the shared units are written against.
#include "platform/Conformance.h"

#include <type_traits>

static_assert(conformance::Control<TControl>);
static_assert(conformance::GraphicControl<TGraphicControl>);
static_assert(conformance::Panel<TPanel>);
static_assert(conformance::Timer<TTimer>);
static_assert(conformance::Form<TForm>);

namespace {

class TFormOfData : public TForm {
 public:
  TFormOfData(const std::string& caption, TColor color) {
    SetCaption(caption);
    SetColor(color);
  }
};

}  // namespace

static_assert(conformance::FormMadeFrom<TFormOfData, std::string, TColor>);
static_assert(conformance::Application<TApplication>);
static_assert(std::is_same_v<decltype(Application), TApplication*>);
static_assert(std::is_same_v<decltype(&SetCapture), void (*)(TControl*)>);
static_assert(std::is_same_v<decltype(&ReleaseCapture), void (*)()>);
