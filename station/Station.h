#pragma once
// The weighing station plugs its forms into the shell's form registry at start-up.
void RegisterStationForms();
