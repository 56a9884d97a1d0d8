// What a pick added, in words, for the person who ran it.
#ifndef STANDIN_HOST_HOST_REPORT_H
#define STANDIN_HOST_HOST_REPORT_H

#include <string>

#include "host.h"

namespace standin {

// One line for each datum axis feature and each local group the pick added,
// in the order they were made, then a line that counts them, e.g.
//   model "plate": datum axis feature 31 (axis 32) through surface 12
//   model "plate": group AXES_DIAM_10.0 holds features 31, 33
//   pick added 2 datum axis features and 1 group
std::string HostReport(const Host& host);

}  // namespace standin

#endif
