#include "app/run_dialogue.h"
#include "posix/standard_streams.h"

int main() {
  wks::FillClosedStandardStreams();
  return wks::RunDialogue();
}
