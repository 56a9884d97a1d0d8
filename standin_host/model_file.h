// Model files: every model of a run, and the current one, as JSON.
//
// A read either loads the whole file or changes nothing: the models are built
// aside and take the store's place only once all of them are sound, so a bad
// file can never lead to a partial pick. A failed read gives one line in
// *error, of the form
//   FILE: FIELD: PROBLEM                    (the file as a whole)
//   FILE: model "NAME": FIELD: PROBLEM      (one model)
// where FIELD is a path such as surfaces[2].radius, e.g.
//   models.json: model "shaft": surfaces[2].radius: must not be negative
// A model whose name cannot be read is named by its place: models[3].name.
#ifndef STANDIN_HOST_MODEL_FILE_H
#define STANDIN_HOST_MODEL_FILE_H

#include <string>

#include "model_store.h"

namespace standin {

// Reads the model file at path. On success the store holds the file's models,
// in file order, and nothing else, components are resolved and the current
// model is set; on failure the store is as it was.
bool ModelFileRead(const std::string& path, ModelStore& store, std::string* error);

// The same, from the file's text; file_label stands for the file in messages.
bool ModelTextRead(const std::string& text, const std::string& file_label, ModelStore& store, std::string* error);

// The store as model file text, which reads back to the same models. Empty
// lists, absent optional fields and the default orientation are left out.
void ModelFileWrite(const ModelStore& store, std::string* text);

// Writes the store to the file at path, replacing it only once the new text
// is complete; false, with *error naming the file, when it cannot be written.
bool ModelFileSave(const ModelStore& store, const std::string& path, std::string* error);

}  // namespace standin

#endif
