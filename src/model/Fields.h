#pragma once
// The model's fields by name, for reading from outside the program (the
// command line's scripts): scalars and one- and two-dimensional arrays, each
// with its bounds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Model.h"

namespace model {

struct Field {
    std::string name;
    int rank = 0;  // 0 scalar, 1 array, 2 matrix
    int rows = 0;  // first index: 0 .. rows - 1 (rank >= 1)
    int cols = 0;  // second index: 0 .. cols - 1 (rank 2); -1: known only at run time
    // The element as text; nullopt when an index lies outside the field.
    std::optional<std::string> (*read)(const Model& m, int i, int j) = nullptr;
};

// Every field, in the order of the model.
const std::vector<Field>& fields();
const Field* findField(std::string_view name);

// Whether (i, j) lies inside the field as far as its fixed sizes tell (a
// second index of a table made at run time is checked by `read`).
bool indexInside(const Field& f, int i, int j);

}  // namespace model
