// The extension module wksnames._wksnames: the readers behind the Python
// package's functions, which check the arguments first (wksnames/__init__.py).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "python/report_dict.h"
#include "python/scan.h"

namespace py = pybind11;

namespace wksnames::python {
namespace {

/// The options as the package hands them over: already checked.
Options OptionsOf(bool scan_bytes, const std::vector<std::string>& checksums, bool cells, bool formulas,
                  std::size_t max_cells, bool uses) {
  Options options;
  options.cells = cells;
  options.formulas = formulas;
  options.max_cells = max_cells;
  options.uses = uses;
  if (scan_bytes) options.scan = wksnames::Scan::Bytes;
  for (const std::string& checksum : checksums) {
    options.checksums.push_back(checksum == "sha256" ? Checksum::Sha256 : Checksum::Md5);
  }
  return options;
}

py::object Dict(const Report& report) {
  PyObject* dict = ReportDict(report);
  if (dict == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(dict);
}

py::object ReadPath(const py::bytes& path, bool scan_bytes, const std::vector<std::string>& checksums, bool cells,
                    bool formulas, std::size_t max_cells, bool uses) {
  std::string bytes = path;
  const Options options = OptionsOf(scan_bytes, checksums, cells, formulas, max_cells, uses);
  Report report;
  {
    py::gil_scoped_release unlocked;
    report = Read(bytes, options);
  }
  return Dict(report);
}

py::object ReadBuffer(const py::buffer& data, const py::bytes& name, bool scan_bytes,
                      const std::vector<std::string>& checksums, bool cells, bool formulas, std::size_t max_cells,
                      bool uses) {
  // Held while unlocked: a bytearray cannot be resized under the reader.
  const py::buffer_info view = data.request();
  if (view.ndim > 1 || (view.ndim == 1 && view.strides[0] != view.itemsize)) {
    throw py::value_error("data must be contiguous bytes");
  }
  const std::string_view bytes(static_cast<const char*>(view.ptr), static_cast<std::size_t>(view.size * view.itemsize));
  const std::string file = name;
  const Options options = OptionsOf(scan_bytes, checksums, cells, formulas, max_cells, uses);
  Report report;
  {
    py::gil_scoped_release unlocked;
    report = ReadBytes(bytes, file, options);
  }
  return Dict(report);
}

}  // namespace
}  // namespace wksnames::python

PYBIND11_MODULE(_wksnames, module) {
  using wksnames::python::Scan;
  module.doc() = "The readers behind the wksnames package; use wksnames, not this module.";
  module.def("read_path", &wksnames::python::ReadPath, py::arg("path"), py::arg("scan_bytes"), py::arg("checksums"),
             py::arg("cells"), py::arg("formulas"), py::arg("max_cells"), py::arg("uses"));
  module.def("read_buffer", &wksnames::python::ReadBuffer, py::arg("data"), py::arg("name"), py::arg("scan_bytes"),
             py::arg("checksums"), py::arg("cells"), py::arg("formulas"), py::arg("max_cells"), py::arg("uses"));
  py::class_<Scan>(module, "Scan")
      .def(py::init([](py::iterator paths, bool recursive, unsigned jobs, bool scan_bytes,
                       const std::vector<std::string>& checksums, bool cells, bool formulas, std::size_t max_cells,
                       bool uses) {
             return std::make_unique<Scan>(
                 std::move(paths), recursive, jobs,
                 wksnames::python::OptionsOf(scan_bytes, checksums, cells, formulas, max_cells, uses));
           }),
           py::arg("paths"), py::arg("recursive"), py::arg("jobs"), py::arg("scan_bytes"), py::arg("checksums"),
           py::arg("cells"), py::arg("formulas"), py::arg("max_cells"), py::arg("uses"))
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &Scan::Next);
  module.attr("__version__") = std::string(wksnames::Version());
}
