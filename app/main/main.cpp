// corvane-lumex: the application's program. Everything lives in the application library so
// that tests can run it in-process.
#include "KLApplication.h"

int main(int argc, char** argv) { return KLApplication::run(argc, argv); }
