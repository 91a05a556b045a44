#include "toolkit/TopLevels.h"

#include <algorithm>

void TTopLevels::Made(TTopLevel* form) {
  forms_.push_back(form);
  owned_.emplace_back(form);
}

std::unique_ptr<TTopLevel> TTopLevels::TakeOwned(TTopLevel* form) {
  for (auto owned = owned_.begin(); owned != owned_.end(); ++owned) {
    if (owned->get() == form) {
      std::unique_ptr<TTopLevel> taken = std::move(*owned);
      owned_.erase(owned);
      return taken;
    }
  }
  return nullptr;
}

void TTopLevels::Disown(TTopLevel* form) {
  (void)TakeOwned(form).release();  // its owner deletes it
}

void TTopLevels::Gone(TTopLevel* form) {
  Disown(form);
  std::erase(forms_, form);
  std::erase(released_, form);
  if (active_ == form) {
    active_ = nullptr;
  }
  if (main_ == form) {
    main_ = nullptr;
  }
}

void TTopLevels::Released(TTopLevel* form) {
  if (std::find(released_.begin(), released_.end(), form) == released_.end()) {
    released_.push_back(form);
  }
}

void TTopLevels::DeleteReleased() {
  const std::vector<TTopLevel*> released = std::move(released_);
  released_.clear();
  for (TTopLevel* form : released) {
    // Only the forms the list owns are its to delete; each is out of the list
    // before it goes, as its going looks at the list.
    const std::unique_ptr<TTopLevel> going = TakeOwned(form);
  }
}

void TTopLevels::DeleteAll() {
  std::vector<std::unique_ptr<TTopLevel>> forms = std::move(owned_);
  owned_.clear();
  forms.clear();
}
