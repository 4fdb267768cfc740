#include "app/Autoplay.h"

#include <ostream>

#include "core/Ace.h"

Autoplay::Autoplay(Inject inject, std::ostream& out) : inject_(std::move(inject)), out_(out) {}

void Autoplay::step(double now) { report(now); }

void Autoplay::report(double now) {
  (void)now;
}
