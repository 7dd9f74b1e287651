/*
 * Runs the program and returns its result as the exit status.
 */
#include "listing/app.h"

int main() { return wks::RunWksnames(); }
