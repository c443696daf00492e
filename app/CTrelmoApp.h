// The application object: runs the panel as a modal dialog and ends the program when the
// panel closes. One exists for the life of the process.
#pragma once

class CTrelmoApp
{
public:
    // Shows the panel until it is closed; always false: there is no message loop of the
    // application's own after it.
    bool InitInstance();
};

extern CTrelmoApp theApp;
