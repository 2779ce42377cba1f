/*
 * Accepts a picture name only when it does not start with a dot.
 */
#include "watch/arrival_name.h"

#include "engine/picture_name.h"

namespace zamo {

bool IsArrivalName(std::string_view name) { return !name.starts_with('.') && IsPictureName(name); }

}  // namespace zamo
