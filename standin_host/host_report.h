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
// Then a line for each refusal that changed what the pick made and for each
// misuse of the toolkit, and one for anything left unreleased:
//   refused: call 80, ProLocalGroupCreate: model "plate": group AXES_DIAM_10.0 not created: the name is taken
//   misuse: call 57, ProSelectionFree: selection released twice
std::string HostReport(const Host& host);

// A model as the report names it: model "plate".
std::string ModelNamed(const Model& model);

// Whether the plug-in misused the toolkit or left anything unreleased.
bool PluginMisbehaved(const Host& host);

}  // namespace standin

#endif
