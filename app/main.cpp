#include "app/run_dialogue.h"

int main() { return wks::RunDialogue(); }
