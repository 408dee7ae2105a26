// MyApp: Corvane's application object. Its start creates the main window.
#pragma once

#include <wx/app.h>

class MyApp : public wxApp {
public:
    bool OnInit() override;
};
