#pragma once
// The hooks of the console layer's input and output: console::StartUp calls the start-up
// ones to put each into its state at the start of a run; not for use outside the layer.

namespace console {

void StartInput();
void StartOutput();
// When the pending error is taken: a read that failed in the statement just checked no
// longer stops the reads of the next one.
void EndInputStatement();

} // namespace console
