#include "console/error_messages.h"

namespace wks {

std::string_view ErrorMessage(int code) {
  switch (code) {
    case 2: return "Syntax error";
    case 3: return "RETURN without GOSUB";
    case 4: return "Out of DATA";
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 7: return "Out of memory";
    case 9: return "Subscript out of range";
    case 11: return "Division by zero";
    case 13: return "Type mismatch";
    case 14: return "Out of string space";
    case 16: return "String formula too complex";
    case 19: return "No RESUME";
    case 20: return "RESUME without error";
    case 24: return "Device Timeout";
    case 25: return "Device Fault";
    case 27: return "Out of Paper";
    case 50: return "FIELD overflow";
    case 51: return "Internal error";
    case 52: return "Bad file number";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 55: return "File already open";
    case 57: return "Device I/O Error";
    case 58: return "File already exists";
    case 61: return "Disk full";
    case 62: return "Input past end";
    case 63: return "Bad record number";
    case 64: return "Bad file name";
    case 67: return "Too many files";
    case 68: return "Device Unavailable";
    case 69: return "Communication buffer overflow";
    case 70: return "Disk Write Protect";
    case 71: return "Disk not Ready";
    case 72: return "Disk Media Error";
    default: return "Unprintable error";
  }
}

}  // namespace wks
