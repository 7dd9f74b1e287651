#include "app/run_dialogue.h"
#include "batch/run_batch.h"

// No argument at all is the interactive program; any argument, the batch command line.
int main(int argc, char** argv) { return argc > 1 ? wks::RunBatch(argc, argv) : wks::RunDialogue(); }
