// Loaded by the library tests.
extern "C" int zelvinTestAnswer() { return 42; }
