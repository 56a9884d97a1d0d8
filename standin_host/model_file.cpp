#include "model_file.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <utility>

namespace standin {
namespace {

using Json = nlohmann::json;
// Written files keep their fields in a fixed, readable order.
using OrderedJson = nlohmann::ordered_json;

struct TypeName {
  const char* name;
  int code;
};

const TypeName kModelTypes[] = {{"assembly", PRO_MDL_ASSEMBLY}, {"part", PRO_MDL_PART}};
const TypeName kFeatureTypes[] = {{"component", PRO_FEAT_COMPONENT}, {"datum_axis", PRO_FEAT_DATUM_AXIS}};
const TypeName kSurfaceKinds[] = {{"plane", PRO_SRF_PLANE},
                                  {"cylinder", PRO_SRF_CYLINDER},
                                  {"cone", PRO_SRF_CONE},
                                  {"torus", PRO_SRF_TORUS},
                                  {"revolution", PRO_SRF_REVOLVED}};

template <size_t N>
const char* NameOf(int code, const TypeName (&names)[N]) {
  for (const TypeName& name : names)
    if (name.code == code) return name.name;
  return nullptr;
}

// A name in a message: quoted, with anything that would break the line escaped.
std::string Quoted(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Field(const std::string& at, const char* key) { return at.empty() ? std::string(key) : at + "." + key; }
std::string Item(const std::string& at, size_t index) { return at + "[" + std::to_string(index) + "]"; }

const Json* Find(const Json& object, const char* key) {
  auto found = object.find(key);
  return found == object.end() ? nullptr : &*found;
}

// An integer that fits in 32 bits; a number written with a fraction or an
// exponent is not one.
bool Int32Of(const Json& value, int* out) {
  if (value.is_number_unsigned()) {
    uint64_t number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    *out = static_cast<int>(number);
    return true;
  }
  if (value.is_number_integer()) {
    int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) return false;
    *out = static_cast<int>(number);
    return true;
  }
  return false;
}

bool IsRevolved(int kind) {
  return kind == PRO_SRF_CYLINDER || kind == PRO_SRF_CONE || kind == PRO_SRF_TORUS || kind == PRO_SRF_REVOLVED;
}

// Reads the parsed file into a store. Each Read* gives false after setting
// the read's one message.
class Reader {
 public:
  Reader(const std::string& file, std::string* error) : file_(file), error_(error) {}

  bool File(const Json& root, ModelStore* store) {
    if (!root.is_object()) return Fail("", "must be a JSON object holding \"models\"");
    const Json* models = Need(root, "", "models");
    if (models == nullptr || !ReadArray(*models, "models")) return false;
    for (size_t i = 0; i < models->size(); ++i)
      if (!ReadModel((*models)[i], Item("models", i), store)) return false;
    scope_.clear();
    if (const Json* current = Find(root, "current")) {
      std::string name;
      if (!ReadName(*current, "current", &name)) return false;
      store->current = store->find(name);
      if (store->current == nullptr) return Fail("current", "no model named " + Quoted(name) + " in the file");
    }
    return ComponentsResolve(*store) && CyclesCheck(*store);
  }

 private:
  struct Step {
    const Model* model;
    size_t next;  // the next feature to follow
  };

  bool Fail(const std::string& field, const std::string& problem) {
    *error_ = file_ + ": " + scope_ + (field.empty() ? std::string() : field + ": ") + problem;
    return false;
  }

  const Json* Need(const Json& object, const std::string& at, const char* key) {
    const Json* value = Find(object, key);
    if (value == nullptr) Fail(Field(at, key), "missing");
    return value;
  }

  bool ReadObject(const Json& value, const std::string& at) {
    return value.is_object() || Fail(at, "must be an object");
  }
  bool ReadArray(const Json& value, const std::string& at) { return value.is_array() || Fail(at, "must be an array"); }

  bool ReadName(const Json& value, const std::string& at, std::string* text) {
    if (!value.is_string()) return Fail(at, "must be a string");
    *text = value.get<std::string>();
    return !text->empty() || Fail(at, "must not be empty");
  }

  bool ReadId(const Json& value, const std::string& at, int* id) {
    return (Int32Of(value, id) && *id > 0) || Fail(at, "must be a positive 32-bit integer");
  }

  template <size_t N>
  bool ReadCode(const Json& value, const std::string& at, const TypeName (&names)[N], int* code) {
    if (value.is_string()) {
      for (const TypeName& name : names) {
        if (value.get_ref<const std::string&>() != name.name) continue;
        *code = name.code;
        return true;
      }
    } else if (Int32Of(value, code)) {
      return true;
    }
    std::string choices;
    for (const TypeName& name : names) choices += Quoted(name.name) + ", ";
    return Fail(at, "must be one of " + choices + "or a 32-bit integer type code");
  }

  bool ReadNumber(const Json& value, const std::string& at, double* number) {
    if (!value.is_number()) return Fail(at, "must be a number");
    *number = value.get<double>();
    return std::isfinite(*number) || Fail(at, "must be a finite number");
  }

  bool ReadPoint(const Json& value, const std::string& at, Vec3* point) {
    if (!value.is_array() || value.size() != 3) return Fail(at, "must be an array of 3 numbers");
    for (size_t i = 0; i < 3; ++i)
      if (!ReadNumber(value[i], Item(at, i), &(*point)[i])) return false;
    return true;
  }

  bool ReadRange(const Json& value, const std::string& at, std::array<double, 4>* range) {
    if (!value.is_array() || value.size() != 2) return Fail(at, "must be [[u0, v0], [u1, v1]]");
    for (size_t i = 0; i < 2; ++i) {
      const Json& pair = value[i];
      std::string pair_at = Item(at, i);
      if (!pair.is_array() || pair.size() != 2) return Fail(pair_at, "must be an array of 2 numbers");
      for (size_t j = 0; j < 2; ++j)
        if (!ReadNumber(pair[j], Item(pair_at, j), &(*range)[2 * i + j])) return false;
    }
    return true;
  }

  // An optional number; a radius and a tube cannot be negative.
  bool ReadMeasure(const Json& object, const std::string& at, const char* key, bool required, bool signed_ok,
                   std::optional<double>* measure) {
    const Json* value = Find(object, key);
    if (value == nullptr) return !required || Fail(Field(at, key), "missing");
    double number = 0.0;
    if (!ReadNumber(*value, Field(at, key), &number)) return false;
    if (!signed_ok && number < 0.0) return Fail(Field(at, key), "must not be negative");
    *measure = number;
    return true;
  }

  bool ReadFrame(const Json& object, const std::string& at, Surface* surface) {
    static const char* const kKeys[] = {"origin", "x", "y", "z"};
    std::optional<Vec3>* slots[] = {&surface->origin, &surface->x, &surface->y, &surface->z};
    bool revolved = IsRevolved(surface->type);
    bool any = false;
    for (const char* key : kKeys) any = any || Find(object, key) != nullptr;
    if (!revolved && !any) return true;
    for (size_t i = 0; i < 4; ++i) {
      std::string field = Field(at, kKeys[i]);
      const Json* value = Find(object, kKeys[i]);
      if (value == nullptr) return Fail(field, revolved ? "missing" : "missing (origin, x, y and z come together)");
      Vec3 vector{};
      if (!ReadPoint(*value, field, &vector)) return false;
      if (i > 0 && vector == Vec3{}) return Fail(field, "must not be the zero vector");
      *slots[i] = vector;
    }
    return true;
  }

  bool ReadSurface(const Json& value, const std::string& at, std::unique_ptr<Surface>* out) {
    if (!ReadObject(value, at)) return false;
    auto surface = std::make_unique<Surface>();
    const Json* id = Need(value, at, "id");
    if (id == nullptr || !ReadId(*id, Field(at, "id"), &surface->id)) return false;
    const Json* kind = Need(value, at, "kind");
    if (kind == nullptr || !ReadCode(*kind, Field(at, "kind"), kSurfaceKinds, &surface->type)) return false;
    if (!ReadFrame(value, at, surface.get())) return false;
    int kind_code = surface->type;
    bool has_radius = kind_code == PRO_SRF_CYLINDER || kind_code == PRO_SRF_TORUS;
    if (!ReadMeasure(value, at, "radius", has_radius, false, &surface->radius) ||
        !ReadMeasure(value, at, "angle", kind_code == PRO_SRF_CONE, true, &surface->angle) ||
        !ReadMeasure(value, at, "tube", kind_code == PRO_SRF_TORUS, false, &surface->tube))
      return false;
    if (const Json* curve = Find(value, "curve")) {
      if (!ReadArray(*curve, Field(at, "curve"))) return false;
      surface->has_curve = true;
      surface->curve.resize(curve->size());
      for (size_t i = 0; i < curve->size(); ++i)
        if (!ReadPoint((*curve)[i], Item(Field(at, "curve"), i), &surface->curve[i])) return false;
    }
    if (const Json* range = Find(value, "range")) {
      std::array<double, 4> corners{};
      if (!ReadRange(*range, Field(at, "range"), &corners)) return false;
      surface->range = corners;
    }
    if (const Json* orientation = Find(value, "orientation")) {
      if (!Int32Of(*orientation, &surface->orientation) || (surface->orientation != 1 && surface->orientation != -1))
        return Fail(Field(at, "orientation"), "must be 1 or -1");
    }
    if (const Json* shared = Find(value, "shared")) {
      if (!ReadName(*shared, Field(at, "shared"), &surface->shared)) return false;
    }
    *out = std::move(surface);
    return true;
  }

  bool IdTaken(const std::string& at, int id) {
    return Fail(Field(at, "id"), IdText(id) + " is used twice in the model");
  }
  static std::string IdText(int id) { return "id " + std::to_string(id); }

  bool ReadAxis(const Json& value, const std::string& at, Model* model, Feature* feature) {
    if (!ReadObject(value, at)) return false;
    int id = 0;
    Vec3 from{}, to{};
    const Json* id_value = Need(value, at, "id");
    if (id_value == nullptr || !ReadId(*id_value, Field(at, "id"), &id)) return false;
    const Json* from_value = Need(value, at, "from");
    if (from_value == nullptr || !ReadPoint(*from_value, Field(at, "from"), &from)) return false;
    const Json* to_value = Need(value, at, "to");
    if (to_value == nullptr || !ReadPoint(*to_value, Field(at, "to"), &to)) return false;
    return model->add_axis(*feature, id, from, to) != nullptr || IdTaken(at, id);
  }

  bool ReadFeature(const Json& value, const std::string& at, Model* model) {
    if (!ReadObject(value, at)) return false;
    int id = 0, type = 0;
    const Json* id_value = Need(value, at, "id");
    if (id_value == nullptr || !ReadId(*id_value, Field(at, "id"), &id)) return false;
    const Json* type_value = Need(value, at, "type");
    if (type_value == nullptr || !ReadCode(*type_value, Field(at, "type"), kFeatureTypes, &type)) return false;
    Feature* feature = model->add_feature(id, type);
    if (feature == nullptr) return IdTaken(at, id);
    const Json* placed = Find(value, "model");
    if (type == PRO_FEAT_COMPONENT) {
      if (placed == nullptr) return Fail(Field(at, "model"), "missing");
      if (!ReadName(*placed, Field(at, "model"), &feature->component_name)) return false;
    } else if (placed != nullptr) {
      return Fail(Field(at, "model"), "only a component places a model");
    }
    if (const Json* axes = Find(value, "axes")) {
      std::string axes_at = Field(at, "axes");
      if (!ReadArray(*axes, axes_at)) return false;
      for (size_t i = 0; i < axes->size(); ++i)
        if (!ReadAxis((*axes)[i], Item(axes_at, i), model, feature)) return false;
    }
    if (const Json* surface = Find(value, "surface")) {
      if (!ReadId(*surface, Field(at, "surface"), &feature->surface)) return false;
    }
    return true;
  }

  bool ReadQuilt(const Json& value, const std::string& at, Model* model) {
    if (!ReadObject(value, at)) return false;
    int id = 0;
    const Json* id_value = Need(value, at, "id");
    if (id_value == nullptr || !ReadId(*id_value, Field(at, "id"), &id)) return false;
    const Json* surfaces = Need(value, at, "surfaces");
    std::string surfaces_at = Field(at, "surfaces");
    if (surfaces == nullptr || !ReadArray(*surfaces, surfaces_at)) return false;
    Quilt* quilt = model->add_quilt(id);
    if (quilt == nullptr) return IdTaken(at, id);
    for (size_t i = 0; i < surfaces->size(); ++i) {
      std::unique_ptr<Surface> surface;
      std::string surface_at = Item(surfaces_at, i);
      if (!ReadSurface((*surfaces)[i], surface_at, &surface)) return false;
      int surface_id = surface->id;
      if (model->add_quilt_surface(*quilt, std::move(surface)) == nullptr) return IdTaken(surface_at, surface_id);
    }
    return true;
  }

  bool ReadGroup(const Json& value, const std::string& at, Model* model) {
    if (!ReadObject(value, at)) return false;
    Group group;
    const Json* name = Need(value, at, "name");
    if (name == nullptr || !ReadName(*name, Field(at, "name"), &group.name)) return false;
    if (model->group(group.name) != nullptr) return Fail(Field(at, "name"), "another group of the model has this name");
    const Json* members = Need(value, at, "features");
    std::string members_at = Field(at, "features");
    if (members == nullptr || !ReadArray(*members, members_at)) return false;
    for (size_t i = 0; i < members->size(); ++i) {
      std::string member_at = Item(members_at, i);
      int id = 0;
      if (!ReadId((*members)[i], member_at, &id)) return false;
      if (model->feature(id) == nullptr) return Fail(member_at, "no feature with " + IdText(id) + " in the model");
      if (const Group* holder = model->group_of(id))
        return Fail(member_at, "feature " + std::to_string(id) + " is already in group " + Quoted(holder->name));
      for (int member : group.features)
        if (member == id) return Fail(member_at, "feature " + std::to_string(id) + " is listed twice");
      group.features.push_back(id);
    }
    model->add_group(std::move(group));
    return true;
  }

  // Reads an optional list of the model, item by item.
  template <class ReadItem>
  bool ReadList(const Json& model_value, const char* key, ReadItem read_item) {
    const Json* list = Find(model_value, key);
    if (list == nullptr) return true;
    if (!ReadArray(*list, key)) return false;
    for (size_t i = 0; i < list->size(); ++i)
      if (!read_item((*list)[i], Item(key, i))) return false;
    return true;
  }

  bool ReadModel(const Json& value, const std::string& at, ModelStore* store) {
    scope_.clear();
    if (!ReadObject(value, at)) return false;
    std::string name;
    const Json* name_value = Need(value, at, "name");
    if (name_value == nullptr || !ReadName(*name_value, Field(at, "name"), &name)) return false;
    scope_ = "model " + Quoted(name) + ": ";
    int type = 0;
    const Json* type_value = Need(value, "", "type");
    if (type_value == nullptr || !ReadCode(*type_value, "type", kModelTypes, &type)) return false;
    Model* model = store->add(name, type);
    if (model == nullptr) return Fail("name", "another model has this name");

    auto feature = [&](const Json& item, const std::string& item_at) { return ReadFeature(item, item_at, model); };
    auto surface = [&](const Json& item, const std::string& item_at) {
      std::unique_ptr<Surface> read;
      if (!ReadSurface(item, item_at, &read)) return false;
      int id = read->id;
      return model->add_surface(std::move(read)) != nullptr || IdTaken(item_at, id);
    };
    auto quilt = [&](const Json& item, const std::string& item_at) { return ReadQuilt(item, item_at, model); };
    auto group = [&](const Json& item, const std::string& item_at) { return ReadGroup(item, item_at, model); };
    // Groups name features, and features name surfaces: read what is named first.
    if (!ReadList(value, "features", feature) || !ReadList(value, "surfaces", surface) ||
        !ReadList(value, "quilts", quilt) || !ReadList(value, "groups", group))
      return false;
    for (size_t i = 0; i < model->features.size(); ++i) {
      int through = model->features[i]->surface;
      if (through != 0 && model->surface(through) == nullptr)
        return Fail(Field(Item("features", i), "surface"), "no surface with " + IdText(through) + " in the model");
    }
    return true;
  }

  bool ComponentsResolve(const ModelStore& store) {
    for (const auto& model : store.models()) {
      for (size_t i = 0; i < model->features.size(); ++i) {
        Feature& feature = *model->features[i];
        if (feature.type != PRO_FEAT_COMPONENT) continue;
        feature.component = store.find(feature.component_name);
        if (feature.component == nullptr) {
          scope_ = "model " + Quoted(model->name) + ": ";
          return Fail(Field(Item("features", i), "model"),
                      "no model named " + Quoted(feature.component_name) + " in the file");
        }
      }
    }
    return true;
  }

  // A depth-first walk with its own stack, so that components nested
  // thousands deep cannot exhaust the program's.
  bool CyclesCheck(const ModelStore& store) {
    enum Mark { kUnseen, kOnPath, kDone };
    std::unordered_map<const Model*, Mark> marks;
    std::vector<Step> path;
    for (const auto& root : store.models()) {
      if (marks[root.get()] != kUnseen) continue;
      marks[root.get()] = kOnPath;
      path.push_back(Step{root.get(), 0});
      while (!path.empty()) {
        Step& step = path.back();
        const auto& features = step.model->features;
        while (step.next < features.size() && features[step.next]->component == nullptr) ++step.next;
        if (step.next == features.size()) {
          marks[step.model] = kDone;
          path.pop_back();
          continue;
        }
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

  bool CycleReport(const std::vector<Step>& path, const Model* again) {
    size_t first = 0;
    while (path[first].model != again) ++first;
    // A long cycle keeps to one readable line: its ends and its length.
    const size_t kEnd = 3;
    size_t length = path.size() - first;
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
    scope_ = "model " + Quoted(again->name) + ": ";
    return Fail(Field(Item("features", path[first].next - 1), "model"), "components form a cycle: " + cycle);
  }

  std::string file_;
  std::string* error_;
  std::string scope_;  // names the model being read, empty for the file as a whole
};

// Finds where the parser stopped, for parser messages that do not say.
class StopPlace : public Json::json_sax_t {
 public:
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

std::string ParseProblem(const std::string& text, const Json::exception& failure) {
  std::string what = failure.what();
  // The library's own tag says nothing to a reader of the file.
  size_t tag_end = what.find("] ");
  if (what.compare(0, 1, "[") == 0 && tag_end != std::string::npos) what.erase(0, tag_end + 2);
  if (what.find(" line ") != std::string::npos) return what;
  StopPlace place;
  Json::sax_parse(text, &place);
  size_t end = std::min(place.byte, text.size());
  size_t line_start = text.rfind('\n', end == 0 ? 0 : end - 1);
  line_start = line_start == std::string::npos || end == 0 ? 0 : line_start + 1;
  size_t line = 1;
  for (size_t i = 0; i < line_start; ++i) line += text[i] == '\n';
  return what + " at line " + std::to_string(line) + ", column " + std::to_string(end - line_start);
}

OrderedJson PointJson(const Vec3& point) { return OrderedJson::array({point[0], point[1], point[2]}); }

template <size_t N>
OrderedJson CodeJson(int code, const TypeName (&names)[N]) {
  const char* name = NameOf(code, names);
  return name != nullptr ? OrderedJson(name) : OrderedJson(code);
}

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
  if (!value.is_structured()) return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  bool object = value.is_object();
  std::string text = object ? "{" : "[";
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it != value.begin()) text += ", ";
    if (object) text += Flat(OrderedJson(it.key())) + ": ";
    text += Flat(*it);
  }
  return text + (object ? "}" : "]");
}

// A value on one line where it fits, else one member to a line.
void Pretty(const OrderedJson& value, size_t indent, size_t column, std::string* out) {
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

std::string SystemError() { return std::strerror(errno); }

}  // namespace

bool ModelTextRead(const std::string& text, const std::string& file_label, ModelStore& store, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& failure) {
    *error = file_label + ": not JSON: " + ParseProblem(text, failure);
    return false;
  }
  ModelStore loaded;
  if (!Reader(file_label, error).File(root, &loaded)) return false;
  store = std::move(loaded);
  return true;
}

bool ModelFileRead(const std::string& path, ModelStore& store, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *error = path + ": cannot be read: " + SystemError();
    return false;
  }
  std::string text;
  char buffer[1 << 16];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  bool failed = std::ferror(file) != 0;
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
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  std::string why = written ? std::string() : SystemError();
  if (std::fclose(file) != 0 && written) {
    written = false;
    why = SystemError();
  }
  std::error_code renamed;
  if (written) std::filesystem::rename(partial, path, renamed);
  if (!written || renamed) {
    std::remove(partial.c_str());
    *error = path + ": cannot be written: " + (written ? renamed.message() : why);
    return false;
  }
  return true;
}

}  // namespace standin
