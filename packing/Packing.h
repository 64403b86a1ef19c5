#pragma once
// The packing checks plug into the main window through the form registry: the entries of
// [包装核查] and the list forms' import buttons open these forms by class name.

// Registers every packing form by its class name (called once at start-up).
void RegisterPackingForms();
