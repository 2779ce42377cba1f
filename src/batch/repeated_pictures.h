#pragma once
// The same picture listed more than once. A repeat whose output files are
// those of its first listing would only make and write the same files again;
// with renaming each listing has a file of its own and is a picture of its own.

#include <map>
#include <string>
#include <vector>

namespace zamo {

struct RepeatedPictures {
    std::vector<bool> repeat;        // by list position: a repeat of an earlier position
    std::map<int, int> timesListed;  // first position → how often it is listed, when more than once
};

// `sources` are the list's paths; `outputs` the output files of each position
// joined into one text. Paths name the same file when their canonical
// absolute forms are equal (links resolved as far as they exist).
RepeatedPictures FindRepeatedPictures(const std::vector<std::string>& sources, const std::vector<std::string>& outputs);

}  // namespace zamo
