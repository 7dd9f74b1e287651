#pragma once

#include <Python.h>

#include "wksnames/wksnames.hpp"

namespace wksnames::python {

/// The report as the dict that `json.loads` makes of its line of
/// `wksnames -f json`: the same keys, in the same order, with the same
/// values. A new reference; needs the interpreter lock.
PyObject* ReportDict(const Report& report);

}  // namespace wksnames::python
