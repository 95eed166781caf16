#include "app/TavrinApp.h"

// The one application object of the program.
CTavrinApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
