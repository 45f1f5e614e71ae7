#pragma once
// How the console layer's files start each other up; not for use outside it.

namespace console {

void StartInput();
void StartOutput();

} // namespace console
