// Linked into the test programs that open a window. The OpenGL driver (Mesa) keeps a few
// allocations past the unloading of its own module, where the leak checker can neither trace
// nor suppress them; the rest of AddressSanitizer stays on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
