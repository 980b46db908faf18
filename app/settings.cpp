// Placeholder: the application's stored settings are being written by the settings work.
#include "app/purrl_app.h"

void CPurrlApp::LoadSettings() {}
void CPurrlApp::SaveSettings() {}
