#pragma once
// The shapes of client list lines and their order.

#include <string>
#include <string_view>
#include <vector>

namespace pravex::clients::detail {

// The code left-justified in 32 columns (a longer code is not cut), one blank, the name.
std::string makecname(std::string_view code, std::string_view display_name);

// The first three characters of the class code padded to 5 columns, then the line.
std::string makecline(std::string_view protocol_class, std::string_view line);

// -1, 0 or 1 comparing the texts with ASCII letters folded to lower case.
int igsort(std::string_view a, std::string_view b);

// Stable sort by igsort: texts equal in lower case keep their order.
void igsort_stable(std::vector<std::string>& texts);

}  // namespace pravex::clients::detail
