// Leak reports these tests leave to their owners: fontconfig keeps the pattern of its
// configuration for the whole process (allocated when Qt first resolves a font) and never
// frees it, as designed; it is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
