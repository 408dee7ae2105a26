// Corvane, the desktop program: the toolkit's entry creates MyApp, whose
// start opens the main window; the event loop runs until it is closed.
#include "gui/MyApp.h"

wxIMPLEMENT_APP(MyApp);
