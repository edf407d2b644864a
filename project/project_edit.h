// Saving a project into its file in place: only the values that changed are
// written anew, where they stand, so that the file's comments, order and
// spacing, and the tables no page shows, stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "project/project_file.h"

namespace lcd {

// text with the changes from before (the project as it was opened or last
// saved) to after (as it is to be saved) written into it. text is the file
// as it is now, which may have changed since: a table is found by its name,
// else as the first of its kind, and added at the end when the file has it
// no more; a key the file lacks is added. An error when text does not read.
std::variant<std::string, ProjectError> UpdateProjectText(std::string_view text,
                                                          const Project& before,
                                                          const Project& after);

}  // namespace lcd
