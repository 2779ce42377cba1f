#pragma once
// How a pre-flight check is written out: lines for a person, one JSON
// object a picture for a program.

#include <string>
#include <vector>

#include "batch/preflight_check.h"

namespace zamo {

// The picture's lines: its path, then per profile its verdict and each check
// with its verdict, measured value and limit.
std::vector<std::string> PictureCheckLines(const PictureCheck& check);

// {"path":…,["source":…,]"verdict":…,"profiles":[{"profile":…,"title":…,
// "verdict":…,"checks":[{"check":…,"verdict":…,"value":…,"limit":…,
// "message":…}…]}…]} without a line end.
std::string PictureCheckJson(const PictureCheck& check);

}  // namespace zamo
