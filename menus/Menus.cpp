#include "menus/Menus.h"

GR_REGISTER(Menus, [](gr::TypeBuilder<Menus>&) {})
