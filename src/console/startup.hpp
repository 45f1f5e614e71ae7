#pragma once
// The start-up hooks of the console layer's input and output, which console::StartUp calls
// to put each into its state at the start of a run; not for use outside the layer.

namespace console {

void StartInput();
void StartOutput();

} // namespace console
