/*
 * Reads a JSON model file into a ModelStore and writes a store back as JSON. ModelFileRead loads
 * the bytes, ModelTextRead parses them with nlohmann::json, and a Reader walks the tree into a
 * fresh store that replaces the caller's only when every check passes. The Reader builds its
 * messages from a chain of Path steps on the stack and the name of the model being read. Once
 * every model is read, it resolves component names and rejects components that place one another
 * in a cycle. Writing builds an ordered_json tree with a fixed key order, lays it out within 120
 * columns with Pretty, and ModelFileSave writes it to a ".partial" file that is then renamed over
 * the target.
 */
#include "model_file.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace standin {
namespace {

using Json = nlohmann::json;
// Written files keep their fields in a fixed, readable order.
using OrderedJson = nlohmann::ordered_json;

// A name the file may use, paired with the toolkit code it stands for.
struct TypeName {
  const char* name;
  int code;
};

// The reader takes either a name from these tables or any 32-bit code, and the writer writes the
// name wherever a code has one.
const TypeName kModelTypes[] = {{"assembly", PRO_MDL_ASSEMBLY}, {"part", PRO_MDL_PART}};
const TypeName kFeatureTypes[] = {{"component", PRO_FEAT_COMPONENT}, {"datum_axis", PRO_FEAT_DATUM_AXIS}};
const TypeName kSurfaceKinds[] = {{"plane", PRO_SRF_PLANE},
                                  {"cylinder", PRO_SRF_CYLINDER},
                                  {"cone", PRO_SRF_CONE},
                                  {"torus", PRO_SRF_TORUS},
                                  {"revolution", PRO_SRF_REVOLVED}};

// Gives the first name with this code, or null so that the caller writes the bare number.
template <size_t N>
const char* NameOf(int code, const TypeName (&names)[N]) {
  for (const TypeName& name : names)
    if (name.code == code) return name.name;
  return nullptr;
}

// A name in a message: quoted, with anything that would break the line escaped.
std::string Quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

// A field's place in the file, such as surfaces[2].radius, as a chain of
// steps on the stack. Only a message spells it out: a read of a sound file
// never needs the text, and making it for every value cost a third of the walk.
struct Path {
  const Path* parent = nullptr;  // null for the file, or the model, as a whole
  const char* key = nullptr;     // null for an item of a list
  size_t index = 0;

  // The new Path points at this one, so it must not outlive the Path it was made from.
  Path Field(const char* name) const { return Path{this, name, 0}; }
  Path Item(size_t i) const { return Path{this, nullptr, i}; }

  // whole.Field("surfaces").Item(2).Field("radius") gives "surfaces[2].radius": the root adds
  // nothing, then "surfaces" (no dot, since the text is still empty), then "[2]", then ".radius".
  std::string Text() const {
    std::string text;
    Append(&text);
    return text;
  }

 private:
  void Append(std::string* text) const {
    // The root adds nothing, so a path reads relative to where its root stands: the file, or a
    // model.
    if (parent == nullptr) return;
    parent->Append(text);
    if (key == nullptr) {
      *text += '[' + std::to_string(index) + ']';
      return;
    }
    // No dot goes before the first key or directly after an index.
    if (!text->empty()) *text += '.';
    *text += key;
  }
};

// Gives null for a value that is not an object as well as for a missing key.
const Json* Find(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const Json::object_t& members = object.get_ref<const Json::object_t&>();
  auto found = members.find(key);
  return found == members.end() ? nullptr : &found->second;
}
// The non-const form reuses the const lookup.
Json* Find(Json& object, std::string_view key) { return const_cast<Json*>(Find(std::as_const(object), key)); }

// An integer that fits in 32 bits; a number written with a fraction or an
// exponent is not one.
bool Int32Of(const Json& value, int* out) {
  // The parser stores non-negative integers as unsigned, so 5 takes this branch, and 2147483648
  // fails as too large.
  if (value.is_number_unsigned()) {
    uint64_t number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    *out = static_cast<int>(number);
    return true;
  }
  // Negative integers come here, e.g. -1 passes and -2147483649 fails; a number with a fraction,
  // such as 3.0, is neither kind and fails.
  if (value.is_number_integer()) {
    int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return false;
    *out = static_cast<int>(number);
    return true;
  }
  return false;
}

// These kinds must carry a full frame of origin, x, y and z.
bool IsRevolved(int kind) {
  return kind == PRO_SRF_CYLINDER || kind == PRO_SRF_CONE || kind == PRO_SRF_TORUS || kind == PRO_SRF_REVOLVED;
}

// Reads the parsed file into a store. Each Read* gives false after setting
// the read's one message. The items of a model's lists are released as they
// are read.
class Reader {
 public:
  // error is written only when a Read* fails, and must outlive the Reader.
  Reader(const std::string& file, std::string* error) : file_(file), error_(error) {}

  // Order matters: all models first, then current, then components, then cycles, since a component
  // may name a model that appears later in the list.
  bool File(Json& root, ModelStore* store) {
    const Path whole;
    if (!root.is_object()) return Fail(whole, "must be a JSON object holding \"models\"");
    const Path models_at = whole.Field("models");
    Json* models = Find(root, "models");
    if (models == nullptr) return Fail(models_at, "missing");
    if (!ReadArray(*models, models_at)) return false;
    Json::array_t& items = models->get_ref<Json::array_t&>();
    for (size_t i = 0; i < items.size(); ++i)
      if (!ReadModel(items[i], models_at.Item(i), store)) return false;
    // Cleared so that a message about current is not prefixed with the last model read.
    model_.reset();
    if (const Json* current = Find(root, "current")) {
      const Path current_at = whole.Field("current");
      std::string name;
      if (!ReadName(*current, current_at, &name)) return false;
      store->current = store->find(name);
      if (store->current == nullptr) return Fail(current_at, "no model named " + Quoted(name) + " in the file");
    }
    return ComponentsResolve(*store) && CyclesCheck(*store);
  }

 private:
  // One frame of the explicit depth-first stack.
  struct Step {
    const Model* model;
    size_t next;  // the next feature to follow
  };

  // Builds e.g. `plate.json: model "plate": surfaces[2].radius: must not be negative`, leaving out
  // the model and field parts when there are none. It always gives false, so callers can write
  // return Fail(...) or check || Fail(...).
  bool Fail(const Path& at, const std::string& problem) {
    std::string field = at.Text();
    std::string scope = model_ ? "model " + Quoted(*model_) + ": " : std::string();
    *error_ = file_ + ": " + scope + (field.empty() ? std::string() : field + ": ") + problem;
    return false;
  }

  // On a missing key this sets the message and still gives null, so the caller must check for null
  // before reading.
  const Json* Need(const Json& object, const Path& at, const char* key) {
    const Json* value = Find(object, key);
    if (value == nullptr) Fail(at.Field(key), "missing");
    return value;
  }

  // In the `||` form, Fail runs only when the check fails, and its false becomes the result.
  bool ReadObject(const Json& value, const Path& at) { return value.is_object() || Fail(at, "must be an object"); }
  bool ReadArray(const Json& value, const Path& at) { return value.is_array() || Fail(at, "must be an array"); }

  bool ReadName(const Json& value, const Path& at, std::string* text) {
    if (!value.is_string()) return Fail(at, "must be a string");
    *text = value.get_ref<const std::string&>();
    // The empty string is refused even though it was already copied.
    return !text->empty() || Fail(at, "must not be empty");
  }

  bool ReadId(const Json& value, const Path& at, int* id) {
    // Ids run from 1 to 2147483647, and 0 is refused, which lets 0 mean "none", as in a feature's
    // surface.
    return (Int32Of(value, id) && *id > 0) || Fail(at, "must be a positive 32-bit integer");
  }

  template <size_t N>
  bool ReadCode(const Json& value, const Path& at, const TypeName (&names)[N], int* code) {
    // A string must match a table name exactly. An unknown string falls through to the message,
    // while any 32-bit integer is taken as a code without checking it against the table.
    if (value.is_string()) {
      const std::string& text = value.get_ref<const std::string&>();
      for (const TypeName& name : names) {
        if (text != name.name) continue;
        *code = name.code;
        return true;
      }
    } else if (Int32Of(value, code)) {
      return true;
    }
    // Each choice is followed by ", ", giving `must be one of "assembly", "part", or a 32-bit
    // integer type code`.
    std::string choices;
    for (const TypeName& name : names) choices += Quoted(name.name) + ", ";
    return Fail(at, "must be one of " + choices + "or a 32-bit integer type code");
  }

  bool ReadNumber(const Json& value, const Path& at, double* number) {
    if (!value.is_number()) return Fail(at, "must be a number");
    *number = value.get<double>();
    // Non-finite values are refused even when the JSON number type holds them.
    return std::isfinite(*number) || Fail(at, "must be a finite number");
  }

  bool ReadPoint(const Json& value, const Path& at, Vec3* point) {
    // Exactly three items are needed; a longer or shorter array is refused before any item is
    // read.
    if (!value.is_array() || value.size() != 3) return Fail(at, "must be an array of 3 numbers");
    const Json::array_t& items = value.get_ref<const Json::array_t&>();
    for (size_t i = 0; i < 3; ++i)
      if (!ReadNumber(items[i], at.Item(i), &(*point)[i])) return false;
    return true;
  }

  bool ReadRange(const Json& value, const Path& at, std::array<double, 4>* range) {
    // The corners are stored flat as u0, v0, u1, v1: number j of pair i goes to index 2*i+j, so
    // [[0,1],[2,3]] gives {0,1,2,3}.
    if (!value.is_array() || value.size() != 2) return Fail(at, "must be [[u0, v0], [u1, v1]]");
    const Json::array_t& pairs = value.get_ref<const Json::array_t&>();
    for (size_t i = 0; i < 2; ++i) {
      const Json& pair = pairs[i];
      const Path pair_at = at.Item(i);
      if (!pair.is_array() || pair.size() != 2) return Fail(pair_at, "must be an array of 2 numbers");
      const Json::array_t& numbers = pair.get_ref<const Json::array_t&>();
      for (size_t j = 0; j < 2; ++j)
        if (!ReadNumber(numbers[j], pair_at.Item(j), &(*range)[2 * i + j])) return false;
    }
    return true;
  }

  // An optional number; a radius and a tube cannot be negative.
  bool ReadMeasure(const Json& object, const Path& at, const char* key, bool required, bool signed_ok,
                   std::optional<double>* measure) {
    // An absent value that is not required leaves the measure unset; signed_ok is passed only for
    // a cone's angle.
    const Json* value = Find(object, key);
    const Path field = at.Field(key);
    if (value == nullptr) return !required || Fail(field, "missing");
    double number = 0.0;
    if (!ReadNumber(*value, field, &number)) return false;
    if (!signed_ok && number < 0.0) return Fail(field, "must not be negative");
    *measure = number;
    return true;
  }

  // The four vectors come all together or not at all. A revolved kind needs all four, and other
  // kinds may leave out all four but not just some.
  bool ReadFrame(const Json& object, const Path& at, Surface* surface) {
    static const char* const kKeys[] = {"origin", "x", "y", "z"};
    std::optional<Vec3>* slots[] = {&surface->origin, &surface->x, &surface->y, &surface->z};
    const Json* values[4];
    bool any = false;
    for (size_t i = 0; i < 4; ++i) {
      values[i] = Find(object, kKeys[i]);
      any = any || values[i] != nullptr;
    }
    bool revolved = IsRevolved(surface->type);
    // With no frame given and a kind that needs none, the frame stays unset.
    if (!revolved && !any) return true;
    for (size_t i = 0; i < 4; ++i) {
      const Path field = at.Field(kKeys[i]);
      if (values[i] == nullptr) return Fail(field, revolved ? "missing" : "missing (origin, x, y and z come together)");
      Vec3 vector{};
      if (!ReadPoint(*values[i], field, &vector)) return false;
      // x, y and z must each be nonzero, while the origin may be the zero point.
      if (i > 0 && vector == Vec3{}) return Fail(field, "must not be the zero vector");
      *slots[i] = vector;
    }
    return true;
  }

  // Builds into its own unique_ptr and hands it to out only when every field has been read.
  bool ReadSurface(const Json& value, const Path& at, std::unique_ptr<Surface>* out) {
    if (!ReadObject(value, at)) return false;
    auto surface = std::make_unique<Surface>();
    const Json* id = Need(value, at, "id");
    if (id == nullptr || !ReadId(*id, at.Field("id"), &surface->id)) return false;
    const Json* kind = Need(value, at, "kind");
    if (kind == nullptr || !ReadCode(*kind, at.Field("kind"), kSurfaceKinds, &surface->type)) return false;
    if (!ReadFrame(value, at, surface.get())) return false;
    int kind_code = surface->type;
    // A cylinder and a torus need a radius, a cone needs an angle and a torus needs a tube; the
    // others are optional wherever given.
    bool has_radius = kind_code == PRO_SRF_CYLINDER || kind_code == PRO_SRF_TORUS;
    if (!ReadMeasure(value, at, "radius", has_radius, false, &surface->radius) ||
        !ReadMeasure(value, at, "angle", kind_code == PRO_SRF_CONE, true, &surface->angle) ||
        !ReadMeasure(value, at, "tube", kind_code == PRO_SRF_TORUS, false, &surface->tube))
      return false;
    if (const Json* curve = Find(value, "curve")) {
      const Path curve_at = at.Field("curve");
      if (!ReadArray(*curve, curve_at)) return false;
      const Json::array_t& points = curve->get_ref<const Json::array_t&>();
      // Set even for an empty list, so the writer writes an empty "curve" back.
      surface->has_curve = true;
      surface->curve.resize(points.size());
      for (size_t i = 0; i < points.size(); ++i)
        if (!ReadPoint(points[i], curve_at.Item(i), &surface->curve[i])) return false;
    }
    if (const Json* range = Find(value, "range")) {
      std::array<double, 4> corners{};
      if (!ReadRange(*range, at.Field("range"), &corners)) return false;
      surface->range = corners;
    }
    if (const Json* orientation = Find(value, "orientation")) {
      // Only the integers 1 and -1 pass; the writer leaves out 1.
      if (!Int32Of(*orientation, &surface->orientation) || (surface->orientation != 1 && surface->orientation != -1))
        return Fail(at.Field("orientation"), "must be 1 or -1");
    }
    if (const Json* shared = Find(value, "shared")) {
      if (!ReadName(*shared, at.Field("shared"), &surface->shared)) return false;
    }
    *out = std::move(surface);
    return true;
  }

  // Always gives false, with the id's field as the place.
  bool IdTaken(const Path& at, int id) { return Fail(at.Field("id"), IdText(id) + " is used twice in the model"); }
  static std::string IdText(int id) { return "id " + std::to_string(id); }

  bool ReadAxis(const Json& value, const Path& at, Model* model, Feature* feature) {
    if (!ReadObject(value, at)) return false;
    int id = 0;
    Vec3 from{}, to{};
    const Json* id_value = Need(value, at, "id");
    if (id_value == nullptr || !ReadId(*id_value, at.Field("id"), &id)) return false;
    const Json* from_value = Need(value, at, "from");
    if (from_value == nullptr || !ReadPoint(*from_value, at.Field("from"), &from)) return false;
    const Json* to_value = Need(value, at, "to");
    if (to_value == nullptr || !ReadPoint(*to_value, at.Field("to"), &to)) return false;
    // A null from add_axis is reported as a repeated id.
    return model->add_axis(*feature, id, from, to) != nullptr || IdTaken(at, id);
  }

  bool ReadFeature(const Json& value, const Path& at, Model* model) {
    if (!ReadObject(value, at)) return false;
    int id = 0, type = 0;
    const Json* id_value = Need(value, at, "id");
    if (id_value == nullptr || !ReadId(*id_value, at.Field("id"), &id)) return false;
    const Json* type_value = Need(value, at, "type");
    if (type_value == nullptr || !ReadCode(*type_value, at.Field("type"), kFeatureTypes, &type)) return false;
    // The feature joins the model before its optional fields are read; a later failure discards
    // the whole store in any case.
    Feature* feature = model->add_feature(id, type);
    if (feature == nullptr) return IdTaken(at, id);
    const Json* placed = Find(value, "model");
    // A component's model is kept by name here and resolved only once every model is read.
    if (type == PRO_FEAT_COMPONENT) {
      if (placed == nullptr) return Fail(at.Field("model"), "missing");
      if (!ReadName(*placed, at.Field("model"), &feature->component_name)) return false;
    } else if (placed != nullptr) {
      return Fail(at.Field("model"), "only a component places a model");
    }
    if (const Json* axes = Find(value, "axes")) {
      const Path axes_at = at.Field("axes");
      if (!ReadArray(*axes, axes_at)) return false;
      const Json::array_t& items = axes->get_ref<const Json::array_t&>();
      feature->axes.reserve(items.size());
      for (size_t i = 0; i < items.size(); ++i)
        if (!ReadAxis(items[i], axes_at.Item(i), model, feature)) return false;
    }
    if (const Json* surface = Find(value, "surface")) {
      // The surface id is checked against the model only after all its lists are read, since
      // surfaces come after features.
      if (!ReadId(*surface, at.Field("surface"), &feature->surface)) return false;
    }
    return true;
  }

  bool ReadQuilt(const Json& value, const Path& at, Model* model) {
    if (!ReadObject(value, at)) return false;
    int id = 0;
    const Json* id_value = Need(value, at, "id");
    if (id_value == nullptr || !ReadId(*id_value, at.Field("id"), &id)) return false;
    const Json* surfaces = Need(value, at, "surfaces");
    const Path surfaces_at = at.Field("surfaces");
    if (surfaces == nullptr || !ReadArray(*surfaces, surfaces_at)) return false;
    Quilt* quilt = model->add_quilt(id);
    // A null from add_quilt is reported as a repeated id.
    if (quilt == nullptr) return IdTaken(at, id);
    const Json::array_t& items = surfaces->get_ref<const Json::array_t&>();
    quilt->surfaces.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      std::unique_ptr<Surface> surface;
      const Path surface_at = surfaces_at.Item(i);
      if (!ReadSurface(items[i], surface_at, &surface)) return false;
      // The id is taken before the move, which empties surface.
      int surface_id = surface->id;
      if (model->add_quilt_surface(*quilt, std::move(surface)) == nullptr) return IdTaken(surface_at, surface_id);
    }
    return true;
  }

  bool ReadGroup(const Json& value, const Path& at, Model* model) {
    if (!ReadObject(value, at)) return false;
    Group group;
    const Json* name = Need(value, at, "name");
    const Path name_at = at.Field("name");
    if (name == nullptr || !ReadName(*name, name_at, &group.name)) return false;
    // Group names are unique within a model.
    if (model->group(group.name) != nullptr) return Fail(name_at, "another group of the model has this name");
    const Json* members = Need(value, at, "features");
    const Path members_at = at.Field("features");
    if (members == nullptr || !ReadArray(*members, members_at)) return false;
    const Json::array_t& items = members->get_ref<const Json::array_t&>();
    group.features.reserve(items.size());
    // A long list would be slow to search for each member in turn.
    std::unordered_set<int> listed;
    for (size_t i = 0; i < items.size(); ++i) {
      const Path member_at = members_at.Item(i);
      int id = 0;
      if (!ReadId(items[i], member_at, &id)) return false;
      // Groups are read after features, so every member must already exist.
      if (model->feature(id) == nullptr) return Fail(member_at, "no feature with " + IdText(id) + " in the model");
      if (const Group* holder = model->group_of(id))
        return Fail(member_at, "feature " + std::to_string(id) + " is already in group " + Quoted(holder->name));
      if (!listed.insert(id).second) return Fail(member_at, "feature " + std::to_string(id) + " is listed twice");
      group.features.push_back(id);
    }
    model->add_group(std::move(group));
    return true;
  }

  // Reads an optional list of the model, item by item, into the model's list
  // of the same items.
  template <class List, class ReadItem>
  bool ReadList(Json& model_value, const char* key, List* into, ReadItem read_item) {
    Json* list = Find(model_value, key);
    if (list == nullptr) return true;
    const Path model_at;
    const Path list_at = model_at.Field(key);
    if (!ReadArray(*list, list_at)) return false;
    Json::array_t& items = list->get_ref<Json::array_t&>();
    // Reserves for the items already held plus the new ones.
    into->reserve(into->size() + items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      if (!read_item(items[i], list_at.Item(i))) return false;
      // Freed while still in the cache, an item costs far less than in one
      // sweep over the whole document at the end.
      items[i] = nullptr;
    }
    return true;
  }

  bool ReadModel(Json& value, const Path& at, ModelStore* store) {
    // Cleared first so that a failure on the name is not prefixed with the previous model's name.
    model_.reset();
    if (!ReadObject(value, at)) return false;
    std::string name;
    const Json* name_value = Need(value, at, "name");
    if (name_value == nullptr || !ReadName(*name_value, at.Field("name"), &name)) return false;
    // From this point on, Fail prefixes the model's name.
    model_ = name;
    // From here on, fields are named within the model.
    const Path model_at;
    int type = 0;
    const Json* type_value = Need(value, model_at, "type");
    if (type_value == nullptr || !ReadCode(*type_value, model_at.Field("type"), kModelTypes, &type)) return false;
    Model* model = store->add(name, type);
    // A null from add is reported as a repeated model name.
    if (model == nullptr) return Fail(model_at.Field("name"), "another model has this name");

    auto feature = [&](const Json& item, const Path& item_at) { return ReadFeature(item, item_at, model); };
    auto surface = [&](const Json& item, const Path& item_at) {
      std::unique_ptr<Surface> read;
      if (!ReadSurface(item, item_at, &read)) return false;
      // The id is taken before the move, for the message.
      int id = read->id;
      return model->add_surface(std::move(read)) != nullptr || IdTaken(item_at, id);
    };
    auto quilt = [&](const Json& item, const Path& item_at) { return ReadQuilt(item, item_at, model); };
    auto group = [&](const Json& item, const Path& item_at) { return ReadGroup(item, item_at, model); };
    // Groups name features, and features name surfaces: read what is named first.
    if (!ReadList(value, "features", &model->features, feature) ||
        !ReadList(value, "surfaces", &model->surfaces, surface) || !ReadList(value, "quilts", &model->quilts, quilt) ||
        !ReadList(value, "groups", &model->groups, group))
      return false;
    const Path features_at = model_at.Field("features");
    // Checked here because surfaces are read after features; 0 means the feature names no surface.
    for (size_t i = 0; i < model->features.size(); ++i) {
      int through = model->features[i]->surface;
      if (through != 0 && model->surface(through) == nullptr)
        return Fail(features_at.Item(i).Field("surface"), "no surface with " + IdText(through) + " in the model");
    }
    return true;
  }

  // Points each component feature at its model in the store, and names the model holding the
  // component in any message.
  bool ComponentsResolve(const ModelStore& store) {
    const Path model_at;
    const Path features_at = model_at.Field("features");
    for (const auto& model : store.models()) {
      for (size_t i = 0; i < model->features.size(); ++i) {
        Feature& feature = *model->features[i];
        if (feature.type != PRO_FEAT_COMPONENT) continue;
        feature.component = store.find(feature.component_name);
        if (feature.component == nullptr) {
          // Set so that the message names the model that holds the component.
          model_ = model->name;
          return Fail(features_at.Item(i).Field("model"),
                      "no model named " + Quoted(feature.component_name) + " in the file");
        }
      }
    }
    return true;
  }

  // A depth-first walk with its own stack, so that components nested
  // thousands deep cannot exhaust the program's.
  bool CyclesCheck(const ModelStore& store) {
    // kOnPath marks the models on the current chain of placements, so meeting one again closes a
    // cycle, while kDone models are not walked again. Each model is walked once.
    enum Mark { kUnseen, kOnPath, kDone };
    std::unordered_map<const Model*, Mark> marks;
    std::vector<Step> path;
    for (const auto& root : store.models()) {
      // operator[] inserts a new model as kUnseen, the zero value.
      if (marks[root.get()] != kUnseen) continue;
      marks[root.get()] = kOnPath;
      path.push_back(Step{root.get(), 0});
      while (!path.empty()) {
        // step must not be used after the push_back below, which can move the stack's storage.
        Step& step = path.back();
        const auto& features = step.model->features;
        while (step.next < features.size() && features[step.next]->component == nullptr) ++step.next;
        if (step.next == features.size()) {
          marks[step.model] = kDone;
          path.pop_back();
          continue;
        }
        // The post-increment leaves next one past the placing feature, and CycleReport reads next
        // - 1.
        const Model* placed = features[step.next++]->component;
        Mark& mark = marks[placed];
        if (mark == kOnPath) return CycleReport(path, placed);
        if (mark == kDone) continue;
        mark = kOnPath;
        path.push_back(Step{placed, 0});
      }
    }
    return true;
  }

  // again is on the path because it was marked kOnPath, so the search for first ends.
  bool CycleReport(const std::vector<Step>& path, const Model* again) {
    size_t first = 0;
    while (path[first].model != again) ++first;
    // A long cycle keeps to one readable line: its ends and its length.
    const size_t kEnd = 3;
    size_t length = path.size() - first;
    // Cycles of up to 7 models are written in full. For 10 models m0..m9 the text is "m0" -> "m1"
    // -> "m2" -> ... -> "m7" -> "m8" -> "m9" -> "m0" (10 models): at i = first+3 the index jumps
    // to size-4, and the loop's ++ resumes at size-3.
    bool elided = length > 2 * kEnd + 1;
    std::string cycle;
    for (size_t i = first; i < path.size(); ++i) {
      if (elided && i == first + kEnd) {
        cycle += "... -> ";
        i = path.size() - kEnd - 1;
        continue;
      }
      cycle += Quoted(path[i].model->name) + " -> ";
    }
    cycle += Quoted(again->name);
    if (elided) cycle += " (" + std::to_string(length) + " models)";
    // The message is placed in the first model of the cycle, at the feature whose component leads
    // to the next model.
    model_ = again->name;
    const Path model_at;
    return Fail(model_at.Field("features").Item(path[first].next - 1).Field("model"),
                "components form a cycle: " + cycle);
  }

  std::string file_;
  std::string* error_;
  std::optional<std::string> model_;  // the model being read, none for the file as a whole
};

// Finds where the parser stopped, for parser messages that do not say.
class StopPlace : public Json::json_sax_t {
 public:
  // Accepts every event and keeps only the byte offset of the first error.
  size_t byte = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(size_t position, const std::string&, const Json::exception&) override {
    byte = position;
    return false;
  }
};

// Strips the library's bracketed tag, and adds a line and column when the message lacks them.
// These come from a second SAX parse that finds the byte where parsing stopped.
std::string ParseProblem(const std::string& text, const Json::exception& failure) {
  std::string what = failure.what();
  // The library's own tag says nothing to a reader of the file.
  size_t tag_end = what.find("] ");
  if (what.compare(0, 1, "[") == 0 && tag_end != std::string::npos) what.erase(0, tag_end + 2);
  // A message that already gives a line is returned as it is.
  if (what.find(" line ") != std::string::npos) return what;
  StopPlace place;
  Json::sax_parse(text, &place);
  // Clamped so that a position past the end still counts within the text.
  size_t end = std::min(place.byte, text.size());
  // For a stop at byte 4 of "{\n  x", the last newline before it is at 1, so the line starts at 2,
  // the line number is 2 and the column is 4-2 = 2.
  size_t line_start = text.rfind('\n', end == 0 ? 0 : end - 1);
  // A stop at byte 0, or one with no newline before it, lies on the first line.
  line_start = line_start == std::string::npos || end == 0 ? 0 : line_start + 1;
  size_t line = 1;
  for (size_t i = 0; i < line_start; ++i) line += text[i] == '\n';
  return what + " at line " + std::to_string(line) + ", column " + std::to_string(end - line_start);
}

OrderedJson PointJson(const Vec3& point) { return OrderedJson::array({point[0], point[1], point[2]}); }

template <size_t N>
OrderedJson CodeJson(int code, const TypeName (&names)[N]) {
  // Codes with no name in the table are written as plain integers, which the reader also accepts.
  const char* name = NameOf(code, names);
  return name != nullptr ? OrderedJson(name) : OrderedJson(code);
}

// Uses the reader's keys and writes each optional field only when it is set.
OrderedJson SurfaceJson(const Surface& surface) {
  OrderedJson out = OrderedJson::object();
  out["id"] = surface.id;
  out["kind"] = CodeJson(surface.type, kSurfaceKinds);
  if (surface.origin) out["origin"] = PointJson(*surface.origin);
  if (surface.x) out["x"] = PointJson(*surface.x);
  if (surface.y) out["y"] = PointJson(*surface.y);
  if (surface.z) out["z"] = PointJson(*surface.z);
  if (surface.radius) out["radius"] = *surface.radius;
  if (surface.angle) out["angle"] = *surface.angle;
  if (surface.tube) out["tube"] = *surface.tube;
  if (surface.has_curve) {
    OrderedJson curve = OrderedJson::array();
    for (const Vec3& point : surface.curve) curve.push_back(PointJson(point));
    out["curve"] = std::move(curve);
  }
  if (surface.range) {
    const auto& range = *surface.range;
    out["range"] =
        OrderedJson::array({OrderedJson::array({range[0], range[1]}), OrderedJson::array({range[2], range[3]})});
  }
  if (surface.orientation != 1) out["orientation"] = surface.orientation;
  if (!surface.shared.empty()) out["shared"] = surface.shared;
  return out;
}

OrderedJson FeatureJson(const Feature& feature) {
  OrderedJson out = OrderedJson::object();
  out["id"] = feature.id;
  out["type"] = CodeJson(feature.type, kFeatureTypes);
  // The resolved model's name is written when there is one, else the name as read.
  if (feature.type == PRO_FEAT_COMPONENT)
    out["model"] = feature.component != nullptr ? feature.component->name : feature.component_name;
  if (!feature.axes.empty()) {
    OrderedJson axes = OrderedJson::array();
    for (const auto& axis : feature.axes)
      axes.push_back(OrderedJson{{"id", axis->id}, {"from", PointJson(axis->from)}, {"to", PointJson(axis->to)}});
    out["axes"] = std::move(axes);
  }
  if (feature.surface != 0) out["surface"] = feature.surface;
  return out;
}

template <class List, class ToJson>
void ListPut(OrderedJson* object, const char* key, const List& list, ToJson to_json) {
  // An empty list is left out rather than written as [].
  if (list.empty()) return;
  OrderedJson items = OrderedJson::array();
  for (const auto& item : list) items.push_back(to_json(item));
  (*object)[key] = std::move(items);
}

OrderedJson ModelJson(const Model& model) {
  OrderedJson out = OrderedJson::object();
  out["name"] = model.name;
  out["type"] = CodeJson(model.type, kModelTypes);
  ListPut(&out, "features", model.features, [](const auto& feature) { return FeatureJson(*feature); });
  ListPut(&out, "surfaces", model.surfaces, [](const auto& surface) { return SurfaceJson(*surface); });
  ListPut(&out, "quilts", model.quilts, [](const auto& quilt) {
    OrderedJson surfaces = OrderedJson::array();
    for (const auto& surface : quilt->surfaces) surfaces.push_back(SurfaceJson(*surface));
    return OrderedJson{{"id", quilt->id}, {"surfaces", std::move(surfaces)}};
  });
  ListPut(&out, "groups", model.groups, [](const Group& group) {
    return OrderedJson{{"name", group.name}, {"features", group.features}};
  });
  return out;
}

// The text of a value on one line, with a space after each separator.
std::string Flat(const OrderedJson& value) {
  // Joins items with ", " and keys with ": "; scalars and strings go through dump, which replaces
  // invalid UTF-8.
  if (!value.is_structured()) return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  bool object = value.is_object();
  std::string text = object ? "{" : "[";
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it != value.begin()) text += ", ";
    // Each key is dumped as a JSON string, so it is quoted and escaped.
    if (object) text += Flat(OrderedJson(it.key())) + ": ";
    text += Flat(*it);
  }
  return text + (object ? "}" : "]");
}

// A value on one line where it fits, else one member to a line.
void Pretty(const OrderedJson& value, size_t indent, size_t column, std::string* out) {
  // A value goes on one line when its column plus its flat width is at most 120; scalars and empty
  // containers always do.
  const size_t kWidth = 120;
  std::string flat = Flat(value);
  if (!value.is_structured() || value.empty() || column + flat.size() <= kWidth) {
    *out += flat;
    return;
  }
  bool object = value.is_object();
  *out += object ? "{" : "[";
  for (auto it = value.begin(); it != value.end(); ++it) {
    *out += it == value.begin() ? "\n" : ",\n";
    out->append(indent + 2, ' ');
    // A member's start column counts its indent and its key, e.g. indent 2 plus `"name": ` gives
    // column 10, so nested values wrap against the column where they actually begin.
    size_t start = indent + 2;
    if (object) {
      std::string key = Flat(OrderedJson(it.key())) + ": ";
      *out += key;
      start += key.size();
    }
    Pretty(*it, indent + 2, start, out);
  }
  *out += "\n";
  out->append(indent, ' ');
  *out += object ? "}" : "]";
}

// errno must be read right after the failing call, before anything else can change it.
std::string SystemError() { return std::strerror(errno); }

}  // namespace

bool ModelTextRead(const std::string& text, const std::string& file_label, ModelStore& store, std::string* error) {
  std::string ignored;
  // A null error sends messages to a local string that is then dropped.
  if (error == nullptr) error = &ignored;
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& failure) {
    *error = file_label + ": not JSON: " + ParseProblem(text, failure);
    return false;
  }
  ModelStore loaded;
  // The caller's store is replaced only after a full successful read, and is left unchanged on any
  // failure.
  if (!Reader(file_label, error).File(root, &loaded)) return false;
  store = std::move(loaded);
  return true;
}

bool ModelFileRead(const std::string& path, ModelStore& store, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  // Binary mode, so the bytes reach the parser unchanged.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = path + ": cannot be read: " + SystemError();
    return false;
  }
  std::string text;
  // Room for the whole text at once: growing a large text step by step
  // costs more than reading it.
  std::error_code size_error;
  uintmax_t size = std::filesystem::file_size(path, size_error);
  // If the size cannot be found, the reserve is skipped and reading goes on.
  if (!size_error) text.reserve(size);
  char buffer[1 << 16];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  // fread giving 0 means either end of file or an error; ferror tells which.
  bool failed = std::ferror(file) != 0;
  // The reason is taken before fclose, which may change errno.
  std::string why = failed ? SystemError() : std::string();
  std::fclose(file);
  if (failed) {
    *error = path + ": cannot be read: " + why;
    return false;
  }
  return ModelTextRead(text, path, store, error);
}

void ModelFileWrite(const ModelStore& store, std::string* text) {
  OrderedJson root = OrderedJson::object();
  // current is written only if it belongs to this store.
  if (store.current != nullptr && store.holds(store.current)) root["current"] = store.current->name;
  OrderedJson models = OrderedJson::array();
  for (const auto& model : store.models()) models.push_back(ModelJson(*model));
  root["models"] = std::move(models);
  text->clear();
  Pretty(root, 0, 0, text);
  *text += "\n";
}

bool ModelFileSave(const ModelStore& store, const std::string& path, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::string text;
  ModelFileWrite(store, &text);
  // A failed write must not cost the file already there, which may be the
  // file the models were read from.
  std::string partial = path + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) {
    *error = path + ": cannot be written: " + SystemError();
    return false;
  }
  // A short write counts as a failure.
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  std::string why = written ? std::string() : SystemError();
  // A failure to close also fails the save, but only replaces the reason when the writes
  // themselves succeeded, so the first error is kept.
  if (std::fclose(file) != 0 && written) {
    written = false;
    why = SystemError();
  }
  std::error_code renamed;
  // rename replaces an existing file at path, so the old file stays until the new text is
  // complete.
  if (written) std::filesystem::rename(partial, path, renamed);
  if (!written || renamed) {
    // On any failure the ".partial" file is removed and the target is left as it was.
    std::remove(partial.c_str());
    *error = path + ": cannot be written: " + (written ? renamed.message() : why);
    return false;
  }
  return true;
}

}  // namespace standin
