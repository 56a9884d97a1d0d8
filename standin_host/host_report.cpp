/*
 * Builds the text printed after a pick from the host's lists of added features and groups, its
 * ledger and its resource counts. Features and groups are looked up again in their models when the
 * report is made, so the report shows the model as it stands after the pick, not as the pick left
 * each item. Names go through ModelNamed, which quotes and escapes them.
 */
#include "host_report.h"

#include <nlohmann/json.hpp>

namespace standin {
namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string IdList(const std::vector<int>& ids) {
  std::string text;
  // Comma-joins the ids, e.g. {31, 33} gives "31, 33" and an empty list gives "".
  for (int id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
  return text;
}

std::string FeatureLine(const AddedFeature& added) {
  std::string line = ModelNamed(*added.model) + ": datum axis feature " + std::to_string(added.feature);
  const Feature* feature = added.model->feature(added.feature);
  // A feature removed since the pick added it is still listed, with this note.
  if (feature == nullptr) return line + " (no longer in the model)";
  std::vector<int> axes;
  for (const auto& axis : feature->axes) axes.push_back(axis->id);
  line += axes.empty() ? std::string(" (no axis)")
                       : " (" + std::string(axes.size() == 1 ? "axis " : "axes ") + IdList(axes) + ")";
  // A surface id of 0 means the feature names no surface.
  if (feature->surface != 0) line += " through surface " + std::to_string(feature->surface);
  return line;
}

std::string GroupLine(const AddedGroup& added) {
  std::string line = ModelNamed(*added.model) + ": group " + added.name;
  const Group* group = added.model->group(added.name);
  if (group == nullptr) return line + " (no longer in the model)";
  // Ids come from the group as it stands now, not as the pick made it.
  return line + " holds " + (group->features.size() == 1 ? "feature " : "features ") + IdList(group->features);
}

}  // namespace

std::string ModelNamed(const Model& model) {
  // Quoted and escaped, so that no name can break a line of the report.
  return "model " + nlohmann::json(model.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Any misuse entry or any resource still counted is enough; refusals alone are not.
bool PluginMisbehaved(const Host& host) { return !host.ledger.misuse.empty() || host.resources.counts().total() != 0; }

std::string HostReport(const Host& host) {
  std::string report;
  for (const AddedFeature& added : host.added_features) report += FeatureLine(added) + "\n";
  for (const AddedGroup& added : host.added_groups) report += GroupLine(added) + "\n";
  report += "pick added " + Counted(host.added_features.size(), "datum axis feature", "datum axis features") + " and " +
            Counted(host.added_groups.size(), "group", "groups") + "\n";
  for (const LedgerEntry& entry : host.ledger.refusals) report += "refused: " + LedgerLine(entry) + "\n";
  for (const LedgerEntry& entry : host.ledger.misuse) report += "misuse: " + LedgerLine(entry) + "\n";
  ResourceCounts left = host.resources.counts();
  if (left.total() != 0) report += "the plug-in left " + Describe(left) + " unreleased\n";
  return report;
}

}  // namespace standin
