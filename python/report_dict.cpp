// A report as a Python dict, made with the C API and keys interned once: a
// scan converts every report while the readers go on without the lock.
#include "python/report_dict.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "report/path_text.h"

namespace wksnames::python {
namespace {

/// Owns a new reference until it is handed on.
class Ref {
 public:
  explicit Ref(PyObject* object) : object_(object) {
    if (object_ == nullptr) throw Failed{};
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Py_XDECREF(object_); }
  PyObject* get() const { return object_; }
  PyObject* release() { return std::exchange(object_, nullptr); }

  /// A Python error is set.
  struct Failed {};

 private:
  PyObject* object_;
};

PyObject* Key(const char* key) {
  PyObject* interned = PyUnicode_InternFromString(key);
  if (interned == nullptr) throw Ref::Failed{};
  return interned;
}

/// The keys, made once and never freed, like the interpreter's own interned strings.
struct Keys {
  PyObject* file = Key("file");
  PyObject* file_bytes = Key("file_bytes");
  PyObject* size = Key("size");
  PyObject* format = Key("format");
  PyObject* version = Key("version");
  PyObject* product = Key("product");
  PyObject* puid = Key("puid");
  PyObject* mime = Key("mime");
  PyObject* extension_mismatch = Key("extension_mismatch");
  PyObject* names = Key("names");
  PyObject* name = Key("name");
  PyObject* first = Key("first");
  PyObject* last = Key("last");
  PyObject* cells = Key("cells");
  PyObject* cells_truncated = Key("cells_truncated");
  PyObject* used_by = Key("used_by");
  PyObject* cell = Key("cell");
  PyObject* value = Key("value");
  PyObject* date = Key("date");
  PyObject* time = Key("time");
  PyObject* formula = Key("formula");
  PyObject* sheets = Key("sheets");
  PyObject* outcome = Key("outcome");
  PyObject* problem = Key("problem");
  PyObject* kind = Key("kind");
  PyObject* offset = Key("offset");
  PyObject* message = Key("message");
  PyObject* error = Key("error");
  PyObject* warnings = Key("warnings");
  PyObject* warnings_not_listed = Key("warnings_not_listed");
  PyObject* sha256 = Key("sha256");
  PyObject* md5 = Key("md5");
};

const Keys& TheKeys() {
  static const Keys keys;
  return keys;
}

PyObject* Text(std::string_view text) {
  // The report's texts are UTF-8; a stray byte would be the reader's fault, and shows as U+FFFD.
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
}

/// A word or a table's text that most reports repeat (a format, a product, an
/// outcome): made once, then shared, as the interpreter shares interned strings.
PyObject* Word(std::string_view text) {
  static std::unordered_map<std::string, PyObject*> words;
  const auto found = words.find(std::string(text));
  if (found != words.end()) return Py_NewRef(found->second);
  PyObject* word = Text(text);
  // A file's own texts are few per kind; the table stops growing at a size no table reaches.
  if (word != nullptr && words.size() < 4096) words.emplace(text, Py_NewRef(word));
  return word;
}

PyObject* None() { return Py_NewRef(Py_None); }

PyObject* TextOrNone(const std::optional<std::string>& text) { return text ? Text(*text) : None(); }
PyObject* WordOrNone(const std::optional<std::string>& text) { return text ? Word(*text) : None(); }

/// Sets `key` to `value`, a new reference that the dict takes over.
void Set(PyObject* dict, PyObject* key, PyObject* value) {
  Ref held(value);
  if (PyDict_SetItem(dict, key, held.get()) < 0) throw Ref::Failed{};
}

PyObject* NoticeDict(const Notice& notice) {
  const Keys& keys = TheKeys();
  Ref dict(PyDict_New());
  Set(dict.get(), keys.kind, Word(notice.kind));
  if (notice.offset) Set(dict.get(), keys.offset, PyLong_FromUnsignedLongLong(*notice.offset));
  Set(dict.get(), keys.message, Text(notice.message));
  return dict.release();
}

/// A number as json.loads makes it of the JSON writer's text: an int for a
/// whole number that a double holds exactly, a float otherwise.
PyObject* Number(double number) {
  if (std::abs(number) < 9007199254740992.0 && number == std::trunc(number)) {
    return PyLong_FromLongLong(static_cast<long long>(number));
  }
  return PyFloat_FromDouble(number);
}

PyObject* CellDict(const Cell& cell) {
  const Keys& keys = TheKeys();
  Ref dict(PyDict_New());
  Set(dict.get(), keys.cell, Text(cell.cell));
  if (const double* number = std::get_if<double>(&cell.value)) {
    Set(dict.get(), keys.value, Number(*number));
  } else if (const std::string* text = std::get_if<std::string>(&cell.value)) {
    Set(dict.get(), keys.value, Text(*text));
  } else {
    Set(dict.get(), keys.error, Word(std::get<CellError>(cell.value) == CellError::Err ? "ERR" : "NA"));
  }
  const std::pair<PyObject*, const std::optional<std::string>*> optional[] = {
      {keys.format, &cell.format}, {keys.date, &cell.date}, {keys.time, &cell.time}, {keys.formula, &cell.formula}};
  for (const auto& [key, text] : optional) {
    if (*text) Set(dict.get(), key, key == keys.format ? Word(**text) : Text(**text));
  }
  return dict.release();
}

template <typename Item, typename Make>
PyObject* List(const std::vector<Item>& items, Make make) {
  Ref list(PyList_New(static_cast<Py_ssize_t>(items.size())));
  for (std::size_t i = 0; i < items.size(); ++i)
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), make(items[i]));
  return list.release();
}

PyObject* NamesList(const std::vector<Name>& names) {
  const Keys& keys = TheKeys();
  Ref list(PyList_New(static_cast<Py_ssize_t>(names.size())));
  for (std::size_t i = 0; i < names.size(); ++i) {
    Ref dict(PyDict_New());
    Set(dict.get(), keys.name, Text(names[i].name));
    Set(dict.get(), keys.first, TextOrNone(names[i].first));
    Set(dict.get(), keys.last, TextOrNone(names[i].last));
    if (names[i].cells) {
      Set(dict.get(), keys.cells, List(*names[i].cells, CellDict));
      if (names[i].cells_truncated) Set(dict.get(), keys.cells_truncated, Py_NewRef(Py_True));
    }
    if (names[i].used_by) {
      Set(dict.get(), keys.used_by,
          List(*names[i].used_by, [](const std::string& cell) { return Ref(Text(cell)).release(); }));
    }
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(i), dict.release());
  }
  return list.release();
}

}  // namespace

PyObject* ReportDict(const Report& report) {
  try {
    const Keys& keys = TheKeys();
    Ref dict(PyDict_New());
    PyObject* out = dict.get();
    if (wks::IsValidUtf8(report.file)) {
      Set(out, keys.file, Text(report.file));
    } else {
      Set(out, keys.file, Text(wks::Utf8WithReplacement(report.file)));
      Set(out, keys.file_bytes, Text(wks::Base64(report.file)));
    }
    Set(out, keys.size, report.size ? PyLong_FromUnsignedLongLong(*report.size) : None());
    Set(out, keys.format, WordOrNone(report.format));
    Set(out, keys.version, WordOrNone(report.version));
    Set(out, keys.product, WordOrNone(report.product));
    Set(out, keys.puid, WordOrNone(report.puid));
    Set(out, keys.mime, WordOrNone(report.mime));
    Set(out, keys.extension_mismatch, report.extension_mismatch ? PyBool_FromLong(*report.extension_mismatch) : None());
    if (report.format) Set(out, keys.names, NamesList(report.names));
    Set(out, keys.sheets, report.sheets ? PyLong_FromLong(*report.sheets) : None());
    Set(out, keys.outcome, Word(OutcomeWord(report.outcome)));
    if (report.problem) {
      Set(out, keys.problem, NoticeDict(*report.problem));
      Set(out, keys.error, Text(report.problem->message));
    }
    Ref warnings(PyList_New(static_cast<Py_ssize_t>(report.warnings.size())));
    for (std::size_t i = 0; i < report.warnings.size(); ++i) {
      PyList_SET_ITEM(warnings.get(), static_cast<Py_ssize_t>(i), NoticeDict(report.warnings[i]));
    }
    Set(out, keys.warnings, warnings.release());
    if (report.warnings_not_listed > 0) {
      Set(out, keys.warnings_not_listed, PyLong_FromUnsignedLongLong(report.warnings_not_listed));
    }
    for (const auto& [kind, sum] : report.checksums) {
      Set(out, kind == Checksum::Sha256 ? keys.sha256 : keys.md5, Text(sum));
    }
    return dict.release();
  } catch (const Ref::Failed&) {
    return nullptr;
  }
}

}  // namespace wksnames::python
