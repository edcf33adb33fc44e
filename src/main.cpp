#include "app/App.h"

int main(int argc, char** argv) { return emberwing::runApp(argc, argv); }
