#pragma once
// Registers the shell's own forms with the form registry.
void RegisterShellForms();
