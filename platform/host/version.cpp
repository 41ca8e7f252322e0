// Placeholder so the shared library has one source until the areas arrive.
extern "C" const char* os2_layer_version() { return "1"; }
